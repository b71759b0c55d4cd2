import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import type { Db } from '../../core/db.js';
import { badRequest } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import { listBranches, type BusinessAccess } from '../businesses/queries.js';
import { findProduct, findService, offeredAt } from '../catalog/queries.js';
import { recordUse, redeem, type Redemption } from '../campaigns/handlers.js';
import type { BasketLine } from '../campaigns/rules.js';
import * as orders from '../orders/queries.js';
import * as q from './queries.js';
import type { saleBody } from './schema.js';

export const MSG = {
  unknownItem: 'Sepetteki bir ürün bu şubede satılmıyor',
  unknownVariant: 'Sepetteki bir ürünün seçeneği artık yok',
  variantRequired: 'Sepetteki varyantlı bir ürün için varyant seçilmedi',
  otherBranch: 'Yalnızca kendi şubenizde satış yapabilirsiniz',
} as const;

type Item =
  (NonNullable<ReturnType<typeof findProduct>> & { kind: 'product' }) | (NonNullable<ReturnType<typeof findService>> & { kind: 'service' });

/** The catalog item a sale line names, when it is sold where the sale is made (as the point of sale lists them). */
function sellable(db: Db, businessId: string, branchId: string | null, productId: string): Item | undefined {
  const product = findProduct(db, businessId, productId);
  const item: Item | undefined = product
    ? { ...product, kind: 'product' }
    : (() => {
        const service = findService(db, businessId, productId);
        return service ? { ...service, kind: 'service' as const } : undefined;
      })();
  if (!item) return undefined;
  return offeredAt(db, branchId, item.kind, item) ? item : undefined;
}

/** A counter sale: priced from the catalog, discounted by one coupon, written as a paid, handed-over order. */
export function sell(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof saleBody>) {
  const businessId = a.business.id;
  if (a.branchId && body.branchId && body.branchId !== a.branchId) throw badRequest(MSG.otherBranch);
  const branchId = body.branchId ?? a.branchId ?? null;
  if (branchId && !listBranches(ctx.db, businessId).some((b) => b.id === branchId)) throw badRequest('Şube bu işletmeye ait değil');

  const lines = body.items.map((line) => {
    const item = sellable(ctx.db, businessId, branchId, line.productId);
    if (!item) throw badRequest(MSG.unknownItem);
    let price = item.price;
    let variantName: string | undefined;
    // An item sold in variants has no price of its own (0 in the catalog): a line must name one.
    if (line.variantId === undefined && item.variants.length > 0) throw badRequest(MSG.variantRequired);
    if (line.variantId !== undefined) {
      // Variants are known by their name (the catalog keeps no other key for them).
      const v = item.variants.find((x) => (x as { id?: string }).id === line.variantId || x.name === line.variantId);
      if (!v) throw badRequest(MSG.unknownVariant);
      price = v.price;
      variantName = v.name;
    }
    return {
      kind: item.kind,
      stockKept: item.kind === 'product' && item.stock !== null,
      item: {
        productId: item.id,
        productName: item.name,
        quantity: line.quantity,
        unitPrice: price,
        ...(variantName ? { variantId: line.variantId, variantName } : {}),
      },
    };
  });
  const basket: BasketLine[] = lines.map((l) => ({ kind: l.kind, kurus: Math.round(l.item.unitPrice * 100) * l.item.quantity }));
  const subtotalKurus = basket.reduce((s, l) => s + l.kurus, 0);

  const now = ctx.clock.now();
  const nowIso = now.toISOString();
  const id = newId();
  ctx.db.transaction(() => {
    let coupon: Redemption | null = null;
    if (body.campaignId) {
      coupon = redeem(ctx.db, now, {
        businessId,
        branchId,
        campaignId: body.campaignId,
        couponCode: body.couponCode,
        customerUserId: null,
        lines: basket,
      });
    }
    const discountKurus = coupon?.discountKurus ?? 0;
    orders.insertOrder(ctx.db, {
      id,
      businessId,
      branchId,
      orderNumber: orders.nextOrderNumber(ctx.db, businessId),
      customerId: null,
      customerName: 'Hızlı Satış',
      status: 'delivered',
      items: lines.map((l) => l.item),
      totalKurus: subtotalKurus - discountKurus,
      deliveryType: 'takeaway',
      paymentStatus: 'paid',
      paymentMethod: body.paymentMethod,
      orderSource: 'pos',
      lastConfirmedAt: nowIso,
      createdAt: nowIso,
    });
    const given = discountKurus > 0 ? coupon : null;
    q.setOrderDiscount(ctx.db, id, {
      subtotalKurus,
      discountKurus,
      campaignId: given?.campaign.campaignId ?? null,
      couponCode: given?.campaign.couponCode ?? null,
    });
    if (coupon) recordUse(ctx.db, coupon, id, null, nowIso);
    for (const l of lines) if (l.stockKept) q.takeStock(ctx.db, businessId, l.item.productId, l.item.quantity);
  })();
  const order = orders.findOrder(ctx.db, businessId, id)!;
  ctx.events.toBusiness(businessId, order.branchId ?? null, 'new-order', { businessId, order });
  return { order: { ...order, items: order.items.map((i) => ({ ...i, price: i.unitPrice })) } };
}
