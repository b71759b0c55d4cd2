import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';
import { HOLDS_TIME, type Blocked } from './rules.js';

interface AppointmentRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  customer_id: string | null;
  customer_name: string;
  phone: string | null;
  service_name: string;
  staff_id: string | null;
  date: string;
  time: string;
  duration: number | null;
  service_price: number | null;
  status: string;
  payment_status: string | null;
  note: string | null;
  items: string | null;
  remaining_amount: number | null;
  created_at: string;
  updated_at: string;
}

const opt = <T>(v: T | null) => (v === null ? undefined : v);

export const toAppointment = (a: AppointmentRow) => ({
  _id: a.id,
  businessId: a.business_id,
  branchId: opt(a.branch_id),
  customerName: a.customer_name,
  phone: opt(a.phone),
  serviceName: a.service_name,
  staffId: opt(a.staff_id),
  date: a.date,
  time: a.time,
  duration: opt(a.duration),
  servicePrice: opt(a.service_price),
  status: a.status,
  paymentStatus: opt(a.payment_status),
  remainingAmount: opt(a.remaining_amount),
  note: opt(a.note),
  items: a.items === null ? undefined : parseJson<unknown[]>(a.items, []),
  createdAt: a.created_at,
  updatedAt: a.updated_at,
});

export const listDay = (db: Db, businessId: string, branchId: string | null, day: string) =>
  (
    prep(db, 'SELECT * FROM appointments WHERE business_id = ? AND date = ? AND (? IS NULL OR branch_id = ?) ORDER BY time, id').all(
      businessId,
      day,
      branchId,
      branchId,
    ) as AppointmentRow[]
  ).map(toAppointment);

export const findAppointment = (db: Db, businessId: string, id: string) => {
  const row = prep(db, 'SELECT * FROM appointments WHERE business_id = ? AND id = ?').get(businessId, id) as AppointmentRow | undefined;
  return row ? toAppointment(row) : null;
};

export const setStatus = (db: Db, businessId: string, id: string, status: string, now: string) =>
  prep(db, 'UPDATE appointments SET status = ?, updated_at = ? WHERE business_id = ? AND id = ?').run(status, now, businessId, id)
    .changes === 1;

/** Appointments of a day that still stand (cancelled ones do not count). */
export const countDay = (db: Db, businessId: string, branchId: string | null, day: string) =>
  (
    prep(
      db,
      "SELECT COUNT(*) AS n FROM appointments WHERE business_id = ? AND (? IS NULL OR branch_id = ?) AND date = ? AND status <> 'cancelled'",
    ).get(businessId, branchId, branchId, day) as { n: number }
  ).n;

export function insertAppointment(
  db: Db,
  a: {
    id: string;
    businessId: string;
    branchId: string | null;
    customerId: string | null;
    customerName: string;
    phone?: string | null;
    serviceName: string;
    staffId?: string | null;
    date: string;
    time: string;
    duration?: number | null;
    servicePrice?: number | null;
    status: string;
    paymentStatus?: string | null;
    remainingAmount?: number | null;
    items?: unknown[] | null;
    note?: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO appointments (id, business_id, branch_id, customer_id, customer_name, phone, service_name, staff_id, date, time,
       duration, service_price, status, payment_status, remaining_amount, items, note, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    a.id,
    a.businessId,
    a.branchId,
    a.customerId,
    a.customerName,
    a.phone ?? null,
    a.serviceName,
    a.staffId ?? null,
    a.date,
    a.time,
    a.duration ?? null,
    a.servicePrice ?? null,
    a.status,
    a.paymentStatus ?? null,
    a.remainingAmount ?? null,
    a.items ? JSON.stringify(a.items) : null,
    a.note ?? null,
    a.createdAt,
    a.createdAt,
  );
}

const HOLDING = `status IN (${HOLDS_TIME.map((h) => `'${h}'`).join(', ')})`;

/** The day's bookings of the business that hold their time: what a new one must not overlap. */
export const holdingOnDay = (db: Db, businessId: string, day: string) =>
  prep(
    db,
    `SELECT id, branch_id AS branchId, time, duration, staff_id AS staffId FROM appointments
      WHERE business_id = ? AND date = ? AND ${HOLDING}`,
  ).all(businessId, day) as { id: string; branchId: string | null; time: string; duration: number | null; staffId: string | null }[];

/** A customer's own appointment (through the business's customer record of their account). */
export const findForCustomer = (db: Db, userId: string, id: string) => {
  const row = prep(db, 'SELECT a.* FROM appointments a JOIN customers c ON c.id = a.customer_id WHERE a.id = ? AND c.user_id = ?').get(
    id,
    userId,
  ) as AppointmentRow | undefined;
  return row ? toAppointment(row) : null;
};

/** A matching service of the business (by name, case as typed or not): its length and price become the booking's. */
export const findServiceByName = (db: Db, businessId: string, name: string) =>
  prep(db, 'SELECT duration, price FROM services WHERE business_id = ? AND lower(name) = lower(?) LIMIT 1').get(businessId, name) as
    { duration: number; price: number } | undefined;

/** The hours that rule a branch: its own when recorded, else the business's; null when neither has any. */
export function hoursFor(db: Db, businessId: string, branchId: string | null): string | null {
  const own = branchId
    ? (prep(db, 'SELECT working_hours AS h FROM branches WHERE id = ?').get(branchId) as { h: string | null } | undefined)
    : undefined;
  if (own?.h) return own.h;
  return (
    (prep(db, 'SELECT working_hours AS h FROM businesses WHERE id = ?').get(businessId) as { h: string | null } | undefined)?.h ?? null
  );
}

interface BlockedRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  date: string;
  all_day: number;
  start_time: string | null;
  end_time: string | null;
}

