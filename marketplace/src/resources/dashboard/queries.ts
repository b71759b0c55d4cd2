import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export const countPendingPackageBookings = (db: Db, businessId: string) =>
  (prep(db, "SELECT COUNT(*) AS n FROM package_bookings WHERE business_id = ? AND status = 'pending'").get(businessId) as { n: number }).n;

export const countPackageBookingsCompletedBetween = (db: Db, businessId: string, fromIso: string, toIso: string) =>
  (
    prep(
      db,
      "SELECT COUNT(*) AS n FROM package_bookings WHERE business_id = ? AND status = 'completed' AND completed_at >= ? AND completed_at < ?",
    ).get(businessId, fromIso, toIso) as { n: number }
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
