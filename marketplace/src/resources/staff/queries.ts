import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

interface StaffRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  user_id: string | null;
  name: string;
  title: string | null;
  phone: string | null;
  role: string;
  status: string;
  avatar: string | null;
  joined_at: string | null;
  is_active: number;
  created_at: string;
}

export const toStaff = (s: StaffRow) => ({
  _id: s.id,
  id: s.id,
  displayName: s.name,
  profession: s.title ?? undefined,
  avatar: s.avatar ?? undefined,
  phone: s.phone ?? undefined,
  role: s.role,
  status: s.status,
  joinedAt: s.joined_at ?? undefined,
  isActive: s.is_active === 1,
  branchId: s.branch_id ?? undefined,
});

/** Members a branch works with: its own and those of the whole business (a null branch: everyone). */
const IN_SCOPE = 'business_id = ? AND (? IS NULL OR branch_id IS NULL OR branch_id = ?)';

export const listStaff = (db: Db, businessId: string, branchId: string | null) =>
  (
    prep(db, `SELECT * FROM staff WHERE ${IN_SCOPE} ORDER BY CASE status WHEN 'active' THEN 0 ELSE 1 END, created_at, name, id`).all(
      businessId,
      branchId,
      branchId,
    ) as StaffRow[]
  ).map(toStaff);

export const findStaff = (db: Db, businessId: string, id: string) => {
  const row = prep(db, 'SELECT * FROM staff WHERE business_id = ? AND id = ?').get(businessId, id) as StaffRow | undefined;
  return row ? toStaff(row) : null;
};

export const setStaffActive = (db: Db, businessId: string, id: string, isActive: boolean) =>
  prep(db, 'UPDATE staff SET is_active = ? WHERE business_id = ? AND id = ?').run(isActive ? 1 : 0, businessId, id).changes === 1;

/**
 * Who can be booked at a branch: active members switched on, in a fixed order. `working` says whether the
 * branch works with members at all (any active member, switched on or not); without any, the branch keeps one book.
 */
export function bookableStaff(db: Db, businessId: string, branchId: string | null): { working: boolean; ids: string[] } {
  const rows = prep(db, `SELECT id, is_active FROM staff WHERE ${IN_SCOPE} AND status = 'active' ORDER BY created_at, name, id`).all(
    businessId,
    branchId,
    branchId,
  ) as { id: string; is_active: number }[];
  return { working: rows.length > 0, ids: rows.filter((r) => r.is_active === 1).map((r) => r.id) };
}

export type StaffPeriod = 'all' | 'upcoming' | 'past';

/** A member's appointments, latest first, up to `limit`; `upcoming` from `today` on, `past` before it. */
export function memberAppointments(
  db: Db,
  businessId: string,
  branchId: string | null,
  staffId: string,
  period: StaffPeriod,
  today: string,
  limit: number,
) {
  // Every form binds `today` once, so one parameter list serves all three statements.
  const where = period === 'upcoming' ? 'AND date >= ?' : period === 'past' ? 'AND date < ?' : 'AND ? IS NOT NULL';
  return prep(
    db,
    `SELECT id AS _id, date, time, duration, service_name AS serviceName, customer_name AS customerName, status
       FROM appointments WHERE business_id = ? AND (? IS NULL OR branch_id = ?) AND staff_id = ? ${where} ORDER BY date DESC, time DESC, id LIMIT ?`,
  ).all(businessId, branchId, branchId, staffId, today, limit) as {
    _id: string;
    date: string;
    time: string;
    duration: number | null;
    serviceName: string;
    customerName: string;
    status: string;
  }[];
}

export function insertStaff(
  db: Db,
  s: {
    id: string;
    businessId: string;
    branchId: string | null;
    name: string;
    title: string | null;
    phone: string | null;
    createdAt: string;
    userId?: string | null;
    role?: string;
    status?: string;
    avatar?: string | null;
    joinedAt?: string | null;
    isActive?: boolean;
  },
): void {
  prep(
    db,
    `INSERT INTO staff (id, business_id, branch_id, name, title, phone, is_active, created_at, user_id, role, status, avatar, joined_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    s.id,
    s.businessId,
    s.branchId,
    s.name,
    s.title,
    s.phone,
    s.isActive === false ? 0 : 1,
    s.createdAt,
    s.userId ?? null,
    s.role ?? 'staff',
    s.status ?? 'active',
    s.avatar ?? null,
    s.joinedAt === undefined ? s.createdAt : s.joinedAt,
  );
}

/** Demo data and tests: a member's role and booking switch after creation. */
export const setStaffProfile = (db: Db, id: string, p: { role: string; isActive: boolean }) =>
  prep(db, 'UPDATE staff SET role = ?, is_active = ? WHERE id = ?').run(p.role, p.isActive ? 1 : 0, id);

export const staffIdsOf = (db: Db, businessId: string) =>
  (prep(db, 'SELECT id FROM staff WHERE business_id = ? ORDER BY created_at, name').all(businessId) as { id: string }[]).map((r) => r.id);
