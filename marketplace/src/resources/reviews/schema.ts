import { z } from 'zod';
import { note } from '../../core/text.js';

const id = z.string().trim().min(1).max(64);
const link = z.string().trim().max(2000);

export const siteListQuery = z.object({ businessId: id });
/** A customer's review of a business: a whole-star rating and what they have to say. */
export const siteReviewBody = z.object({
  businessId: id,
  rating: z.number().int().min(1).max(5),
  comment: note(2000).default(''),
});
export const siteReplyBody = z.object({ reviewId: id, reply: z.string().trim().min(1, 'empty').max(2000) });
export const savedQuery = z.object({
  businessId: z.string(),
  source: z.enum(['google', 'yandex']),
  limit: z.coerce.number().int().min(1).max(200).default(50),
});
export const scrapeBody = z.object({ googleUrl: link.optional(), yandexUrl: link.optional(), businessId: z.string().optional() });
export const saveBody = z.object({ businessId: z.string(), googleUrl: link.min(1), yandexUrl: link.optional() });
export const catalogQuery = z.object({
  businessId: z.string(),
  limit: z.coerce.number().int().min(1).max(200).default(30),
  reviewType: z.enum(['catalog', 'package']).optional(),
  targetType: z.enum(['product', 'service', 'package']).optional(),
  targetId: id.optional(),
  packageId: id.optional(),
});
export const catalogReplyBody = z.object({
  reviewType: z.enum(['catalog', 'package']).optional(),
  reply: z.string().trim().min(2).max(2000),
});
