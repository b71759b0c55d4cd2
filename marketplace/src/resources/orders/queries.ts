import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

export interface OrderItem {
  productId?: string;
  productName: string;
  quantity: number;
  unitPrice: number;
  variantName?: string;
  options?: { optionId: string; optionName: string; groupName: string; priceAdd: number }[];
  addedAt?: string;
}

interface OrderRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  order_number: string;
  customer_id: string | null;
  customer_name: string;
  status: string;
  items: string;
  total_kurus: number;
  delivery_type: string | null;
  payment_status: string;
  payment_method: string | null;
  order_source: string | null;
  table_name: string | null;
  table_id: string | null;
  context_type: string | null;
  is_scheduled: number;
  scheduled_for: string | null;
  last_confirmed_at: string | null;
  cargo_tracking_code: string | null;
  cargo_carrier: string | null;
  cancel_reason: string | null;
  cancelled_added_note: string | null;
  paid_at: string | null;
  subtotal_kurus: number | null;
  discount_kurus: number;
  coupon_code: string | null;
  created_at: string;
  updated_at: string;
  business_name?: string;
}

const opt = <T>(v: T | null) => (v === null ? undefined : v);

export function toOrder(o: OrderRow) {
  const items = parseJson<OrderItem[]>(o.items, []);
  return {
    _id: o.id,
    businessId: o.business_id,
    branchId: opt(o.branch_id),
    orderNumber: o.order_number,
    customerName: o.customer_name,
    status: o.status,
    items,
    itemCount: items.reduce((n, i) => n + i.quantity, 0),
    total: o.total_kurus / 100,
    deliveryType: opt(o.delivery_type),
    paymentStatus: o.payment_status,
    paymentMethod: opt(o.payment_method),
    orderSource: opt(o.order_source),
    tableName: opt(o.table_name),
    tableId: opt(o.table_id),
    contextType: opt(o.context_type),
    isScheduled: o.is_scheduled === 1,
    scheduledFor: opt(o.scheduled_for),
    lastConfirmedAt: opt(o.last_confirmed_at),
    cargoTrackingCode: opt(o.cargo_tracking_code),
    cargoCarrier: opt(o.cargo_carrier),
    cancelReason: opt(o.cancel_reason),
    cancelledAddedNote: opt(o.cancelled_added_note),
    paidAt: opt(o.paid_at),
    // A discounted order keeps what it was before the discount.
    ...(o.subtotal_kurus !== null ? { subtotal: o.subtotal_kurus / 100, discount: o.discount_kurus / 100 } : {}),
    couponCode: opt(o.coupon_code),
    businessName: o.business_name,
    createdAt: o.created_at,
    updatedAt: o.updated_at,
  };
}

const SELECT = 'SELECT o.*, b.name AS business_name FROM orders o JOIN businesses b ON b.id = o.business_id';

export const listOrders = (db: Db, businessId: string, branchId: string | null, limit: number) =>
  (
    prep(db, `${SELECT} WHERE o.business_id = ? AND (? IS NULL OR o.branch_id = ?) ORDER BY o.created_at DESC, o.id DESC LIMIT ?`).all(
      businessId,
      branchId,
      branchId,
      limit,
    ) as OrderRow[]
  ).map(toOrder);

/**
 * The orders page's list, newest first: every order still being worked on, however old, and the newest
 * `closedLimit` finished ones (delivered, completed, cancelled) as the history.
 */
export const listWorkOrders = (db: Db, businessId: string, branchId: string | null, closedLimit: number) =>
  (
    prep(
      db,
      `${SELECT} WHERE o.business_id = ? AND (? IS NULL OR o.branch_id = ?)
         AND (o.status NOT IN ('delivered', 'completed', 'cancelled')
              OR o.id IN (SELECT id FROM orders WHERE business_id = ? AND (? IS NULL OR branch_id = ?)
                            AND status IN ('delivered', 'completed', 'cancelled')
                          ORDER BY created_at DESC, id DESC LIMIT ?))
       ORDER BY o.created_at DESC, o.id DESC`,
    ).all(businessId, branchId, branchId, businessId, branchId, branchId, closedLimit) as OrderRow[]
  ).map(toOrder);

