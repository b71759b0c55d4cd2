import { checkOpenQrOrders } from '../../core/open-requests.js';
import { requireCan } from '../../core/permissions.js';
import type { Request, Response } from 'express';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import { digest, newId, newSecret } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import { publicBase } from '../upload/handlers.js';
import { CLOSED_STAGES, PAYABLE_STAGES, canMove, confirmsItems, isAddedLater, matchesKept, totalKurusOf } from './rules.js';
import type { OrderItem } from './queries.js';
import { customerFor } from '../customers/handlers.js';
import { guardCouponTries, recordUse, redeem } from '../campaigns/handlers.js';
import { setOrderDiscount, takeStock } from '../pos/queries.js';
import { priceLines } from './pricing.js';
import { notify } from '../notifications/handlers.js';
import * as q from './queries.js';
import { findTable, occupyTable } from '../qr-menu/queries.js';
import { announceTables } from '../qr-menu/handlers.js';
import type { paymentLinkBody, placeBody, updateBody } from './schema.js';

/** Finished orders the page lists as history; open ones are always all listed, so none is ever out of sight. */
const CLOSED_HISTORY = 2000;

export const list = (ctx: AppContext, a: BusinessAccess, status?: string) => ({
  orders: status ? q.listOrdersIn(ctx.db, a.business.id, a.branchId, status) : q.listWorkOrders(ctx.db, a.business.id, a.branchId, CLOSED_HISTORY),
});

/** A branch manager works only on the orders of their branch. */
function ownOrder(ctx: AppContext, a: BusinessAccess, orderId: string) {
  const row = q.findOrderBranch(ctx.db, a.business.id, orderId);
  if (!row || (a.branchId && row.branch_id !== a.branchId)) throw notFound('Sipariş bulunamadı');
}

export function update(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof updateBody>) {
  ownOrder(ctx, a, body.orderId);
  const before = q.findOrder(ctx.db, a.business.id, body.orderId)!;
  const now = ctx.clock.now().toISOString();
  const moving = body.status !== undefined && body.status !== before.status;
  if (body.status !== undefined && !canMove(before.status, body.status, before.deliveryType)) {
    throw conflict('Sipariş bu aşamaya geçirilemez');
  }
  const stage = body.status ?? before.status;
  if (body.paymentStatus === 'paid') {
    if (before.paymentStatus === 'paid') throw conflict('Sipariş zaten ödenmiş');
    if (!PAYABLE_STAGES.has(stage)) throw conflict('Ödeme yalnızca onaylanmış, hazırlanan, hazır veya yoldaki siparişlerde alınır');
  }
  let items: OrderItem[] | undefined;
  if (body.items !== undefined) {
    if (CLOSED_STAGES.has(before.status)) throw conflict('Teslim edilmiş veya iptal edilmiş siparişin ürünleri değiştirilemez');
    const kept = before.items.filter((i) => !isAddedLater(i, before.lastConfirmedAt));
    if (kept.length === before.items.length) throw conflict('Sonradan eklenen ürün yok');
    // The panel sends what it showed; anything else means the order changed meanwhile (or the list was made up).
    if (!matchesKept(kept, body.items)) throw conflict('Sipariş değişti; listeyi yenileyip tekrar deneyin');
    items = kept;
  }
  q.updateOrder(
    ctx.db,
    a.business.id,
    body.orderId,
    {
      status: body.status,
      paymentStatus: body.paymentStatus,
      paidAt: body.paymentStatus === 'paid' ? now : undefined,
      cancelReason: moving && body.status === 'cancelled' ? body.cancelReason || null : undefined,
      cargoTrackingCode: body.cargoTrackingCode,
      cargoCarrier: body.cargoCarrier,
      // Confirming, or striking the added items, accepts what is on the order now.
      lastConfirmedAt: (moving && confirmsItems(before.status, body.status!)) || items ? now : undefined,
      items,
      totalKurus: items ? totalKurusOf(items) : undefined,
      cancelledAddedNote: items ? body.cancelledAddedNote || null : undefined,
    },
    now,
  );
  const order = q.findOrder(ctx.db, a.business.id, body.orderId)!;
  const businessId = a.business.id;
  if (order.status !== before.status) {
    ctx.events.toBusiness(businessId, order.branchId ?? null, 'order-status', {
      businessId,
      orderId: order._id,
      status: order.status,
      previousStatus: before.status,
    });
  }
  ctx.events.toBusiness(businessId, order.branchId ?? null, 'order-update', { businessId, order });
  return { order };
}

const PAYMENT_LINK_TTL_MS = 24 * 3_600_000;

