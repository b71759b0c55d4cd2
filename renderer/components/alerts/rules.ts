// Which live events alert the vendor, how loudly, and with what text. Plain functions: the alert centre
// feeds them the event, the preferences and what the window shows.
import { fillPlaceholders, type Dictionary } from '@/i18n';
import { formatMoney } from '@/lib/format';
import type { NotificationPrefs } from '@/lib/notificationPrefs';

export type AlertKind = 'order' | 'tableOrder' | 'appointment' | 'packageBooking' | 'ride' | 'review';

export interface Alert {
  /** The same record gives the same key, whichever window or connection delivered it. */
  key: string;
  kind: AlertKind;
  businessId: string | null;
  recordId: string;
  number?: string;
  amount?: number;
  table?: string;
  customer?: string;
  when?: string;
  detail?: string;
  /** A booking's day ("YYYY-MM-DD"): its notification opens the appointments page on it. */
  day?: string;
}

/** The server events that may alert, as the realtime provider re-broadcasts them ("socket:" + name). */
export const ALERT_EVENTS = ['new-order', 'new-appointment', 'new-business-service-booking', 'ride-request', 'new-review'] as const;

/** The switch of the notifications tab that decides each kind. A ride request is a taxi station's order. */
export const SWITCH_OF: Record<AlertKind, 'newOrder' | 'newAppointment' | 'newReview'> = {
  order: 'newOrder',
  tableOrder: 'newOrder',
  ride: 'newOrder',
  appointment: 'newAppointment',
  packageBooking: 'newAppointment',
  review: 'newReview',
};

/** The page that handles each kind (a clicked notification opens it). */
export const PAGE_OF: Record<AlertKind, string> = {
  order: 'siparisler',
  tableOrder: 'qr-menu',
  ride: 'taksi',
  appointment: 'randevular',
  packageBooking: 'paket-talepleri',
  review: 'ayarlar',
};

/** The pages that show an arrival of that kind as it comes (the package requests are a tab of the catalog page). */
export const SHOWN_ON: Record<AlertKind, readonly string[]> = {
  order: ['siparisler'],
  tableOrder: ['qr-menu', 'siparisler'],
  ride: ['taksi'],
  appointment: ['randevular'],
  packageBooking: ['urunler'],
  review: ['ayarlar'],
};

/** Kinds that wait for the vendor's confirmation: they count on the tray and may ring until seen. */
export const isWaitingOrder = (kind: AlertKind) => kind === 'order' || kind === 'tableOrder';

const record = (v: unknown): Record<string, unknown> | null => (v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : null);
const text = (v: unknown): string | undefined => (typeof v === 'string' && v.trim() !== '' ? v.trim().slice(0, 120) : typeof v === 'number' && Number.isFinite(v) ? String(v) : undefined);
const id = (r: Record<string, unknown>) => text(r._id) ?? text(r.id);

/** The alert an event describes, or null when it is not one (unknown event, malformed payload, nothing to do). */
export function alertFromEvent(event: string, payload: unknown): Alert | null {
  const body = record(payload);
  if (!body) return null;
  switch (event) {
    case 'new-order': {
      const order = record(body.order);
      const recordId = order && id(order);
      // A counter sale or a room charge is the vendor's own work and arrives done: only a waiting order alerts.
      if (!order || !recordId || order.status !== 'pending') return null;
      const table = text(order.tableName);
      const kind: AlertKind = order.orderSource === 'qr' || text(order.tableId) ? 'tableOrder' : 'order';
      return {
        key: `order:${recordId}`,
        kind,
        businessId: text(body.businessId) ?? text(order.businessId) ?? null,
        recordId,
        number: text(order.orderNumber),
        amount: typeof order.total === 'number' && Number.isFinite(order.total) ? order.total : undefined,
        table: kind === 'tableOrder' ? table : undefined,
        customer: text(order.customerName),
      };
    }
    case 'new-appointment': {
      const appointment = record(body.appointment);
      const recordId = appointment && id(appointment);
      if (!appointment || !recordId || appointment.status === 'cancelled') return null;
      return {
        key: `appointment:${recordId}`,
        kind: 'appointment',
        businessId: text(body.businessId) ?? text(appointment.businessId) ?? null,
        recordId,
        customer: text(appointment.customerName),
        when: appointmentWhen(appointment.date, appointment.time),
        detail: text(appointment.serviceName),
        ...(typeof appointment.date === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(appointment.date) ? { day: appointment.date } : {}),
      };
    }
    case 'new-business-service-booking': {
      const booking = record(body.booking);
      const recordId = booking && id(booking);
      if (!booking || !recordId) return null;
      return {
        key: `package-booking:${recordId}`,
        kind: 'packageBooking',
        businessId: text(body.businessId) ?? text(booking.businessId) ?? null,
        recordId,
        customer: text(booking.customerName),
        detail: text(record(booking.packageSnapshot)?.title),
      };
    }
    case 'ride-request': {
      const request = record(body.request);
      const recordId = request && id(request);
      if (!request || !recordId || (request.status !== undefined && request.status !== 'searching')) return null;
      const pickup = record(request.pickup);
      return {
        key: `ride:${recordId}`,
        kind: 'ride',
        businessId: text(body.businessId) ?? null,
        recordId,
        customer: text(request.customerName),
        detail: text(pickup?.address) ?? text(pickup?.name) ?? ([text(pickup?.district), text(pickup?.city)].filter(Boolean).join(', ') || undefined),
      };
    }
    case 'new-review': {
      const review = record(body.review);
      const recordId = review && id(review);
      if (!review || !recordId) return null;
      const rating = typeof review.rating === 'number' && review.rating >= 1 && review.rating <= 5 ? review.rating : undefined;
      return {
        key: `review:${recordId}`,
        kind: 'review',
        businessId: text(body.businessId) ?? text(review.businessId) ?? null,
        recordId,
        customer: text(review.userName) ?? text(review.customerName),
        detail: rating !== undefined ? `${'★'.repeat(Math.round(rating))} ${rating}/5` : undefined,
      };
    }
    default:
      return null;
  }
}

