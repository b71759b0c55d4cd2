import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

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
  },
): void {
  prep(db, 'INSERT INTO staff (id, business_id, branch_id, name, title, phone, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, 1, ?)').run(
    s.id,
    s.businessId,
    s.branchId,
    s.name,
    s.title,
    s.phone,
    s.createdAt,
  );
}

export const staffIdsOf = (db: Db, businessId: string) =>
  (prep(db, 'SELECT id FROM staff WHERE business_id = ? ORDER BY created_at, name').all(businessId) as { id: string }[]).map((r) => r.id);