/** Every order in one stage, newest first, however many (the stages still being worked on stay short). */
export const listOrdersIn = (db: Db, businessId: string, branchId: string | null, status: string) =>
  (
    prep(db, `${SELECT} WHERE o.business_id = ? AND (? IS NULL OR o.branch_id = ?) AND o.status = ? ORDER BY o.created_at DESC, o.id DESC`).all(
      businessId,
      branchId,
      branchId,
      status,
    ) as OrderRow[]
  ).map(toOrder);

export const findOrder = (db: Db, businessId: string, id: string) => {
  const row = prep(db, `${SELECT} WHERE o.business_id = ? AND o.id = ?`).get(businessId, id) as OrderRow | undefined;
  return row ? toOrder(row) : null;
};

/** An order by id alone, with the business it belongs to (the payment link names only the order). */
export const findOrderAnywhere = (db: Db, id: string) => {
  const row = prep(db, `${SELECT} WHERE o.id = ?`).get(id) as OrderRow | undefined;
  return row ? { order: toOrder(row), customerId: row.customer_id } : null;
};

export const customerUserOf = (db: Db, customerId: string) =>
  (prep(db, 'SELECT user_id FROM customers WHERE id = ?').get(customerId) as { user_id: string | null } | undefined)?.user_id ?? null;

export const findOrderBranch = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT branch_id FROM orders WHERE business_id = ? AND id = ?').get(businessId, id) as { branch_id: string | null } | undefined;

/** Next order number of a business: its count plus 1001, kept unique by the table's constraint. */
export const nextOrderNumber = (db: Db, businessId: string) =>
  String((prep(db, 'SELECT COUNT(*) AS n FROM orders WHERE business_id = ?').get(businessId) as { n: number }).n + 1001);