/** "19.12 14:30" from the booking's day ("2026-12-19") and time ("14:30"); what is missing is left out. */
function appointmentWhen(date: unknown, time: unknown): string | undefined {
  const day = typeof date === 'string' ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(date) : null;
  const clock = typeof time === 'string' && /^\d{2}:\d{2}$/.test(time) ? time : undefined;
  const parts = [day ? `${day[3]}.${day[2]}` : undefined, clock].filter(Boolean);
  return parts.length > 0 ? parts.join(' ') : undefined;
}

export interface WindowState {
  activePage: string;
  /** The window has the keyboard focus (document.hasFocus()). */
  focused: boolean;
  /** The window is hidden or minimised (document.hidden). */
  hidden: boolean;
}

/** Whether the vendor is looking at the page that shows this kind of arrival right now. */
export function isWatching(kind: AlertKind, view: WindowState): boolean {
  return !view.hidden && view.focused && SHOWN_ON[kind].includes(view.activePage);
}

export interface Verdict {
  chime: boolean;
  notify: boolean;
}

export const SILENT: Verdict = { chime: false, notify: false };

/**
 * How an arrival alerts: nothing when its switch is off, when it belongs to another business than the one
 * being worked on (unless the vendor chose all their businesses), or when the vendor is already looking at
 * the page that shows it; otherwise the chime, and a desktop notification when the window is hidden,
 * minimised or not focused.
 */
export function decideAlert(
  alert: Alert,
  prefs: NotificationPrefs,
  selectedBusinessIds: readonly (string | null | undefined)[],
  view: WindowState,
): Verdict {
  if (!prefs[SWITCH_OF[alert.kind]]) return SILENT;
  const selected = selectedBusinessIds.filter((v): v is string => !!v);
  if (!prefs.allBusinesses && alert.businessId && selected.length > 0 && !selected.includes(alert.businessId)) return SILENT;
  if (isWatching(alert.kind, view)) return SILENT;
  return { chime: true, notify: view.hidden || !view.focused };
}

/** The notification's title and body in the panel's language. */
export function alertText(alert: Alert, t: Dictionary['alerts'], language: string): { title: string; body: string } {
  const amount = alert.amount !== undefined ? formatMoney(alert.amount, language) : undefined;
  const join = (...parts: (string | undefined)[]) => parts.filter(Boolean).join(' · ');
  switch (alert.kind) {
    case 'order':
      return {
        title: alert.number ? fillPlaceholders(t.orderTitle, { number: alert.number }) : t.orderTitle.replace(/\s*#\{number\}/, ''),
        body: join(amount, alert.customer),
      };
    case 'tableOrder':
      return {
        title: alert.table ? fillPlaceholders(t.tableOrderTitle, { table: alert.table }) : t.tableOrderTitle.replace(/:?\s*\{table\}/, ''),
        body: join(alert.number ? fillPlaceholders(t.orderNumber, { number: alert.number }) : undefined, amount, alert.customer),
      };
    case 'appointment':
      return { title: t.appointmentTitle, body: join(alert.customer, alert.when, alert.detail) };
    case 'packageBooking':
      return { title: t.packageBookingTitle, body: join(alert.customer, alert.detail) };
    case 'ride':
      return { title: t.rideTitle, body: join(alert.customer, alert.detail) };
    case 'review':
      return { title: t.reviewTitle, body: join(alert.customer, alert.detail) };
  }
}

export const LEDGER_KEY = 'quelto-alerted';
const LEDGER_KEEP_MS = 2 * 24 * 3_600_000;
const LEDGER_MAX = 500;

/**
 * Remembers what has alerted, so a replay after a reconnect or the same event in a second window of the
 * program stays quiet. Kept in this window and in local storage (shared by the program's windows) for two days.
 */
export function createLedger(storage: Pick<Storage, 'getItem' | 'setItem'> | undefined, now: () => number = Date.now) {
  const mine = new Set<string>();
  return {
    /** True the first time `key` is claimed anywhere; false after. */
    claim(key: string): boolean {
      if (mine.has(key)) return false;
      mine.add(key);
      try {
        const raw = JSON.parse(storage?.getItem(LEDGER_KEY) ?? '{}') as unknown;
        const kept = record(raw) ?? {};
        if (typeof kept[key] === 'number') return false;
        const cutoff = now() - LEDGER_KEEP_MS;
        const entries = Object.entries(kept).filter((e): e is [string, number] => typeof e[1] === 'number' && e[1] >= cutoff);
        entries.push([key, now()]);
        storage?.setItem(LEDGER_KEY, JSON.stringify(Object.fromEntries(entries.slice(-LEDGER_MAX))));
      } catch {
        // storage unreadable or full: this window's memory still holds the claim
      }
      return true;
    },
  };
}
