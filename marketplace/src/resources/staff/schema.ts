import { z } from 'zod';

export const listQuery = z.object({ businessId: z.string() });
export const memberParams = z.object({ id: z.string().trim().min(1).max(64) });
export const switchBody = z.object({ isActive: z.boolean() });
export const appointmentsQuery = z.object({
  businessId: z.string(),
  period: z.enum(['all', 'upcoming', 'past']).default('all'),
  limit: z.coerce.number().int().min(1).max(500).default(200),
});
