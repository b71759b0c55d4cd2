import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

interface NotificationRow {
  id: string;
  user_id: string;
  business_id: string | null;
  type: string;
  title: string;
  body: string;
  is_read: number;
  created_at: string;
}

export const toNotification = (n: NotificationRow) => ({
  _id: n.id,
  type: n.type,
  title: n.title,
  body: n.body,
  isRead: n.is_read === 1,
  businessId: n.business_id,
  createdAt: n.created_at,
});

export const listNotifications = (db: Db, userId: string, limit: number) =>
  (
    prep(db, 'SELECT * FROM notifications WHERE user_id = ? ORDER BY created_at DESC, id DESC LIMIT ?').all(
      userId,
      limit,
    ) as NotificationRow[]
  ).map(toNotification);

export const countUnread = (db: Db, userId: string) =>
  (prep(db, 'SELECT COUNT(*) AS n FROM notifications WHERE user_id = ? AND is_read = 0').get(userId) as { n: number }).n;

/** Only the owner's own notification; false when there is no such one. */
export const markRead = (db: Db, userId: string, id: string) =>
  prep(db, 'UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?').run(id, userId).changes === 1;

export const markAllRead = (db: Db, userId: string) =>
  prep(db, 'UPDATE notifications SET is_read = 1 WHERE user_id = ? AND is_read = 0').run(userId).changes;

export function insertNotification(
  db: Db,
  n: {
    id: string;
    userId: string;
    businessId: string | null;
    type: string;
    title: string;
    body: string;
    isRead?: boolean;
    createdAt: string;
  },
) {
  prep(
    db,
    'INSERT INTO notifications (id, user_id, business_id, type, title, body, is_read, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)',
  ).run(n.id, n.userId, n.businessId, n.type, n.title, n.body, n.isRead ? 1 : 0, n.createdAt);
  return toNotification(prep(db, 'SELECT * FROM notifications WHERE id = ?').get(n.id) as NotificationRow);
}
