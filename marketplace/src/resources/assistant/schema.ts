import { z } from 'zod';

export const assistantBody = z.object({
  businessId: z.string(),
  branchId: z.string().trim().max(64).nullish(),
  message: z.string().trim().min(1).max(1000),
  locale: z.string().trim().max(10).optional(),
});
