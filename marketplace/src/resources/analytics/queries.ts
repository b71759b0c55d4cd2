import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

/**
 * Every figure is computed here from the orders, appointments and service jobs themselves, for the period asked.
 * Amounts are summed in kuruş (orders keep kuruş; appointment and service prices are lira, rounded per record).
 * Orders and service jobs fall in the period by when they were made (in the business's time); appointments by
 * their day. One rule for revenue across the three: a record earns its amount unless it was called off (cancelled,
 * or an appointment the customer missed); a called-off record counts only as a cancellation, with its amount lost.
 * So the counts and the revenue beside them are always of the same records.
 */
export interface Scope {
  biz: string;
  /** A branch manager's branch, or null for the whole business. */
  branch: string | null;
  start: string;
  end: string;
  startDay: string;
  endDay: string;
  /** SQLite modifier turning a UTC instant into the business's clock, e.g. "+180 minutes". */
  off: string;
}

const ORDERS = `FROM orders o WHERE o.business_id = @biz AND (@branch IS NULL OR o.branch_id = @branch)
  AND o.created_at >= @start AND o.created_at < @end`;
const APPTS = `FROM appointments a WHERE a.business_id = @biz AND (@branch IS NULL OR a.branch_id = @branch)
  AND a.date >= @startDay AND a.date <= @endDay`;
const JOBS = `FROM service_orders s WHERE s.business_id = @biz AND (@branch IS NULL OR s.branch_id = @branch)
  AND s.created_at >= @start AND s.created_at < @end`;
/** Called off: earns nothing, counts as a cancellation. */
const OFF_ORDER = `o.status = 'cancelled'`;
const OFF_APPT = `a.status IN ('cancelled', 'no_show')`;
const OFF_JOB = `s.status = 'cancelled'`;
const KURUS = (col: string) => `CAST(ROUND(COALESCE(${col}, 0) * 100) AS INTEGER)`;

export interface ChannelTotals {
  count: number;
  revenue: number;
  cancelled: number;
  lost: number;
}

const totals = (db: Db, sql: string, s: Scope) => {
  const r = prep(db, sql).get(s) as Record<keyof ChannelTotals, number | null>;
  return { count: r.count ?? 0, revenue: r.revenue ?? 0, cancelled: r.cancelled ?? 0, lost: r.lost ?? 0 };
};

export const orderTotals = (db: Db, s: Scope): ChannelTotals =>
  totals(
    db,
    `SELECT SUM(NOT ${OFF_ORDER}) AS count, SUM(CASE WHEN NOT ${OFF_ORDER} THEN o.total_kurus END) AS revenue,
       SUM(${OFF_ORDER}) AS cancelled, SUM(CASE WHEN ${OFF_ORDER} THEN o.total_kurus END) AS lost ${ORDERS}`,
    s,
  );

export const appointmentTotals = (db: Db, s: Scope): ChannelTotals =>
  totals(
    db,
    `SELECT SUM(NOT ${OFF_APPT}) AS count, SUM(CASE WHEN NOT ${OFF_APPT} THEN ${KURUS('a.service_price')} END) AS revenue,
       SUM(${OFF_APPT}) AS cancelled, SUM(CASE WHEN ${OFF_APPT} THEN ${KURUS('a.service_price')} END) AS lost ${APPTS}`,
    s,
  );

export const serviceTotals = (db: Db, s: Scope): ChannelTotals =>
  totals(
    db,
    `SELECT SUM(NOT ${OFF_JOB}) AS count, SUM(CASE WHEN NOT ${OFF_JOB} THEN ${KURUS('s.service_price')} END) AS revenue,
       SUM(${OFF_JOB}) AS cancelled, SUM(CASE WHEN ${OFF_JOB} THEN ${KURUS('s.service_price')} END) AS lost ${JOBS}`,
    s,
  );

/** Earned amounts with the local date-time they count at, from all three sources (a sub-select). */
const EARNINGS = `
  SELECT datetime(o.created_at, @off) AS at, o.total_kurus AS kurus ${ORDERS} AND NOT ${OFF_ORDER}
  UNION ALL SELECT a.date || ' ' || a.time, ${KURUS('a.service_price')} ${APPTS} AND NOT ${OFF_APPT}
  UNION ALL SELECT datetime(s.created_at, @off), ${KURUS('s.service_price')} ${JOBS} AND NOT ${OFF_JOB}`;

/** Revenue per bucket; `fmt` is the strftime format naming a bucket. */
export const revenueSeries = (db: Db, s: Scope, fmt: string) =>
  prep(db, `SELECT strftime(@fmt, at) AS bucket, SUM(kurus) AS kurus FROM (${EARNINGS}) GROUP BY bucket`).all({ ...s, fmt }) as {
    bucket: string;
    kurus: number;
  }[];

/** Standing orders and appointments, as local date-times, for the hour and weekday counts. */
const VISITS = `
  SELECT datetime(o.created_at, @off) AS at ${ORDERS} AND NOT ${OFF_ORDER}
  UNION ALL SELECT a.date || ' ' || a.time ${APPTS} AND NOT ${OFF_APPT}`;

export const hourCounts = (db: Db, s: Scope) =>
  prep(db, `SELECT CAST(strftime('%H', at) AS INTEGER) AS hour, COUNT(*) AS n FROM (${VISITS}) GROUP BY hour`).all(s) as {
    hour: number;
    n: number;
  }[];

/** Counts by weekday, 0 = Sunday as strftime gives it. */
export const weekdayCounts = (db: Db, s: Scope) =>
  prep(db, `SELECT CAST(strftime('%w', at) AS INTEGER) AS dow, COUNT(*) AS n FROM (${VISITS}) GROUP BY dow`).all(s) as {
    dow: number;
    n: number;
  }[];

