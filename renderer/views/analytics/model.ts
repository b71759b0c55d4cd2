/** The analytics answer as the page reads it. */
export interface AnalyticsSummary {
  totalRevenue: number;
  netAfterCommission: number;
  commissionAmount: number;
  commissionRate: number;
  totalOrders: number;
  totalAppointments: number;
  totalServiceOrders: number;
  appointmentRevenue: number;
  serviceRevenue: number;
  avgOrderValue: number;
  cancelledCount: number;
  cancelledRevenueLost: number;
}
export interface ProductFigure {
  productId: string;
  name: string;
  sold: number;
  revenue: number;
}
export interface Analytics {
  summary: AnalyticsSummary;
  customerStats: { totalInPeriod: number; newThisPeriod: number; returning: number };
  revenueTimeSeries: { date: string; total: number }[];
  hourlyDistribution: { hour: number; count: number }[];
  weekdayDistribution: { dayName: string; count: number }[];
  topProducts: ProductFigure[];
  slowProducts: ProductFigure[];
  revenueSources: { orders: number; appointments: number; serviceOrders: number };
  paymentMethods: Record<string, { count: number; amount: number }>;
  topModifiers: { optionId: string; optionName: string; groupName: string; selectCount: number; totalPriceAdd: number }[];
  modifierRevenueTotal: number;
  topCustomers: { userId: string; name: string; orderCount: number; totalSpent: number }[];
  staffPerformance: { staffId: string; displayName: string; appointmentCount: number; revenue: number; completionRate: number }[];
  payouts: {
    periodStart: string;
    periodEnd: string;
    totalAmount: number;
    commissionAmount: number;
    netAmount: number;
    status: string;
  }[];
}

export type Period = 'daily' | 'weekly' | 'monthly' | 'yearly' | 'custom';
export const PERIODS: readonly Period[] = ['daily', 'weekly', 'monthly', 'yearly', 'custom'];

/** Chart colours, in order. */
export const PALETTE = ['#008d00', '#e65f2a', '#2784d5', '#ce9200', '#922ba8'] as const;

/** The query of a load, or null when nothing is to be asked (custom period without an applied range). */
/** The longest custom range the server answers, in days (three years). */
export const MAX_RANGE_DAYS = 1096;

/**
 * Why a typed range cannot be asked for, in the page's language (Azerbaijani reads the English text), or null
 * when it can: the server would refuse it, and trying again would never help.
 */
export function rangeProblem(start: string, end: string, language: string): string | null {
  const tr = language === 'tr';
  const from = Date.parse(`${start}T00:00:00Z`);
  const to = Date.parse(`${end}T00:00:00Z`);
  if (!Number.isFinite(from) || !Number.isFinite(to)) return tr ? 'Geçerli iki tarih seçin.' : 'Choose two valid dates.';
  if (from > to) return tr ? 'Başlangıç tarihi bitiş tarihinden sonra olamaz.' : 'The start date cannot be after the end date.';
  if (to - from >= MAX_RANGE_DAYS * 86_400_000) return tr ? 'Özel aralık en fazla 3 yıl olabilir.' : 'A custom range can be at most 3 years.';
  return null;
}

export function loadQuery(period: Period, range: { start: string; end: string } | null): Record<string, string> | null {
  if (period !== 'custom') return { period };
  if (!range) return null;
  return { period, startDate: range.start, endDate: range.end };
}

/** One bar: its height in pixels (the tallest value, at least 1, fills the chart; never under 2 px) and opacity. */
export function barShape(value: number, values: readonly number[], height: number): { height: number; opacity: number } {
  const top = Math.max(1, ...values);
  return { height: Math.max(2, (value / top) * height), opacity: value === 0 ? 0.2 : 0.85 };
}

/** The first entry with the highest count (null when the list is empty). */
export function firstHighest<T extends { count: number }>(list: readonly T[]): T | null {
  let best: T | null = null;
  for (const x of list) if (!best || x.count > best.count) best = x;
  return best;
}

/** "HH:00" of the busiest hour, or "--". */
export const peakHourText = (hours: readonly { hour: number; count: number }[]) => {
  const best = firstHighest(hours);
  return best ? `${String(best.hour).padStart(2, '0')}:00` : '--';
};

/** Each source's share of their sum (0 when all are 0). */
export function sourceShares(s: Analytics['revenueSources']): { total: number; orders: number; appointments: number; serviceOrders: number } {
  const total = (s.orders || 0) + (s.appointments || 0) + (s.serviceOrders || 0);
  const share = (v: number) => (total > 0 ? (v || 0) / total : 0);
  return { total, orders: share(s.orders), appointments: share(s.appointments), serviceOrders: share(s.serviceOrders) };
}

/** The exported summary: a byte-order mark, then eight "label,value" lines joined by a line feed. */
export function exportCsv(period: string, a: Analytics): string {
  const rows: [string, string | number][] = [
    ['Donem', period],
    ['Toplam Gelir', a.summary.totalRevenue],
    ['Net Kazanc', a.summary.netAfterCommission],
    ['Komisyon', a.summary.commissionAmount],
    ['Toplam Siparis', a.summary.totalOrders],
    ['Toplam Randevu', a.summary.totalAppointments],
    ['Yeni Musteri', a.customerStats.newThisPeriod],
    ['Ort. Siparis', a.summary.avgOrderValue],
  ];
  return '\uFEFF' + rows.map(([label, value]) => `${label},${value}`).join('\n');
}

/** "analitik-<period>-<yyyy-MM-dd in universal time>.csv". */
export const exportFileName = (period: string, now: Date) => `analitik-${period}-${now.toISOString().slice(0, 10)}.csv`;

export const EXPORT_TYPE = 'text/csv;charset=utf-8;';
