import { z } from 'zod';
import { lira } from '../../core/money.js';

export const ORDER_STATUSES = [
  'scheduled',
  'pending',
  'confirmed',
  'preparing',
  'ready',
  'delivering',
  'delivered',
  'completed',
  'cancelled',
] as const;
export const DELIVERY_TYPES = ['delivery', 'takeaway', 'cargo', 'pickup_service', 'dine_in'] as const;

const id = z.string().trim().min(1).max(64);

/** The orders page asks for its list; the alerts ask only for those in one stage (the orders still waiting). */
export const listQuery = z.object({ businessId: z.string(), status: z.enum(ORDER_STATUSES).optional() });

const orderItem = z.object({
  productName: z.string().trim().min(1).max(200),
  quantity: z.number().int().min(1).max(999),
  unitPrice: lira(1_000_000),
});

/** A customer's line names the item (by id, or by its exact name) and its choices; the catalog gives the price. */
const placedLine = z
  .object({
    productId: id.optional(),
    productName: z.string().trim().min(1).max(200).optional(),
    variantId: z.string().trim().min(1).max(100).optional(),
    options: z.array(z.string().trim().min(1).max(100)).max(30).optional(),
    quantity: z.number().int().min(1).max(999),
    // The price the customer was shown, to refuse a basket the vendor has re-priced since.
    unitPrice: lira(1_000_000).optional(),
  })
  .refine((l) => l.productId || l.productName, { message: 'Sepetteki bir satır ürün belirtmiyor', params: { clear: true } });

export const updateBody = z
  .object({
    businessId: z.string(),
    orderId: id,
    status: z.enum(ORDER_STATUSES).optional(),
    cancelReason: z.string().trim().max(500).optional(),
    paymentStatus: z.enum(['pending', 'paid', 'refunded', 'failed']).optional(),
    cargoTrackingCode: z.string().trim().max(100).optional(),
    cargoCarrier: z.string().trim().max(100).optional(),
    // Striking the items a table added since the last confirmation: the items that stay, in their order.
    items: z
      .array(orderItem.extend({ addedAt: z.string().max(40).optional() }))
      .max(100)
      .optional(),
    cancelledAddedNote: z.string().trim().max(500).optional(),
  })
  .refine(
    (b) => b.status || b.paymentStatus || b.cargoTrackingCode !== undefined || b.cargoCarrier !== undefined || b.items !== undefined,
    { message: 'no change', path: ['status'] },
  );

export const paymentLinkBody = z.object({ orderId: id });

/** An order placed by a signed-in customer account (the marketplace's shop side). */
export const placeBody = z.object({
  businessId: id,
  branchId: id.optional(),
  items: z.array(placedLine).min(1).max(100),
  deliveryType: z.enum(DELIVERY_TYPES).default('takeaway'),
  orderSource: z.enum(['app', 'qr', 'web']).default('app'),
  tableName: z.string().trim().min(1).max(50).optional(),
  // A QR order names the table it was scanned at; the table must be one of the branch's.
  tableId: z.string().trim().min(1).max(80).optional(),
  campaignId: id.optional(),
  couponCode: z.string().max(100).optional(),
});
