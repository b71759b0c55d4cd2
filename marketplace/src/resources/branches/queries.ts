import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

export interface ManagerRow {
  branch_id: string;
  user_id: string;
  manager_role: string;
  name: string;
  email: string;
  phone: string | null;
  branch_name: string;
}

export const listManagers = (db: Db, businessId: string) =>
  prep(
    db,
    `SELECT m.branch_id, m.user_id, m.manager_role, u.name, u.email, u.phone, b.name AS branch_name
       FROM business_members m JOIN users u ON u.id = m.user_id JOIN branches b ON b.id = m.branch_id
      WHERE m.business_id = ? AND m.role = 'branchAdmin'
      ORDER BY b.position, u.name, u.id`,
  ).all(businessId) as ManagerRow[];

export const managerUserIds = (db: Db, branchId: string) =>
  (
    prep(db, `SELECT user_id FROM business_members WHERE branch_id = ? AND role = 'branchAdmin'`).all(branchId) as { user_id: string }[]
  ).map((r) => r.user_id);

export const deleteManager = (db: Db, businessId: string, branchId: string, userId: string) =>
  prep(db, `DELETE FROM business_members WHERE business_id = ? AND branch_id = ? AND user_id = ? AND role = 'branchAdmin'`).run(
    businessId,
    branchId,
    userId,
  ).changes;

export const membershipCount = (db: Db, userId: string) =>
  (prep(db, 'SELECT COUNT(*) AS n FROM business_members WHERE user_id = ?').get(userId) as { n: number }).n;

// Accounts that cannot open the panel on their own become branch managers while they run a branch; their
// earlier role is kept in `extra_roles` and given back when the last branch is taken from them.
const PANEL_ROLES = new Set(['vendor', 'admin', 'businessAdmin', 'branchAdmin']);

export function grantManagerRole(db: Db, user: { id: string; role: string; extra_roles: string }) {
  if (PANEL_ROLES.has(user.role)) return;
  const extra = parseJson<string[]>(user.extra_roles, []);
  const next = extra.includes(user.role) ? extra : [...extra, user.role];
  prep(db, `UPDATE users SET role = 'branchAdmin', extra_roles = ? WHERE id = ?`).run(JSON.stringify(next), user.id);
}

export function revokeManagerRole(db: Db, userId: string) {
  if (membershipCount(db, userId) > 0) return;
  const u = prep(db, 'SELECT role, extra_roles FROM users WHERE id = ?').get(userId) as { role: string; extra_roles: string } | undefined;
  if (!u || u.role !== 'branchAdmin') return;
  const extra = parseJson<string[]>(u.extra_roles, []);
  const earlier = [...extra].reverse().find((r) => !PANEL_ROLES.has(r)) ?? 'user';
  prep(db, 'UPDATE users SET role = ?, extra_roles = ? WHERE id = ?').run(
    earlier,
    JSON.stringify(extra.filter((r) => r !== earlier)),
    userId,
  );
}

export const setManagerRole = (db: Db, businessId: string, userId: string, role: string) =>
  prep(db, 'UPDATE business_members SET manager_role = ? WHERE business_id = ? AND user_id = ?').run(role, businessId, userId);

export const nextBranchPosition = (db: Db, businessId: string) =>
  (prep(db, 'SELECT COALESCE(MAX(position), -1) + 1 AS p FROM branches WHERE business_id = ?').get(businessId) as { p: number }).p;

export const setBranchActive = (db: Db, id: string, active: boolean) =>
  prep(db, 'UPDATE branches SET is_active = ? WHERE id = ?').run(active ? 1 : 0, id);

export const deleteBranchRow = (db: Db, id: string) => prep(db, 'DELETE FROM branches WHERE id = ?').run(id);

/**
 * Stops what only this branch offered or employed, before the branch row goes and their branch becomes empty:
 * an empty branch means "every branch", so a branch's own packages, campaigns and staff would otherwise be
 * published, redeemed and booked everywhere. Returns how many of each were stopped.
 */
export function retireBranchRecords(db: Db, branchId: string): { staff: number; packages: number; campaigns: number } {
  return {
    staff: prep(db, "UPDATE staff SET is_active = 0, status = 'removed' WHERE branch_id = ? AND status != 'removed'").run(branchId).changes,
    packages: prep(db, 'UPDATE service_packages SET is_active = 0 WHERE branch_id = ? AND is_active = 1').run(branchId).changes,
    campaigns: prep(db, 'UPDATE campaigns SET is_active = 0 WHERE branch_id = ? AND is_active = 1').run(branchId).changes,
  };
}
