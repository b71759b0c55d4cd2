import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export function insertService(
  db: Db,
  s: { id: string; businessId: string; name: string; duration: number; price: number; createdAt: string },
): void {
  prep(db, 'INSERT INTO services (id, business_id, name, duration, price, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
    s.id,
    s.businessId,
    s.name,
    s.duration,
    s.price,
    s.createdAt,
  );
}

export const servicesOf = (db: Db, businessId: string) =>
  prep(db, 'SELECT name, duration, price FROM services WHERE business_id = ? ORDER BY created_at, name').all(businessId) as {
    name: string;
    duration: number;
    price: number;
  }[];
