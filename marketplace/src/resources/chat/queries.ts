import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export const findConversation = (db: Db, id: string) =>
  prep(db, 'SELECT id, business_id, customer_user_id FROM conversations WHERE id = ?').get(id) as
    { id: string; business_id: string; customer_user_id: string } | undefined;

export const insertConversation = (db: Db, c: { id: string; businessId: string; customerUserId: string; createdAt: string }) =>
  prep(db, 'INSERT INTO conversations (id, business_id, customer_user_id, created_at) VALUES (?, ?, ?, ?)').run(
    c.id,
    c.businessId,
    c.customerUserId,
    c.createdAt,
  );