export const toBlocked = (b: BlockedRow) => ({
  id: b.id,
  _id: b.id,
  branchId: b.branch_id ?? undefined,
  date: b.date,
  allDay: b.all_day === 1,
  startTime: b.start_time,
  endTime: b.end_time,
});

/** A day's blocked periods that reach a branch: its own and the business-wide ones (a null branch: all of them). */
export const listBlocked = (db: Db, businessId: string, branchId: string | null, day: string) =>
  (
    prep(
      db,
      `SELECT * FROM blocked_times WHERE business_id = ? AND date = ? AND (? IS NULL OR branch_id IS NULL OR branch_id = ?)
        ORDER BY all_day DESC, start_time, id`,
    ).all(businessId, day, branchId, branchId) as BlockedRow[]
  ).map(toBlocked);

export const findBlocked = (db: Db, businessId: string, id: string) => {
  const row = prep(db, 'SELECT * FROM blocked_times WHERE business_id = ? AND id = ?').get(businessId, id) as BlockedRow | undefined;
  return row ? toBlocked(row) : null;
};

export function insertBlocked(
  db: Db,
  b: { id: string; businessId: string; branchId: string | null; date: string } & Blocked & { createdAt: string },
): void {
  prep(
    db,
    'INSERT INTO blocked_times (id, business_id, branch_id, date, all_day, start_time, end_time, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
  ).run(b.id, b.businessId, b.branchId, b.date, b.allDay ? 1 : 0, b.allDay ? null : b.startTime, b.allDay ? null : b.endTime, b.createdAt);
}

export const deleteBlocked = (db: Db, businessId: string, id: string) =>
  prep(db, 'DELETE FROM blocked_times WHERE business_id = ? AND id = ?').run(businessId, id).changes === 1;

/** The opening hours of a business (and optionally a branch's own), as the settings page stores them. */
export function setWorkingHours(db: Db, businessId: string, hours: unknown, branchId?: string) {
  if (branchId)
    prep(db, 'UPDATE branches SET working_hours = ? WHERE id = ? AND business_id = ?').run(JSON.stringify(hours), branchId, businessId);
  else prep(db, 'UPDATE businesses SET working_hours = ? WHERE id = ?').run(JSON.stringify(hours), businessId);
}

/** Demo data: what was paid and what was booked on an appointment made earlier. */
export const setPayment = (db: Db, id: string, p: { paymentStatus: string; remainingAmount?: number; items?: unknown[] }) =>
  prep(db, 'UPDATE appointments SET payment_status = ?, remaining_amount = ?, items = ? WHERE id = ?').run(
    p.paymentStatus,
    p.remainingAmount ?? null,
    p.items ? JSON.stringify(p.items) : null,
    id,
  );
