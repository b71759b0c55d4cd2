/** The appointments page's rules as plain functions. */

export interface AppointmentItem {
  serviceName?: string;
  variantName?: string;
  modifierSelections?: { optionName?: string }[];
  modifierTotal?: number;
}

export interface Appointment {
  _id: string;
  time: string;
  serviceName: string;
  date?: string;
  customerName?: string;
  items?: AppointmentItem[];
  note?: string;
  duration?: number;
  servicePrice?: number;
  paymentStatus?: string;
  remainingAmount?: number;
  status: string;
}

export interface BlockedTime {
  id: string;
  date: string;
  allDay: boolean;
  startTime: string | null;
  endTime: string | null;
  /** False for a branch manager looking at a period blocked at every branch: the owner's to lift. */
  canRemove?: boolean;
}

export const STATUS_FILTERS = ['all', 'pending', 'confirmed', 'completed', 'cancelled'] as const;
export type StatusFilter = (typeof STATUS_FILTERS)[number];

/** The list in a day's answer: its `appointments`, or the body itself when it is an array, else nothing. */
export function unwrapAppointments(data: unknown): Appointment[] {
  const list = Array.isArray(data) ? data : Array.isArray((data as { appointments?: unknown })?.appointments) ? (data as { appointments: unknown[] }).appointments : [];
  return list.filter((a): a is Appointment => !!a && typeof a === 'object' && typeof (a as Appointment)._id === 'string');
}

export const filterByStatus = (list: Appointment[], filter: StatusFilter) => (filter === 'all' ? list : list.filter((a) => a.status === filter));

/** The moves a row offers, in button order, with the dictionary key of each button's word. */
export type ActionKey = 'confirmBtn' | 'completeBtn' | 'cancelBtn';
export function actionsFor(status: string): { to: string; key: ActionKey }[] {
  if (status === 'pending')
    return [
      { to: 'confirmed', key: 'confirmBtn' },
      { to: 'cancelled', key: 'cancelBtn' },
    ];
  if (status === 'confirmed')
    return [
      { to: 'completed', key: 'completeBtn' },
      { to: 'cancelled', key: 'cancelBtn' },
    ];
  return [];
}

/** A booked line under the service: its name (with the variant after an en dash), options and their extra; null when it says nothing. */
export function itemLine(item: AppointmentItem): { name: string; options: string; extra: number | null } | null {
  const name = item.serviceName ? (item.variantName ? `${item.serviceName} – ${item.variantName}` : item.serviceName) : '';
  const options = (Array.isArray(item.modifierSelections) ? item.modifierSelections : [])
    .map((m) => m?.optionName)
    .filter((n): n is string => typeof n === 'string' && n !== '')
    .join(', ');
  if (!name && !options) return null;
  const extra = typeof item.modifierTotal === 'number' && item.modifierTotal > 0 ? item.modifierTotal : null;
  return { name, options, extra };
}

export type PaymentChip = { key: 'depositPending' | 'fullyPaid' } | { key: 'depositPaid'; remaining: number | null };
export function paymentChip(a: Pick<Appointment, 'paymentStatus' | 'remainingAmount'>): PaymentChip | null {
  switch (a.paymentStatus) {
    case 'deposit_pending':
      return { key: 'depositPending' };
    case 'fully_paid':
      return { key: 'fullyPaid' };
    case 'deposit_paid':
      return { key: 'depositPaid', remaining: a.remainingAmount ? a.remainingAmount : null };
    default:
      return null;
  }
}

/** A number shown with its unit, "-" when missing or 0. */
export const amountText = (value: number | undefined, unit: string) => (value ? `${value} ${unit}` : '-');

/** A blocked period as the card lists it; the whole-day words are Turkish in every language. */
export const blockedText = (b: BlockedTime) => (b.allDay ? `${b.date} — Tüm Gün` : `${b.date} ${b.startTime ?? ''} – ${b.endTime ?? ''}`);

/**
 * A live booking or change merged into the day shown: replaced in place when listed, added in time order when it
 * is new and of this day, dropped when it no longer belongs to this day.
 */
export function mergeLive(list: Appointment[], incoming: Appointment, day: string): Appointment[] {
  const at = list.findIndex((a) => a._id === incoming._id);
  if (incoming.date !== undefined && incoming.date !== day) return at < 0 ? list : list.filter((a) => a._id !== incoming._id);
  if (at >= 0) return list.map((a, i) => (i === at ? { ...a, ...incoming } : a));
  const next = [...list];
  const before = next.findIndex((a) => a.time > incoming.time);
  next.splice(before < 0 ? next.length : before, 0, incoming);
  return next;
}

export interface AppointmentForm {
  customerName: string;
  phone: string;
  serviceName: string;
  date: string;
  time: string;
  note: string;
}
export const emptyAppointmentForm = (date: string): AppointmentForm => ({ customerName: '', phone: '', serviceName: '', date, time: '09:00', note: '' });
export const canCreate = (f: AppointmentForm) => f.customerName.trim() !== '' && f.serviceName.trim() !== '';

/** The create request: trimmed texts, the note only when there is one, entered as confirmed. */
/** `branchId`: the branch chosen in the header, where the booking is made (the server's first branch without one). */
export function createBody(businessId: string, f: AppointmentForm, branchId?: string | null) {
  const note = f.note.trim();
  return {
    businessId,
    ...(branchId ? { branchId } : {}),
    date: f.date,
    time: f.time,
    customerName: f.customerName.trim(),
    phone: f.phone.trim(),
    serviceName: f.serviceName.trim(),
    ...(note ? { note } : {}),
    status: 'confirmed' as const,
  };
}

export interface BlockForm {
  date: string;
  allDay: boolean;
  startTime: string;
  endTime: string;
}
export const emptyBlockForm = (date: string): BlockForm => ({ date, allDay: false, startTime: '09:00', endTime: '10:00' });
export const canBlock = (f: BlockForm) => f.allDay || (f.startTime !== '' && f.endTime !== '');
export const blockBody = (businessId: string, f: BlockForm, branchId?: string | null) => ({
  businessId,
  ...(branchId ? { branchId } : {}),
  date: f.date,
  allDay: f.allDay,
  startTime: f.allDay ? null : f.startTime,
  endTime: f.allDay ? null : f.endTime,
});
