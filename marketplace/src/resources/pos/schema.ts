import { z } from 'zod';

const id = z.string().trim().min(1).max(64);

export const saleBody = z.object({
  businessId: id,
  branchId: id.optional(),
  items: z
    .array(
      z.object({ productId: id, quantity: z.number().int().min(1).max(9999), variantId: z.string().trim().min(1).max(100).optional() }),
    )
    .min(1)
    .max(200),
  paymentMethod: z.enum(['cash', 'online']),
  campaignId: id.optional(),
  couponCode: z.string().max(100).optional(),
});
