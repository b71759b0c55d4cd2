import { z } from 'zod';

export const APPOINTMENT_STATUSES = ['pending', 'confirmed', 'completed', 'cancelled', 'no_show'] as const;

const day = z.string().regex(/^\d{4}-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])$/);
const clockTime = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/);

export const listQuery = z.object({ businessId: z.string(), date: day.optional() });

export const statusBody = z.object({
  businessId: z.string(),
  appointmentId: z.string().trim().min(1).max(64),
  status: z.enum(APPOINTMENT_STATUSES),
});

/** A booking made by a signed-in customer account. */
export const bookBody = z.object({
  businessId: z.string().trim().min(1).max(64),
  serviceName: z.string().trim().min(1).max(200),
  date: day,
  time: clockTime,
  note: z.string().trim().max(500).optional(),
});
