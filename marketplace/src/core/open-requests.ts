import type { Db } from './db.js';
import { prep } from './db.js';
import { HttpError } from './errors.js';

/**
 * What one customer account may hold open at one business at a time (one ride search at a time anywhere), so a
 * single account cannot take every free slot, table or driver. Past these a request gets 429 with the reason.
 */
export const OPEN_LIMITS = { appointments: 10, packageBookings: 5, qrOrdersPerAccount: 3, qrOrdersPerTable: 5, rides: 1 } as const;

export const OPEN_MSG = {
  appointments: `Bu işletmede aynı anda en fazla ${OPEN_LIMITS.appointments} açık randevunuz olabilir`,
  packageBookings: `Bu işletmede aynı anda en fazla ${OPEN_LIMITS.packageBookings} açık paket talebiniz olabilir`,
  qrOrdersPerAccount: `Bu işletmede aynı anda en fazla ${OPEN_LIMITS.qrOrdersPerAccount} açık masa siparişiniz olabilir`,
  qrOrdersPerTable: 'Bu masada çok fazla açık sipariş var; lütfen görevliye danışın',
  rides: 'Zaten bekleyen bir taksi isteğiniz var',
} as const;

const refuse = (m: string) => new HttpError(429, m);

export function checkOpenAppointments(db: Db, businessId: string, userId: string, today: string) {
  const { n } = prep(
    db,
    `SELECT COUNT(*) AS n FROM appointments a JOIN customers c ON c.id = a.customer_id
      WHERE a.business_id = ? AND c.user_id = ? AND a.status IN ('pending', 'confirmed') AND a.date >= ?`,
  ).get(businessId, userId, today) as { n: number };
  if (n >= OPEN_LIMITS.appointments) throw refuse(OPEN_MSG.appointments);
}

export function checkOpenPackageBookings(db: Db, businessId: string, userId: string) {
  const { n } = prep(
    db,
    `SELECT COUNT(*) AS n FROM package_bookings WHERE business_id = ? AND customer_user_id = ? AND status IN ('pending', 'confirmed')`,
  ).get(businessId, userId) as { n: number };
  if (n >= OPEN_LIMITS.packageBookings) throw refuse(OPEN_MSG.packageBookings);
}

export function checkOpenRides(db: Db, userId: string, now: string) {
  const { n } = prep(db, `SELECT COUNT(*) AS n FROM ride_requests WHERE customer_id = ? AND status = 'searching' AND expires_at > ?`).get(
    userId,
    now,
  ) as { n: number };
  if (n >= OPEN_LIMITS.rides) throw refuse(OPEN_MSG.rides);
}

/** Table orders still open (not delivered, completed or cancelled) by this account at the business, and at the table. */
export function checkOpenQrOrders(db: Db, businessId: string, userId: string, tableId: string | null) {
  const open = `o.business_id = ? AND o.order_source = 'qr' AND o.status NOT IN ('delivered', 'completed', 'cancelled')`;
  const mine = prep(db, `SELECT COUNT(*) AS n FROM orders o JOIN customers c ON c.id = o.customer_id WHERE ${open} AND c.user_id = ?`).get(
    businessId,
    userId,
  ) as { n: number };
  if (mine.n >= OPEN_LIMITS.qrOrdersPerAccount) throw refuse(OPEN_MSG.qrOrdersPerAccount);
  if (!tableId) return;
  const there = prep(db, `SELECT COUNT(*) AS n FROM orders o WHERE ${open} AND o.table_id = ?`).get(businessId, tableId) as { n: number };
  if (there.n >= OPEN_LIMITS.qrOrdersPerTable) throw refuse(OPEN_MSG.qrOrdersPerTable);
}
