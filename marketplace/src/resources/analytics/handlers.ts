import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { BUSINESS_UTC_OFFSET_MIN, businessDay } from '../../core/day.js';
import { badRequest } from '../../core/errors.js';
import type { BusinessAccess } from '../businesses/queries.js';
import { parseJson } from '../../core/db.js';
import * as q from './queries.js';
import { BUCKET_FORMAT, WEEKDAY_NAMES, addDays, bucketKeys, dayStartIso, mondayOf, periodRange, type Range } from './period.js';
import type { analyticsQuery } from './schema.js';

/** The platform's commission when no "commissionRate" setting says otherwise, in percent. */
export const DEFAULT_COMMISSION_RATE = 10;
/** A product with this many sales or fewer in the period counts as slow selling. */
export const SLOW_MAX_SOLD = 2;
/** How far back the business's product range is taken from its order lines (at least the whole period). */
const PRODUCT_RANGE_DAYS = 90;
/** The longest custom range answered, in days (three years). */
export const MAX_CUSTOM_DAYS = 1096;
export const RANGE_TOO_LONG = 'Özel aralık en fazla 3 yıl olabilir';
/** Weeks of payout history shown. */
const PAYOUT_WEEKS = 12;

const lira = (kurus: number) => Math.round(kurus) / 100;
const OFFSET = `+${BUSINESS_UTC_OFFSET_MIN} minutes`;

export function commissionRate(ctx: AppContext): number {
  const rate = Number(parseJson(q.commissionSetting(ctx.db), DEFAULT_COMMISSION_RATE));
  return Number.isFinite(rate) && rate >= 0 && rate <= 100 ? rate : DEFAULT_COMMISSION_RATE;
}

export function rangeOf(ctx: AppContext, query: z.infer<typeof analyticsQuery>): Range {
  if (query.period !== 'custom') return periodRange(query.period, ctx.clock.now());
  if (!query.startDate || !query.endDate) throw badRequest('Özel aralık için startDate ve endDate gerekli');
  if (query.startDate > query.endDate) throw badRequest('Başlangıç tarihi bitiş tarihinden sonra olamaz');
  // A day's row per day is answered: a range of centuries would build an answer of megabytes.
  if (Date.parse(query.endDate) - Date.parse(query.startDate) >= MAX_CUSTOM_DAYS * 86_400_000) throw badRequest(RANGE_TOO_LONG);
  return periodRange('custom', ctx.clock.now(), { startDate: query.startDate, endDate: query.endDate });
}

const scopeOf = (a: BusinessAccess, r: Range): q.Scope => ({
  biz: a.business.id,
  branch: a.branchId,
  start: r.start,
  end: r.end,
  startDay: r.startDay,
  endDay: r.endDay,
  off: OFFSET,
});

/** Revenue figures only: what the summary cards and the assistant's revenue answers need. */
export function summaryFigures(ctx: AppContext, a: BusinessAccess, r: Range) {
  const s = scopeOf(a, r);
  const orders = q.orderTotals(ctx.db, s);
  const appts = q.appointmentTotals(ctx.db, s);
  const jobs = q.serviceTotals(ctx.db, s);
  const rate = commissionRate(ctx);
  const totalKurus = orders.revenue + appts.revenue + jobs.revenue;
  const commissionKurus = Math.round((totalKurus * rate) / 100);
  return {
    totalRevenue: lira(totalKurus),
    netAfterCommission: lira(totalKurus - commissionKurus),
    commissionAmount: lira(commissionKurus),
    commissionRate: rate,
    totalOrders: orders.count,
    totalAppointments: appts.count,
    totalServiceOrders: jobs.count,
    orderRevenue: lira(orders.revenue),
    appointmentRevenue: lira(appts.revenue),
    serviceRevenue: lira(jobs.revenue),
    avgOrderValue: orders.count ? lira(orders.revenue / orders.count) : 0,
    cancelledCount: orders.cancelled + appts.cancelled + jobs.cancelled,
    cancelledRevenueLost: lira(orders.lost + appts.lost + jobs.lost),
  };
}

