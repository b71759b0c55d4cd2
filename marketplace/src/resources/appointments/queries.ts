import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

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
  note: opt(a.note),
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
    note?: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO appointments (id, business_id, branch_id, customer_id, customer_name, phone, service_name, staff_id, date, time,
       duration, service_price, status, payment_status, note, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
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
    a.note ?? null,
    a.createdAt,
    a.createdAt,
  );
}
