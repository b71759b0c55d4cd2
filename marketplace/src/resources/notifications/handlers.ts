import type { AppContext } from '../../core/context.js';
import { notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import * as q from './queries.js';

export const list = (ctx: AppContext, user: UserRow, limit = 20) => ({
  notifications: q.listNotifications(ctx.db, user.id, limit),
  unreadCount: q.countUnread(ctx.db, user.id),
});

export function mark(ctx: AppContext, user: UserRow, body: { markAll: true } | { notificationId: string }) {
  if ('markAll' in body) {
    q.markAllRead(ctx.db, user.id);
  } else if (!q.markRead(ctx.db, user.id, body.notificationId)) {
    throw notFound('Bildirim bulunamadı');
  }
  return { ok: true, unreadCount: q.countUnread(ctx.db, user.id) };
}

/** Stores a notification for an account and pushes it to that account's connections. */
export function notify(ctx: AppContext, n: { userId: string; businessId: string | null; type: string; title: string; body: string }) {
  const notification = q.insertNotification(ctx.db, { ...n, id: newId(), createdAt: ctx.clock.now().toISOString() });
  ctx.events.toUser(n.userId, 'notification', { notification });
  return notification;
}
