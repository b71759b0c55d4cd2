import { requireWholeBusiness } from '../businesses/handlers.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import type { Db } from '../../core/db.js';
import { forbidden, notFound } from '../../core/errors.js';
import type { UserRow } from '../auth/queries.js';
import type { BusinessAccess } from '../businesses/queries.js';
import { businessDay } from '../../core/day.js';
import * as q from './queries.js';
import type { blockBody } from './schema.js';

export const BLOCKED = 'Bu işletme hesabınızı engellediği için sipariş veya randevu veremezsiniz';

/**
 * The business's customer record of an account, made on its first order or booking. A customer the business
 * blocked is refused here, so every way of ordering or booking refuses them alike.
 */
export function customerFor(db: Db, businessId: string, user: UserRow, id: string, now: string): string {
  const found = q.findAccountCustomer(db, businessId, user.id);
  if (found?.is_blocked) throw forbidden(BLOCKED);
  if (found) return found.id;
  q.insertCustomer(db, { id, businessId, userId: user.id, name: user.name, phone: user.phone, email: user.email, createdAt: now });
  return id;
}

/** A VIP is a regular: three orders or more and at least 1,000 ₺ spent. */
export const isVip = (orders: number, kurus: number) => orders >= 3 && kurus >= 100_000;

const RECENT = 5;

export function list(ctx: AppContext, a: BusinessAccess) {
  const rows = q.listCustomerFigures(ctx.db, a.business.id, a.branchId);
  const recent = new Map<string, { id: string; orderNumber: string; date: string; total: number }[]>();
  for (const o of q.recentOrders(ctx.db, a.business.id, a.branchId, RECENT)) {
    const entry = { id: o.id, orderNumber: o.order_number, date: o.created_at, total: o.total_kurus / 100 };
    const l = recent.get(o.customer_id);
    if (l) l.push(entry);
    else recent.set(o.customer_id, [entry]);
  }
  let vip = 0;
  let orders = 0;
  let kurus = 0;
  const customers = rows.map((r) => {
    const v = isVip(r.orders, r.kurus);
    if (v) vip++;
    orders += r.orders;
    kurus += r.kurus;
    const [y, m, d] = businessDay(new Date(r.created_at)).split('-');
    return {
      _id: r.id,
      userId: r.user_id ?? r.id,
      name: r.name,
      email: r.email ?? undefined,
      phone: r.phone ?? undefined,
      avatar: r.avatar ?? undefined,
      isVip: v,
      joinedAt: `${d}.${m}.${y}`,
      totalOrders: r.orders,
      totalSpent: r.kurus / 100,
      rating: r.rating === null ? undefined : Math.round(r.rating * 10) / 10,
      lastVisit: r.last_visit ?? undefined,
      isBlocked: r.is_blocked === 1,
      recentOrders: recent.get(r.id) ?? [],
    };
  });
  return {
    customers,
    stats: {
      total: customers.length,
      vip,
      totalRevenue: kurus / 100,
      avgOrder: orders ? Math.round(kurus / orders) / 100 : 0,
    },
  };
}

/** Blocks or unblocks a customer of the business. A block holds at every branch: a branch manager may not set it. */
export function setBlocked(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof blockBody>, blocked: boolean) {
  requireWholeBusiness(a);
  const reachable = q.findBlockTarget(ctx.db, a.business.id, body.userId);
  if (reachable.length === 0) throw notFound('Müşteri bulunamadı');
  q.setBlocked(
    ctx.db,
    reachable.map((t) => t.id),
    blocked,
  );
  return { ok: true, userId: body.userId, isBlocked: blocked };
}
