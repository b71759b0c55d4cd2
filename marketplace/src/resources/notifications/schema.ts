import { z } from 'zod';

export const listQuery = z.object({
  limit: z
    .string()
    .regex(/^\d{1,3}$/)
    .transform(Number)
    .pipe(z.number().int().min(1).max(100))
    .optional(),
});

/** Either one notification or all of them. */
export const markBody = z.union([z.object({ markAll: z.literal(true) }), z.object({ notificationId: z.string().min(1).max(64) })]);