export function analytics(ctx: AppContext, a: BusinessAccess, query: z.infer<typeof analyticsQuery>, language: string) {
  const r = rangeOf(ctx, query);
  const s = scopeOf(a, r);
  const db = ctx.db;
  const { orderRevenue, ...summary } = summaryFigures(ctx, a, r);

  const series = new Map(q.revenueSeries(db, s, BUCKET_FORMAT[r.bucket]).map((b) => [b.bucket, b.kurus]));
  const hours = new Map(q.hourCounts(db, s).map((h) => [h.hour, h.n]));
  const weekdays = new Map(q.weekdayCounts(db, s).map((d) => [d.dow, d.n]));
  const names = WEEKDAY_NAMES[language] ?? WEEKDAY_NAMES.tr;

  const rangeStart = dayStartIso(addDays(r.endDay, -PRODUCT_RANGE_DAYS + 1));
  const sales = q.productSales(db, s, rangeStart < r.start ? rangeStart : r.start);
  // Products on offer that never sold in the range are the slowest of all; without them "all selling" could be untrue.
  const soldNames = new Set(sales.map((p) => p.name));
  const unsold = q
    .catalogProducts(db, s)
    .filter((p) => !soldNames.has(p.name))
    .map((p) => ({ ...p, sold: 0, kurus: 0 }));
  const products = [...sales, ...unsold];
  const toProduct = (p: (typeof products)[number]) => ({
    productId: String(p.productId),
    name: p.name,
    sold: p.sold,
    revenue: lira(p.kurus),
  });
  const byName = (x: { name: string }, y: { name: string }) => x.name.localeCompare(y.name, 'tr');
  const top = products
    .filter((p) => p.sold > 0)
    .sort((x, y) => y.sold - x.sold || y.kurus - x.kurus || byName(x, y))
    .slice(0, 10)
    .map(toProduct);
  const slow = products
    .filter((p) => p.sold <= SLOW_MAX_SOLD)
    .sort((x, y) => x.sold - y.sold || byName(x, y))
    .slice(0, 10)
    .map(toProduct);

  const modifiers = q.modifierSales(db, s);
  const customers = q.customerCounts(db, s);
  const fresh = customers.fresh ?? 0;

  // Payouts: the weeks of the period (at most the last twelve); this week is still open, last week is being paid.
  const thisMonday = mondayOf(businessDay(ctx.clock.now()));
  const lastMonday = mondayOf(r.endDay);
  const firstMonday = [mondayOf(r.startDay), addDays(lastMonday, -7 * (PAYOUT_WEEKS - 1))].sort().at(-1)!;
  const weeks = q.weeklyEarnings(db, {
    ...s,
    startDay: firstMonday,
    endDay: addDays(lastMonday, 6),
    start: dayStartIso(firstMonday),
    end: dayStartIso(addDays(lastMonday, 7)),
  });

  return {
    summary,
    customerStats: { totalInPeriod: customers.total, newThisPeriod: fresh, returning: customers.total - fresh },
    revenueTimeSeries: bucketKeys(r).map((date) => ({ date, total: lira(series.get(date) ?? 0) })),
    hourlyDistribution: Array.from({ length: 24 }, (_, hour) => ({ hour, count: hours.get(hour) ?? 0 })),
    // Monday first; strftime numbers Sunday 0.
    weekdayDistribution: names.map((dayName, i) => ({ dayName, count: weekdays.get((i + 1) % 7) ?? 0 })),
    topProducts: top,
    slowProducts: slow,
    revenueSources: { orders: orderRevenue, appointments: summary.appointmentRevenue, serviceOrders: summary.serviceRevenue },
    paymentMethods: Object.fromEntries(q.paymentMethods(db, s).map((m) => [m.method, { count: m.n, amount: lira(m.kurus) }])),
    topModifiers: modifiers.slice(0, 10).map((m) => ({
      optionId: String(m.optionId),
      optionName: m.optionName,
      groupName: m.groupName ?? '',
      selectCount: m.selectCount,
      totalPriceAdd: lira(m.kurus),
    })),
    modifierRevenueTotal: lira(modifiers.reduce((sum, m) => sum + m.kurus, 0)),
    topCustomers: q
      .topCustomers(db, s, 10)
      .map((c) => ({ userId: c.userId, name: c.name, orderCount: c.orderCount, totalSpent: lira(c.kurus) })),
    staffPerformance: q.staffPerformance(db, s).map((st) => ({
      staffId: st.staffId,
      displayName: st.displayName,
      appointmentCount: st.total,
      revenue: lira(st.kurus),
      completionRate: st.total ? Math.round((st.completed / st.total) * 100) : 0,
    })),
    payouts: weeks.map((w) => {
      const commissionKurus = Math.round((w.kurus * summary.commissionRate) / 100);
      return {
        periodStart: w.monday,
        periodEnd: addDays(w.monday, 6),
        totalAmount: lira(w.kurus),
        commissionAmount: lira(commissionKurus),
        netAmount: lira(w.kurus - commissionKurus),
        status: w.monday >= thisMonday ? 'pending' : w.monday === addDays(thisMonday, -7) ? 'processing' : 'completed',
      };
    }),
    period: { name: query.period, startDate: r.startDay, endDate: r.endDay },
  };
}
