import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';
import type { UserRow } from '../auth/queries.js';

/** The business's customer record of an account, made on its first order or booking. */
export function customerFor(db: Db, businessId: string, user: UserRow, id: string, now: string): string {
  const found = prep(db, 'SELECT id FROM customers WHERE business_id = ? AND user_id = ?').get(businessId, user.id) as
    { id: string } | undefined;
  if (found) return found.id;
  insertCustomer(db, { id, businessId, userId: user.id, name: user.name, phone: user.phone, email: user.email, createdAt: now });
  return id;
}

export function insertCustomer(
  db: Db,
  c: { id: string; businessId: string; userId: string | null; name: string; phone: string | null; email: string | null; createdAt: string },
): void {
  prep(db, 'INSERT INTO customers (id, business_id, user_id, name, phone, email, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)').run(
    c.id,
    c.businessId,
    c.userId,
    c.name,
    c.phone,
    c.email,
    c.createdAt,
  );
}

export const countCustomers = (db: Db, businessId: string) =>
  (prep(db, 'SELECT COUNT(*) AS n FROM customers WHERE business_id = ?').get(businessId) as { n: number }).n;