/** Finds an order the caller may ask a payment link for: the business's staff (branch rules apply) or its customer. */
function payableOrderFor(ctx: AppContext, user: UserRow, orderId: string) {
  const found = q.findOrderAnywhere(ctx.db, orderId);
  if (!found) throw notFound('Sipariş bulunamadı');
  const access = resolveAccess(ctx.db, user, found.order.businessId);
  const staff = !!access && (!access.branchId || access.branchId === found.order.branchId);
  const customer = !!found.customerId && q.customerUserOf(ctx.db, found.customerId) === user.id;
  if (!staff && !customer) throw notFound('Sipariş bulunamadı');
  if (staff && !customer) requireCan(access!, 'daily');
  return found.order;
}

export function paymentLink(ctx: AppContext, req: Request, user: UserRow, body: z.infer<typeof paymentLinkBody>) {
  const order = payableOrderFor(ctx, user, body.orderId);
  if (order.paymentStatus === 'paid') throw conflict('Sipariş zaten ödenmiş');
  if (!PAYABLE_STAGES.has(order.status)) throw conflict('Ödeme yalnızca onaylanmış, hazırlanan, hazır veya yoldaki siparişlerde alınır');
  const secret = newSecret();
  const now = ctx.clock.now();
  const expiresAt = new Date(now.getTime() + PAYMENT_LINK_TTL_MS).toISOString();
  q.insertPaymentLink(ctx.db, {
    tokenHash: digest(secret),
    orderId: order._id,
    createdBy: user.id,
    createdAt: now.toISOString(),
    expiresAt,
  });
  return { paymentLink: `${publicBase(ctx, req)}/pay/${secret}`, expiresAt };
}

const escapeHtml = (t: string) => t.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

// The page is this server's own markup: nothing from outside runs in it, and its one form posts back here.
const PAY_PAGE_CSP = "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

function payPage(res: Response, status: number, title: string, text: string, form?: { action: string; label: string }) {
  res
    .status(status)
    .type('html')
    .set('Cache-Control', 'no-store')
    .set('Content-Security-Policy', PAY_PAGE_CSP)
    .set('Referrer-Policy', 'no-referrer')
    .send(
      `<!doctype html><html lang="tr"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title></head>` +
        `<body style="font-family:sans-serif;max-width:32rem;margin:4rem auto;text-align:center">` +
        `<h1 data-testid="pay-title">${escapeHtml(title)}</h1><p>${escapeHtml(text)}</p>` +
        (form
          ? `<form method="post" action="${escapeHtml(form.action)}"><button type="submit" data-testid="pay-submit" style="font-size:1.1rem;padding:.6rem 1.6rem">${escapeHtml(form.label)}</button></form>`
          : '') +
        `</body></html>`,
    );
}

type LinkState =
  | { kind: 'page'; status: number; title: string; text: string }
  | { kind: 'payable'; order: NonNullable<ReturnType<typeof q.findOrderAnywhere>>['order']; label: string };

/** What a payment link leads to now: a final page (unknown, paid, run out, no longer payable), or an order to pay. */
function linkState(ctx: AppContext, secret: string): LinkState {
  const link = secret.length <= 100 ? q.findPaymentLink(ctx.db, digest(secret)) : undefined;
  if (!link) return { kind: 'page', status: 404, title: 'Ödeme bağlantısı geçersiz', text: 'Bu bağlantı tanınmıyor.' };
  const found = q.findOrderAnywhere(ctx.db, link.order_id);
  if (!found) return { kind: 'page', status: 404, title: 'Ödeme bağlantısı geçersiz', text: 'Sipariş artık yok.' };
  const { order } = found;
  const label = `Sipariş #${order.orderNumber}`;
  if (order.paymentStatus === 'paid') return { kind: 'page', status: 200, title: 'Ödeme alındı', text: `${label} ödendi.` };
  if (link.used_at || link.expires_at <= ctx.clock.now().toISOString())
    return { kind: 'page', status: 410, title: 'Ödeme bağlantısının süresi doldu', text: 'Yeni bir bağlantı isteyin.' };
  if (!PAYABLE_STAGES.has(order.status)) return { kind: 'page', status: 409, title: 'Ödeme alınamıyor', text: `${label} artık ödenemez.` };
  return { kind: 'payable', order, label };
}

/**
 * Opening a payment link only shows the order and its total with a pay button: a link preview or a prefetch
 * (which open links by themselves) must never pay.
 */
export function showPaymentLink(ctx: AppContext, res: Response, secret: string) {
  const state = linkState(ctx, secret);
  if (state.kind === 'page') return payPage(res, state.status, state.title, state.text);
  return payPage(res, 200, 'Ödeme', `${state.label}: ${state.order.total.toFixed(2)} ₺`, {
    action: `/pay/${encodeURIComponent(secret)}`,
    label: 'Öde',
  });
}

