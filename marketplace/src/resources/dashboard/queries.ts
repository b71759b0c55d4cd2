import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

/** With a branch, only that branch's bookings (a branch manager's view). */
export const countPendingPackageBookings = (db: Db, businessId: string, branchId: string | null) =>
  (
    prep(
      db,
      "SELECT COUNT(*) AS n FROM package_bookings WHERE business_id = ? AND status = 'pending' AND (? IS NULL OR branch_id = ?)",
    ).get(businessId, branchId, branchId) as { n: number }
  ).n;

export const countPackageBookingsCompletedBetween = (db: Db, businessId: string, branchId: string | null, fromIso: string, toIso: string) =>
  (
    prep(
      db,
      `SELECT COUNT(*) AS n FROM package_bookings WHERE business_id = ? AND (? IS NULL OR branch_id = ?)
          AND status = 'completed' AND completed_at >= ? AND completed_at < ?`,
    ).get(businessId, branchId, branchId, fromIso, toIso) as { n: number }
  ).n;

export function insertPackageBooking(
  db: Db,
  p: {
    id: string;
    businessId: string;
    customerId: string | null;
    packageName: string;
    status: string;
    createdAt: string;
    completedAt?: string | null;
  },
): void {
  prep(
    db,
    'INSERT INTO package_bookings (id, business_id, customer_id, package_name, status, created_at, completed_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  ).run(p.id, p.businessId, p.customerId, p.packageName, p.status, p.createdAt, p.completedAt ?? null);
}
