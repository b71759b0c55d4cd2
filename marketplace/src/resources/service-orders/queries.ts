import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export function insertServiceOrder(
  db: Db,
  s: {
    id: string;
    businessId: string;
    branchId: string | null;
    orderNumber: string;
    customerId: string | null;
    customerName: string;
    customerPhone?: string | null;
    customerEmail?: string | null;
    isGuest?: boolean;
    serviceName: string;
    servicePrice: number;
    status: string;
    note?: string | null;
    vendorNote?: string | null;
    estimatedCompletionDate?: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO service_orders (id, business_id, branch_id, order_number, customer_id, customer_name, customer_phone, customer_email,
       is_guest, service_name, service_price, status, note, vendor_note, estimated_completion_date, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    s.id,
    s.businessId,
    s.branchId,
    s.orderNumber,
    s.customerId,
    s.customerName,
    s.customerPhone ?? null,
    s.customerEmail ?? null,
    (s.isGuest ?? !s.customerId) ? 1 : 0,
    s.serviceName,
    s.servicePrice,
    s.status,
    s.note ?? null,
    s.vendorNote ?? null,
    s.estimatedCompletionDate ?? null,
    s.createdAt,
    s.createdAt,
  );
}

export interface ServiceOrderRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  order_number: string;
  customer_id: string | null;
  customer_name: string;
  customer_phone: string | null;
  customer_email: string | null;
  is_guest: number;
  service_name: string;
  service_price: number;
  status: string;
  note: string | null;
  vendor_note: string | null;
  estimated_completion_date: string | null;
  created_at: string;
  updated_at: string;
}

export interface HistoryRow {
  service_order_id: string;
  status: string;
  note: string | null;
  updated_at: string;
}

/** Newest first; a branch manager's list holds only their branch's jobs. */
export const listServiceOrders = (db: Db, businessId: string, branchId: string | null, status: string | null) =>
  prep(
    db,
    `SELECT * FROM service_orders WHERE business_id = ? AND (? IS NULL OR branch_id = ?) AND (? IS NULL OR status = ?)
      ORDER BY created_at DESC, id DESC`,
  ).all(businessId, branchId, branchId, status, status) as ServiceOrderRow[];

export const findServiceOrder = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT * FROM service_orders WHERE id = ? AND business_id = ?').get(id, businessId) as ServiceOrderRow | undefined;

/**
 * The history of the given jobs, oldest entry first, in one read of those jobs' entries only (by the history's
 * index), so a change of one job no longer reads the whole business's history.
 */
export function historyOf(db: Db, businessId: string, orderIds: string[]): Map<string, HistoryRow[]> {
  const out = new Map<string, HistoryRow[]>();
  if (orderIds.length === 0) return out;
  const rows = prep(
    db,
    `SELECT h.service_order_id, h.status, h.note, h.updated_at FROM service_order_history h
       JOIN service_orders s ON s.id = h.service_order_id
      WHERE h.service_order_id IN (SELECT value FROM json_each(?)) AND s.business_id = ?
      ORDER BY h.updated_at, h.rowid`,
  ).all(JSON.stringify(orderIds), businessId) as HistoryRow[];
  for (const r of rows) {
    let list = out.get(r.service_order_id);
    if (!list) out.set(r.service_order_id, (list = []));
    list.push(r);
  }
  return out;
}

export const insertHistory = (db: Db, h: { id: string; orderId: string; status: string; note: string | null; at: string }) =>
  prep(db, 'INSERT INTO service_order_history (id, service_order_id, status, note, updated_at) VALUES (?, ?, ?, ?, ?)').run(
    h.id,
    h.orderId,
    h.status,
    h.note,
    h.at,
  );

export function updateServiceOrder(
  db: Db,
  id: string,
  c: { status: string; vendorNote?: string | null; estimatedCompletionDate?: string | null; at: string },
): void {
  prep(
    db,
    `UPDATE service_orders SET status = ?,
       vendor_note = CASE WHEN ? THEN ? ELSE vendor_note END,
       estimated_completion_date = CASE WHEN ? THEN ? ELSE estimated_completion_date END,
       updated_at = ? WHERE id = ?`,
  ).run(
    c.status,
    c.vendorNote !== undefined ? 1 : 0,
    c.vendorNote ?? null,
    c.estimatedCompletionDate !== undefined ? 1 : 0,
    c.estimatedCompletionDate ?? null,
    c.at,
    id,
  );
}

/** The next number of the business's "S00001" series. */
export function nextOrderNumber(db: Db, businessId: string): string {
  const row = prep(
    db,
    `SELECT MAX(CAST(substr(order_number, 2) AS INTEGER)) AS n FROM service_orders
      WHERE business_id = ? AND order_number GLOB 'S[0-9]*' AND NOT substr(order_number, 2) GLOB '*[^0-9]*'`,
  ).get(businessId) as { n: number | null };
  return `S${String((row.n ?? 0) + 1).padStart(5, '0')}`;
}

export interface CustomerMatch {
  id: string;
  user_id: string | null;
  name: string;
  phone: string | null;
  email: string | null;
}

export const businessCustomers = (db: Db, businessId: string) =>
  prep(db, 'SELECT id, user_id, name, phone, email FROM customers WHERE business_id = ? ORDER BY created_at, id').all(
    businessId,
  ) as CustomerMatch[];

/** Marketplace accounts of customers (not vendors or staff) by e-mail, for a first job of someone the business has not served. */
