// The daily summary: once a day, at the first start of the panel after the business opened, yesterday's orders,
// revenue and appointments (the analytics figures) as one notification.
import api from '@/lib/api';

export const SUMMARY_SHOWN_KEY = 'quelto-daily-summary';

const TURKISH_DAYS = ['Pazar', 'Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi'];
const ENGLISH_DAYS = ['sunday', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday'];

const pad = (n: number) => String(n).padStart(2, '0');
/** The local calendar day as "yyyy-MM-dd". */
export const localDay = (d: Date) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

/**
 * Minutes after midnight at which the business opens on `now`'s weekday, from its working hours (a day named in
 * Turkish or English, with `timeRanges` or an `open`/`close` pair). A closed day, unknown hours or a time that
 * cannot be read give 0: the summary then comes with the day's first start.
 */
export function openingMinute(hours: unknown, now: Date): number {
  if (!Array.isArray(hours)) return 0;
  const weekday = now.getDay();
  const today = hours.find((h) => {
    const day = h && typeof h === 'object' ? (h as { day?: unknown }).day : undefined;
    return typeof day === 'string' && (day === TURKISH_DAYS[weekday] || day.toLowerCase() === ENGLISH_DAYS[weekday]);
  }) as { closed?: unknown; open?: unknown; timeRanges?: unknown } | undefined;
  if (!today || today.closed === true) return 0;
  const ranges = Array.isArray(today.timeRanges) ? (today.timeRanges as { open?: unknown }[]) : [{ open: today.open }];
  const opens = ranges
    .map((r) => (typeof r?.open === 'string' ? /^(\d{1,2}):(\d{2})$/.exec(r.open) : null))
    .filter((m): m is RegExpExecArray => !!m && Number(m[1]) < 24 && Number(m[2]) < 60)
    .map((m) => Number(m[1]) * 60 + Number(m[2]));
  return opens.length > 0 ? Math.min(...opens) : 0;
}

/** Yesterday's local day when the summary is due now for a business last summarised on `lastShown`, else null. */
export function summaryDue(now: Date, hours: unknown, lastShown: string | null): string | null {
  if (lastShown === localDay(now)) return null;
  if (now.getHours() * 60 + now.getMinutes() < openingMinute(hours, now)) return null;
  const yesterday = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12);
  return localDay(yesterday);
}

type Store = Pick<Storage, 'getItem' | 'setItem'> | undefined;

/** The day each business was last summarised on this device. */
export function lastShownDay(storage: Store, businessId: string): string | null {
  try {
    const kept = JSON.parse(storage?.getItem(SUMMARY_SHOWN_KEY) ?? '{}') as Record<string, unknown>;
    const day = kept && typeof kept === 'object' ? kept[businessId] : null;
    return typeof day === 'string' ? day : null;
  } catch {
    return null;
  }
}

export function markShown(storage: Store, businessId: string, day: string) {
  let kept: Record<string, unknown> = {};
  try {
    const raw = JSON.parse(storage?.getItem(SUMMARY_SHOWN_KEY) ?? '{}') as unknown;
    if (raw && typeof raw === 'object' && !Array.isArray(raw)) kept = raw as Record<string, unknown>;
  } catch {
    // an unreadable record is replaced
  }
  try {
    storage?.setItem(SUMMARY_SHOWN_KEY, JSON.stringify({ ...kept, [businessId]: day }));
  } catch {
    // shown again at the next start: better twice than never
  }
}

export interface DayFigures {
  orders: number;
  revenue: number;
  appointments: number;
}

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

/** The business's working hours (null when they cannot be read). */
export async function fetchWorkingHours(businessId: string): Promise<unknown> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data?.businesses) ? data.businesses : Array.isArray(data) ? data : [];
  return list[0]?.workingHours ?? null;
}

/** One day's figures from the analytics the analytics page reads. */
export async function fetchDayFigures(businessId: string, day: string): Promise<DayFigures> {
  const params = new URLSearchParams({ businessId, period: 'custom', startDate: day, endDate: day });
  const { data } = await api.get(`/api/vendor/analytics?${params}`);
  const summary = data && typeof data === 'object' ? (data as { summary?: Record<string, unknown> }).summary : undefined;
  if (!summary) throw new Error('invalid analytics answer');
  return { orders: num(summary.totalOrders), revenue: num(summary.totalRevenue), appointments: num(summary.totalAppointments) };
}
