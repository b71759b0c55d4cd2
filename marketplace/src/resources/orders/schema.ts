import { z } from 'zod';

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

export const listQuery = z.object({ businessId: z.string() });

const orderItem = z.object({
  productName: z.string().trim().min(1).max(200),
  quantity: z.number().int().min(1).max(999),
  unitPrice: z.number().min(0).max(1_000_000),
});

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
  items: z.array(orderItem).min(1).max(100),
  deliveryType: z.enum(DELIVERY_TYPES).default('takeaway'),
  orderSource: z.enum(['app', 'qr', 'web']).default('app'),
  tableName: z.string().trim().min(1).max(50).optional(),
  // A QR order names the table it was scanned at; the table must be one of the branch's.
  tableId: z.string().trim().min(1).max(80).optional(),
  campaignId: id.optional(),
  couponCode: z.string().max(100).optional(),
});