/** The pay button of the link's page (this server's stand-in for the card form): pays the order once. */
export function payByLink(ctx: AppContext, res: Response, secret: string) {
  const state = linkState(ctx, secret);
  if (state.kind === 'page') return payPage(res, state.status, state.title, state.text);
  const { order, label } = state;
  const now = ctx.clock.now().toISOString();
  ctx.db.transaction(() => {
    q.payOrder(ctx.db, order._id, 'online', now);
    q.markPaymentLinkUsed(ctx.db, digest(secret), now);
  })();
  const paid = q.findOrder(ctx.db, order.businessId, order._id)!;
  ctx.events.toBusiness(order.businessId, paid.branchId ?? null, 'order-update', { businessId: order.businessId, order: paid });
  return payPage(res, 200, 'Ödeme alındı', `${label} ödendi: ${paid.total.toFixed(2)} ₺`);
}

export const BRANCH_CLOSED = 'Bu şube şu an sipariş almıyor';

/** A customer's order; one that names a coupon counts a wrong code as a typed code check does. */
export function place(ctx: AppContext, user: UserRow, body: z.infer<typeof placeBody>, address: string) {
  return body.campaignId ? guardCouponTries(ctx, user.id, address, () => placeNow(ctx, user, body)) : placeNow(ctx, user, body);
}

function placeNow(ctx: AppContext, user: UserRow, body: z.infer<typeof placeBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  const branches = listBranches(ctx.db, business.id);
  const named = body.branchId ? branches.find((b) => b.id === body.branchId) : undefined;
  if (body.branchId && !named) throw badRequest('Şube bu işletmeye ait değil');
  // A branch the business switched off takes no orders (a table scanned there included); without a branch named,
  // the first one that is on takes it.
  if (named && named.is_active !== 1) throw conflict(BRANCH_CLOSED);
  const open = branches.filter((b) => b.is_active === 1);
  if (!named && branches.length > 0 && open.length === 0) throw conflict(BRANCH_CLOSED);
  const branchId = named?.id ?? open[0]?.id ?? null;
  const qr = body.orderSource === 'qr';
  // A QR order names the table it was scanned at; other orders have none.
  const table = qr && body.tableId ? (branchId ? findTable(ctx.db, branchId, body.tableId) : null) : null;
  if (qr && body.tableId && !table) throw badRequest('Masa bu şubede bulunamadı');
  if (qr) checkOpenQrOrders(ctx.db, business.id, user.id, table?.id ?? null);
  const now = ctx.clock.now().toISOString();
  let seated = false;
  const id = newId();
  ctx.db.transaction(() => {
    // Priced inside the transaction so the stock checked is the stock taken.
    const { items, stock } = priceLines(ctx.db, business.id, branchId, body.items);
    const subtotalKurus = totalKurusOf(items);
    const customerId = customerFor(ctx.db, business.id, user, newId(), now);
    // The shop's lines name no item kind: a coupon counts them all as products.
    const coupon = body.campaignId
      ? redeem(ctx.db, ctx.clock.now(), {
          businessId: business.id,
          branchId,
          campaignId: body.campaignId,
          couponCode: body.couponCode,
          customerUserId: user.id,
          lines: items.map((i) => ({ kind: 'product' as const, kurus: Math.round(i.unitPrice * 100) * i.quantity })),
        })
      : null;
    const discountKurus = coupon?.discountKurus ?? 0;
    const totalKurus = subtotalKurus - discountKurus;
    q.insertOrder(ctx.db, {
      id,
      businessId: business.id,
      branchId,
      orderNumber: q.nextOrderNumber(ctx.db, business.id),
      customerId,
      customerName: user.name,
      status: 'pending',
      items,
      totalKurus,
      deliveryType: body.deliveryType,
      orderSource: body.orderSource,
      tableName: qr ? table?.name || body.tableName || null : null,
      tableId: table?.id ?? null,
      createdAt: now,
    });
    // A guest ordering at a free table takes it.
    if (table && branchId) seated = occupyTable(ctx.db, branchId, table.id, now);
    for (const [productId, quantity] of stock) takeStock(ctx.db, business.id, productId, quantity);
    if (coupon && discountKurus > 0) {
      setOrderDiscount(ctx.db, id, {
        subtotalKurus,
        discountKurus,
        campaignId: coupon.campaign.campaignId,
        couponCode: coupon.campaign.couponCode ?? null,
      });
      recordUse(ctx.db, coupon, id, user.id, now);
    }
  })();
  const order = q.findOrder(ctx.db, business.id, id)!;
  if (seated && branchId) announceTables(ctx, business.id, branchId);
  ctx.events.toBusiness(business.id, order.branchId ?? null, 'new-order', { businessId: business.id, order });
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'order',
    title: 'Yeni sipariş',
    body: `#${order.orderNumber} · ${order.customerName} · ${order.total.toFixed(2)} ₺`,
  });
  return { order };
}
