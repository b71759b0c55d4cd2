import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, type BusinessAccess } from '../businesses/queries.js';
import { customerFor } from '../customers/queries.js';
import { notify } from '../notifications/handlers.js';
import * as q from './queries.js';
import type { placeBody, updateBody } from './schema.js';

export const list = (ctx: AppContext, a: BusinessAccess) => ({ orders: q.listOrders(ctx.db, a.business.id, a.branchId, 500) });

/** A branch manager works only on the orders of their branch. */
function ownOrder(ctx: AppContext, a: BusinessAccess, orderId: string) {
  const row = q.findOrderBranch(ctx.db, a.business.id, orderId);
  if (!row || (a.branchId && row.branch_id !== a.branchId)) throw notFound('Sipariş bulunamadı');
}

export function update(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof updateBody>) {
  ownOrder(ctx, a, body.orderId);
  const before = q.findOrder(ctx.db, a.business.id, body.orderId)!;
  const now = ctx.clock.now().toISOString();
  q.updateOrder(
    ctx.db,
    a.business.id,
    body.orderId,
    {
      status: body.status,
      paymentStatus: body.paymentStatus,
      cancelReason: body.status === 'cancelled' ? body.cancelReason || null : undefined,
      cargoTrackingCode: body.cargoTrackingCode,
      cargoCarrier: body.cargoCarrier,
      lastConfirmedAt: body.status === 'confirmed' ? now : undefined,
    },
    now,
  );
  const order = q.findOrder(ctx.db, a.business.id, body.orderId)!;
  const businessId = a.business.id;
  if (order.status !== before.status) {
    ctx.events.toBusiness(businessId, 'order-status', {
      businessId,
      orderId: order._id,
      status: order.status,
      previousStatus: before.status,
    });
  }
  ctx.events.toBusiness(businessId, 'order-update', { businessId, order });
  return { order };
}

export function place(ctx: AppContext, user: UserRow, body: z.infer<typeof placeBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  const branches = listBranches(ctx.db, business.id);
  if (body.branchId && !branches.some((b) => b.id === body.branchId)) throw badRequest('Şube bu işletmeye ait değil');
  const now = ctx.clock.now().toISOString();
  const id = newId();
  const totalKurus = body.items.reduce((s, i) => s + Math.round(i.unitPrice * 100) * i.quantity, 0);
  ctx.db.transaction(() => {
    const customerId = customerFor(ctx.db, business.id, user, newId(), now);
    q.insertOrder(ctx.db, {
      id,
      businessId: business.id,
      branchId: body.branchId ?? branches[0]?.id ?? null,
      orderNumber: q.nextOrderNumber(ctx.db, business.id),
      customerId,
      customerName: user.name,
      status: 'pending',
      items: body.items,
      totalKurus,
      deliveryType: body.deliveryType,
      orderSource: body.orderSource,
      tableName: body.orderSource === 'qr' ? (body.tableName ?? null) : null,
      createdAt: now,
    });
  })();
  const order = q.findOrder(ctx.db, business.id, id)!;
  ctx.events.toBusiness(business.id, 'new-order', { businessId: business.id, order });
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'order',
    title: 'Yeni sipariş',
    body: `#${order.orderNumber} · ${order.customerName} · ${order.total.toFixed(2)} ₺`,
  });
  return { order };
}