export function insertOrder(
  db: Db,
  o: {
    id: string;
    businessId: string;
    branchId: string | null;
    orderNumber: string;
    customerId: string | null;
    customerName: string;
    status: string;
    items: OrderItem[];
    totalKurus: number;
    deliveryType?: string | null;
    paymentStatus?: string;
    paymentMethod?: string | null;
    orderSource?: string | null;
    tableName?: string | null;
    tableId?: string | null;
    contextType?: string | null;
    isScheduled?: boolean;
    scheduledFor?: string | null;
    lastConfirmedAt?: string | null;
    cargoTrackingCode?: string | null;
    cargoCarrier?: string | null;
    cancelReason?: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO orders (id, business_id, branch_id, order_number, customer_id, customer_name, status, items, total_kurus,
       delivery_type, payment_status, payment_method, order_source, table_name, table_id, context_type, is_scheduled, scheduled_for,
       last_confirmed_at, cargo_tracking_code, cargo_carrier, cancel_reason, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    o.id,
    o.businessId,
    o.branchId,
    o.orderNumber,
    o.customerId,
    o.customerName,
    o.status,
    JSON.stringify(o.items),
    o.totalKurus,
    o.deliveryType ?? null,
    o.paymentStatus ?? 'pending',
    o.paymentMethod ?? null,
    o.orderSource ?? null,
    o.tableName ?? null,
    o.tableId ?? null,
    o.contextType ?? null,
    o.isScheduled ? 1 : 0,
    o.scheduledFor ?? null,
    o.lastConfirmedAt ?? null,
    o.cargoTrackingCode ?? null,
    o.cargoCarrier ?? null,
    o.cancelReason ?? null,
    o.createdAt,
    o.createdAt,
  );
}

/** Applies the given changes to one order of one business; false when there is no such order. */
export function updateOrder(
  db: Db,
  businessId: string,
  id: string,
  c: {
    status?: string;
    paymentStatus?: string;
    cancelReason?: string | null;
    cargoTrackingCode?: string;
    cargoCarrier?: string;
    lastConfirmedAt?: string;
    items?: OrderItem[];
    totalKurus?: number;
    cancelledAddedNote?: string | null;
    paidAt?: string;
  },
  now: string,
): boolean {
  return (
    prep(
      db,
      `UPDATE orders SET
           status = COALESCE(?, status),
           payment_status = COALESCE(?, payment_status),
           cancel_reason = CASE WHEN ? THEN ? ELSE cancel_reason END,
           cargo_tracking_code = COALESCE(?, cargo_tracking_code),
           cargo_carrier = COALESCE(?, cargo_carrier),
           last_confirmed_at = COALESCE(?, last_confirmed_at),
           items = COALESCE(?, items),
           total_kurus = COALESCE(?, total_kurus),
           cancelled_added_note = CASE WHEN ? THEN ? ELSE cancelled_added_note END,
           paid_at = COALESCE(?, paid_at),
           updated_at = ?
         WHERE business_id = ? AND id = ?`,
    ).run(
      c.status ?? null,
      c.paymentStatus ?? null,
      c.cancelReason !== undefined ? 1 : 0,
      c.cancelReason ?? null,
      c.cargoTrackingCode ?? null,
      c.cargoCarrier ?? null,
      c.lastConfirmedAt ?? null,
      c.items ? JSON.stringify(c.items) : null,
      c.totalKurus ?? null,
      c.cancelledAddedNote !== undefined ? 1 : 0,
      c.cancelledAddedNote ?? null,
      c.paidAt ?? null,
      now,
      businessId,
      id,
    ).changes === 1
  );
}

// ---- figures for the dashboard (a branch manager's figures cover their branch only)

export const countByStatus = (db: Db, businessId: string, branchId: string | null, status: string) =>
  (
    prep(db, 'SELECT COUNT(*) AS n FROM orders WHERE business_id = ? AND (? IS NULL OR branch_id = ?) AND status = ?').get(
      businessId,
      branchId,
      branchId,
      status,
    ) as { n: number }
  ).n;

/** Turnover of a period in kuruş: every order placed in it except cancelled ones. */
export const revenueKurus = (db: Db, businessId: string, branchId: string | null, fromIso: string, toIso: string) =>
  (
    prep(
      db,
      `SELECT COALESCE(SUM(total_kurus), 0) AS k FROM orders
        WHERE business_id = ? AND (? IS NULL OR branch_id = ?) AND created_at >= ? AND created_at < ? AND status <> 'cancelled'`,
    ).get(businessId, branchId, branchId, fromIso, toIso) as { k: number }
  ).k;

// ---- payment links (only the digest of the link's secret is stored)

export const insertPaymentLink = (
  db: Db,
  l: { tokenHash: string; orderId: string; createdBy: string; createdAt: string; expiresAt: string },
) =>
  prep(db, 'INSERT INTO payment_links (token_hash, order_id, created_by, created_at, expires_at) VALUES (?, ?, ?, ?, ?)').run(
    l.tokenHash,
    l.orderId,
    l.createdBy,
    l.createdAt,
    l.expiresAt,
  );

export const findPaymentLink = (db: Db, tokenHash: string) =>
  prep(db, 'SELECT order_id, expires_at, used_at FROM payment_links WHERE token_hash = ?').get(tokenHash) as
    { order_id: string; expires_at: string; used_at: string | null } | undefined;

export const markPaymentLinkUsed = (db: Db, tokenHash: string, now: string) =>
  prep(db, 'UPDATE payment_links SET used_at = ? WHERE token_hash = ? AND used_at IS NULL').run(now, tokenHash);

/** Pays an unpaid order once; false when it was paid meanwhile. */
export const payOrder = (db: Db, id: string, method: string, now: string) =>
  prep(
    db,
    `UPDATE orders SET payment_status = 'paid', payment_method = COALESCE(payment_method, ?), paid_at = ?, updated_at = ?
      WHERE id = ? AND payment_status <> 'paid'`,
  ).run(method, now, now, id).changes === 1;
