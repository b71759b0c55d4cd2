import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

/** Takes sold units off a product that keeps stock; the counter has the goods in hand, so it never goes below 0. */
export const takeStock = (db: Db, businessId: string, productId: string, quantity: number) =>
  prep(db, 'UPDATE products SET stock = MAX(stock - ?, 0) WHERE business_id = ? AND id = ? AND stock IS NOT NULL').run(
    quantity,
    businessId,
    productId,
  );

/** What the order was before its discount, and the coupon that gave it. */
export const setOrderDiscount = (
  db: Db,
  orderId: string,
  d: { subtotalKurus: number; discountKurus: number; campaignId: string | null; couponCode: string | null },
) =>
  prep(db, 'UPDATE orders SET subtotal_kurus = ?, discount_kurus = ?, campaign_id = ?, coupon_code = ? WHERE id = ?').run(
    d.subtotalKurus,
    d.discountKurus,
    d.campaignId,
    d.couponCode,
    orderId,
  );