export const paymentMethods = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT o.payment_method AS method, COUNT(*) AS n, SUM(o.total_kurus) AS kurus ${ORDERS}
       AND NOT ${OFF_ORDER} AND o.payment_method IS NOT NULL GROUP BY o.payment_method ORDER BY kurus DESC, method`,
  ).all(s) as { method: string; n: number; kurus: number }[];

const LINES = `FROM order_lines l WHERE l.business_id = @biz AND (@branch IS NULL OR l.branch_id = @branch) AND l.cancelled = 0`;

/**
 * Products from the order lines: what sold in the period, and every product sold since `known` (the business's
 * product range) with its sales in the period, so that products with few or no sales show up too.
 */
export const productSales = (db: Db, s: Scope, known: string) =>
  prep(
    db,
    `SELECT COALESCE(MAX(l.product_id), l.product_key) AS productId, l.product_key AS name,
            SUM(CASE WHEN l.created_at >= @start THEN l.quantity ELSE 0 END) AS sold,
            SUM(CASE WHEN l.created_at >= @start THEN l.kurus ELSE 0 END) AS kurus
       ${LINES} AND l.created_at >= @known AND l.created_at < @end
      GROUP BY l.product_key`,
  ).all({ ...s, known }) as { productId: string; name: string; sold: number; kurus: number }[];

/** The products on offer in the scope (the branch's own and the shared ones), one per name as sales are keyed. */
export const catalogProducts = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT MIN(id) AS productId, name FROM products
      WHERE business_id = @biz AND is_active = 1 AND (@branch IS NULL OR branch_id IS NULL OR branch_id = @branch)
      GROUP BY name`,
  ).all({ biz: s.biz, branch: s.branch }) as { productId: string; name: string }[];

/** Chosen options of the order lines in the period; each line's quantity counts as that many selections. */
export const modifierSales = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT COALESCE(json_extract(p.value, '$.optionId'), json_extract(p.value, '$.optionName')) AS optionId,
            MAX(json_extract(p.value, '$.optionName')) AS optionName, MAX(json_extract(p.value, '$.groupName')) AS groupName,
            SUM(l.quantity) AS selectCount,
            SUM(CAST(ROUND(COALESCE(json_extract(p.value, '$.priceAdd'), 0) * 100) AS INTEGER) * l.quantity) AS kurus
       FROM (SELECT l.quantity, l.options ${LINES} AND l.created_at >= @start AND l.created_at < @end AND l.options IS NOT NULL) l,
            json_each(l.options) p
      WHERE p.type = 'object'
      GROUP BY optionId ORDER BY selectCount DESC, kurus DESC, optionName`,
  ).all(s) as { optionId: string; optionName: string; groupName: string | null; selectCount: number; kurus: number }[];

/** Customers (with a customer record) who ordered, booked or brought a job in the period, and how many were new. */
export const customerCounts = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT COUNT(*) AS total, SUM(c.created_at >= @start) AS fresh
       FROM customers c
      WHERE c.id IN (SELECT o.customer_id ${ORDERS} AND NOT ${OFF_ORDER}
                     UNION SELECT a.customer_id ${APPTS} AND NOT ${OFF_APPT}
                     UNION SELECT s.customer_id ${JOBS} AND NOT ${OFF_JOB})`,
  ).get(s) as { total: number; fresh: number | null };

export const topCustomers = (db: Db, s: Scope, limit: number) =>
  prep(
    db,
    `SELECT o.customer_id AS userId, MAX(c.name) AS name, COUNT(*) AS orderCount, SUM(o.total_kurus) AS kurus
       FROM orders o JOIN customers c ON c.id = o.customer_id
      WHERE o.business_id = @biz AND (@branch IS NULL OR o.branch_id = @branch)
        AND o.created_at >= @start AND o.created_at < @end AND NOT ${OFF_ORDER}
      GROUP BY o.customer_id ORDER BY kurus DESC, orderCount DESC, name LIMIT @limit`,
  ).all({ ...s, limit }) as { userId: string; name: string; orderCount: number; kurus: number }[];

export const staffPerformance = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT a.staff_id AS staffId, MAX(st.name) AS displayName, COUNT(*) AS total, SUM(a.status = 'completed') AS completed,
            SUM(CASE WHEN NOT ${OFF_APPT} THEN ${KURUS('a.service_price')} ELSE 0 END) AS kurus
       FROM appointments a JOIN staff st ON st.id = a.staff_id
      WHERE a.business_id = @biz AND (@branch IS NULL OR a.branch_id = @branch) AND a.date >= @startDay AND a.date <= @endDay
      GROUP BY a.staff_id ORDER BY kurus DESC, total DESC, displayName`,
  ).all(s) as { staffId: string; displayName: string; total: number; completed: number; kurus: number }[];

/** Earnings per week (Monday to Sunday, by local date) within the scope, newest week first. */
export const weeklyEarnings = (db: Db, s: Scope) =>
  prep(
    db,
    `SELECT date(at, 'weekday 0', '-6 days') AS monday, SUM(kurus) AS kurus FROM (${EARNINGS}) GROUP BY monday ORDER BY monday DESC`,
  ).all(s) as { monday: string; kurus: number }[];

/** The platform's commission rate in percent (global setting "commissionRate"). */
export const commissionSetting = (db: Db) =>
  (prep(db, "SELECT value FROM global_settings WHERE key = 'commissionRate'").get() as { value: string } | undefined)?.value;
