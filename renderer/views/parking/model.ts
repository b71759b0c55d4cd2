import type { Dictionary } from '@/i18n';

export interface ParkingSlot {
  id?: string;
  _id?: string;
  name: string;
  type?: string;
  status?: string;
}

export interface Reservation {
  _id: string;
  slotName?: string;
  customerName?: string;
  customerPhone?: string;
  plateNumber?: string;
  date?: string;
  startTime?: string;
  endTime?: string;
  status?: string;
}

export interface BlockedTime {
  _id: string;
  date?: string;
  startTime?: string | null;
  endTime?: string | null;
  reason?: string;
  allSlots?: boolean;
  slotId?: string | null;
}

export const slotKey = (s: ParkingSlot) => String(s.id ?? s._id ?? '');

/** The 48 half-hours of a day, "00:00" to "23:30". */
export const TIME_CHOICES: readonly string[] = Array.from({ length: 48 }, (_, i) => `${String(Math.floor(i / 2)).padStart(2, '0')}:${i % 2 ? '30' : '00'}`);

/** Today's date in UTC: the page's first day. */
export const utcDay = (now: Date) => now.toISOString().slice(0, 10);

export function figures(slots: readonly ParkingSlot[], reservations: readonly Reservation[], day: string | null) {
  return {
    available: slots.filter((s) => s.status === 'available').length,
    occupiedReserved: slots.filter((s) => s.status === 'occupied' || s.status === 'reserved').length,
    blocked: slots.filter((s) => s.status === 'blocked').length,
    dayReservations: day ? reservations.filter((r) => r.date === day).length : reservations.length,
  };
}

export interface SetupRow {
  name: string;
  type: string;
}

/** Rows with a name become spaces "slot_<ms>_<index among the kept>", trimmed, "normal" when no type, available. */
export function newSlots(rows: readonly SetupRow[], nowMs: number) {
  return rows
    .filter((r) => r.name.trim() !== '')
    .map((r, i) => ({ id: `slot_${nowMs}_${i}`, name: r.name.trim(), type: r.type || 'normal', status: 'available' }));
}

/** The rate as a number of at least 0; anything else is 0. */
export const hourlyRate = (text: string) => {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) && n > 0 ? n : 0;
};

/** Label of a space's type in the reservation choice: normal, disabled, or electric for anything else. */
export function typeLabel(type: string | undefined, t: Dictionary['otopark']) {
  if (type === 'normal') return t.normal;
  if (type === 'disabled') return t.disabled;
  return t.electric;
}

export type TypeIcon = 'accessible' | 'charger' | 'car';
export const typeIcon = (type: string | undefined): TypeIcon =>
  type === 'disabled' || type === 'accessible' ? 'accessible' : type === 'ev' || type === 'electric' ? 'charger' : 'car';

export function statusLabel(status: string | undefined, t: Dictionary['otopark']) {
  switch (status) {
    case 'available':
      return t.statusAvailable;
    case 'occupied':
      return t.statusOccupied;
    case 'reserved':
      return t.statusReserved;
    case 'blocked':
      return t.statusBlocked;
    default:
      return status ?? '';
  }
}

export interface ReservationForm {
  slotId: string;
  customerName: string;
  customerPhone: string;
  plateNumber: string;
  date: string;
  startTime: string;
  endTime: string;
}

export const emptyReservation = (date: string): ReservationForm => ({ slotId: '', customerName: '', customerPhone: '', plateNumber: '', date, startTime: '09:00', endTime: '18:00' });

export const canReserve = (f: ReservationForm) => f.slotId !== '' && f.customerName.trim() !== '' && f.customerPhone.trim() !== '';

export function reservationBody(f: ReservationForm, slots: readonly ParkingSlot[], selectedDay: string, businessId: string) {
  const slot = slots.find((s) => slotKey(s) === f.slotId);
  return {
    businessId,
    type: 'reservation' as const,
    slotId: f.slotId,
    slotName: slot ? slot.name : f.slotId,
    customerName: f.customerName,
    customerPhone: f.customerPhone,
    plateNumber: f.plateNumber,
    date: f.date || selectedDay,
    startTime: f.startTime,
    endTime: f.endTime,
  };
}

export interface BlockForm {
  date: string;
  allDay: boolean;
  startTime: string;
  endTime: string;
  allSlots: boolean;
  slotId: string;
  reason: string;
}

export const emptyBlock = (date: string): BlockForm => ({ date, allDay: false, startTime: '', endTime: '', allSlots: true, slotId: '', reason: '' });

/** A day and a reason are needed (the reason although its label says optional). */
export const canBlock = (f: BlockForm) => f.date !== '' && f.reason.trim() !== '';

export function blockBody(f: BlockForm, businessId: string) {
  return {
    businessId,
    type: 'block' as const,
    date: f.date,
    startTime: f.allDay ? null : f.startTime,
    endTime: f.allDay ? null : f.endTime,
    reason: f.reason,
    allSlots: f.allSlots,
    slotId: f.allSlots ? null : f.slotId,
  };
}
