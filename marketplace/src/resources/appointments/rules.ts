/** The rules a booked slot is checked against, as plain functions of plain values. */

/** Where each status may go; finished ones go nowhere. */
const NEXT: Record<string, readonly string[]> = {
  pending: ['confirmed', 'cancelled'],
  confirmed: ['completed', 'cancelled', 'no_show'],
};

export const canMove = (from: string, to: string) => (NEXT[from] ?? []).includes(to);

/** Statuses that hold their time: a cancelled or missed appointment frees it. */
export const HOLDS_TIME = ['pending', 'confirmed', 'completed'] as const;

/** Minutes booked when neither the request nor a matching service says how long. */
export const DEFAULT_DURATION = 30;

/** "HH:mm" → minutes after midnight. */
export const minutesOf = (hhmm: string) => Number(hhmm.slice(0, 2)) * 60 + Number(hhmm.slice(3, 5));

export const DAY_MINUTES = 24 * 60;

/** Half-open intervals [start, end) in minutes. */
export interface Span {
  start: number;
  end: number;
}

export const overlaps = (a: Span, b: Span) => a.start < b.end && b.start < a.end;

export const spanOf = (time: string, duration: number | null | undefined): Span => {
  const start = minutesOf(time);
  return { start, end: start + (duration && duration > 0 ? duration : DEFAULT_DURATION) };
};

export interface Blocked {
  allDay: boolean;
  startTime: string | null;
  endTime: string | null;
}

/** A blocked stretch in minutes; an end of "00:00" is the day's midnight. */
export const blockedSpan = (startTime: string, endTime: string): Span => ({
  start: minutesOf(startTime),
  end: endTime === '00:00' ? DAY_MINUTES : minutesOf(endTime),
});

export const blocks = (b: Blocked, s: Span) =>
  b.allDay || (b.startTime !== null && b.endTime !== null && overlaps(blockedSpan(b.startTime, b.endTime), s));

/** Turkish day names, Monday first, as working hours are keyed. */
export const DAY_NAMES = ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'] as const;

/** The day name of a calendar day "yyyy-MM-dd" (the day itself, not an instant, so no time zone is involved). */
export const dayNameOf = (date: string) => DAY_NAMES[(new Date(`${date}T00:00:00Z`).getUTCDay() + 6) % 7];

export interface DayHours {
  day: string;
  closed?: boolean;
  timeRanges?: { open?: string; close?: string }[];
  open?: string;
  close?: string;
}

const HHMM = /^([01]\d|2[0-3]):[0-5]\d$/;

/** A closing time in minutes: "00:00" and the "7/24" preset's "23:59" both mean the end of the day. */
export const closingMinutes = (hhmm: string) => (hhmm === '00:00' || hhmm === '23:59' ? DAY_MINUTES : minutesOf(hhmm));

/** The previous calendar day of "yyyy-MM-dd". */
const dayBefore = (date: string) => new Date(Date.parse(`${date}T00:00:00Z`) - 86_400_000).toISOString().slice(0, 10);

/** A day's stored ranges with both ends, or one range from a bare `open`/`close`; none when closed or missing. */
function storedRanges(hours: DayHours[], date: string): { open: string; close: string }[] {
  const entry = hours.find((h) => h && h.day === dayNameOf(date));
  if (!entry || entry.closed) return [];
  const ranges = Array.isArray(entry.timeRanges)
    ? entry.timeRanges
    : entry.open && entry.close
      ? [{ open: entry.open, close: entry.close }]
      : [];
  return ranges.filter(
    (r): r is { open: string; close: string } =>
      typeof r?.open === 'string' && typeof r.close === 'string' && HHMM.test(r.open) && HHMM.test(r.close),
  );
}

/**
 * The open ranges of a day read the way the settings page reads stored hours: ranges with both ends, or one
 * range from a bare `open`/`close`; a day missing from the list, marked closed or left without a range is closed.
 * A range that closes at or before it opens runs overnight: its evening belongs to its own day and its small
 * hours to the next, so the previous day's overnight range opens the start of this one.
 */
export function openRanges(hours: DayHours[], date: string): Span[] {
  const own = storedRanges(hours, date).map((r) => {
    const start = minutesOf(r.open);
    const end = closingMinutes(r.close);
    return { start, end: end > start ? end : DAY_MINUTES };
  });
  const carried = storedRanges(hours, dayBefore(date))
    .filter((r) => closingMinutes(r.close) <= minutesOf(r.open) && r.close !== '00:00')
    .map((r) => ({ start: 0, end: minutesOf(r.close) }));
  return [...carried, ...own];
}

/** Whether the whole of a booking lies inside one open range of its day. */
export const withinHours = (hours: DayHours[], date: string, s: Span) =>
  openRanges(hours, date).some((r) => s.start >= r.start && s.end <= r.end);

/**
 * Which member takes a booking. `free` are the bookable members with nothing of their own in the slot, in
 * order; `unassigned` counts overlapping bookings that hold a place without naming anyone. A named member must
 * be free; otherwise the first free one. Null when nobody is left.
 */
export function pickStaff(free: string[], unassigned: number, named?: string): string | null {
  if (free.length <= unassigned) return null;
  if (named !== undefined) return free.includes(named) ? named : null;
  return free[0];
}
