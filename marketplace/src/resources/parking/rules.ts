/** Minutes from midnight of an "HH:mm" text. */
export const toMinutes = (hhmm: string) => Number(hhmm.slice(0, 2)) * 60 + Number(hhmm.slice(3, 5));
export const toClock = (min: number) => `${String(Math.floor(min / 60)).padStart(2, '0')}:${String(min % 60).padStart(2, '0')}`;

/** Half-open spans [start, end) overlap when each starts before the other ends. */
export const overlaps = (a: { start: number; end: number }, b: { start: number; end: number }) => a.start < b.end && b.start < a.end;

export interface Span {
  start: number;
  end: number;
}
export interface BlockSpan {
  allSlots: boolean;
  slotId: string | null;
  /** null for a whole day */
  span: Span | null;
}
export interface ReservationSpan {
  slotId: string;
  span: Span;
}

export const blockHits = (b: BlockSpan, slotId: string, span: Span) =>
  (b.allSlots || b.slotId === slotId) && (b.span === null || overlaps(b.span, span));

/**
 * A space's state at minute `now` of the day: taken out of use or blocked now → "blocked"; a reservation running
 * now → "occupied"; one still to come today → "reserved"; otherwise its own state.
 */
export function slotStatusAt(
  slot: { id: string; status: string },
  reservations: readonly ReservationSpan[],
  blocks: readonly BlockSpan[],
  now: number,
): string {
  if (slot.status === 'blocked') return 'blocked';
  const moment = { start: now, end: now + 1 };
  if (blocks.some((b) => blockHits(b, slot.id, moment))) return 'blocked';
  const mine = reservations.filter((r) => r.slotId === slot.id);
  if (mine.some((r) => overlaps(r.span, moment))) return 'occupied';
  if (mine.some((r) => r.span.start > now)) return 'reserved';
  return slot.status;
}

/** An active reservation whose day or end time has passed is shown as completed. */
export function reservationStatus(status: string, date: string, end: number, today: string, now: number) {
  if (status !== 'active') return status;
  return date < today || (date === today && end <= now) ? 'completed' : 'active';
}
