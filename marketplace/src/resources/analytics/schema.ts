import { z } from 'zod';
import { PERIODS } from './period.js';

/** A calendar day that exists ("2026-02-30" does not). */
const day = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/)
  .refine((d) => {
    const ms = Date.parse(`${d}T00:00:00Z`);
    return Number.isFinite(ms) && new Date(ms).toISOString().slice(0, 10) === d;
  }, 'no such day');

export const analyticsQuery = z.object({
  businessId: z.string(),
  period: z.enum(PERIODS).default('monthly'),
  startDate: day.optional(),
  endDate: day.optional(),
});
