import { z } from 'zod';
import { line, note } from '../../core/text.js';
import { calendarDay } from '../../core/calendar.js';

export const APPOINTMENT_STATUSES = ['pending', 'confirmed', 'completed', 'cancelled', 'no_show'] as const;

export const day = calendarDay;
export const clockTime = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/);
const id = z.string().trim().min(1).max(64);

export const listQuery = z.object({ businessId: z.string(), date: day.optional() });

export const statusBody = z.object({
  businessId: z.string(),
  appointmentId: id,
  status: z.enum(APPOINTMENT_STATUSES),
});

/** What every booking names, whoever makes it. */
const slot = {
  serviceName: z.string().trim().min(1).max(200),
  date: day,
  time: clockTime,
  note: note(500).optional(),
  staffId: id.optional(),
};

/** A booking made by a signed-in customer account. */
export const bookBody = z.object({ businessId: id, branchId: id.optional(), ...slot });

/** A booking the business enters itself (taken by telephone): created confirmed unless it says pending. */
export const createBody = z.object({
  businessId: z.string(),
  branchId: id.optional(),
  ...slot,
  customerName: line(120, 1),
  phone: z
    .string()
    .trim()
    .max(32)
    .regex(/^[0-9+()\s-]*$/)
    .optional(),
  status: z.enum(['confirmed', 'pending']).default('confirmed'),
});

export const blockedQuery = z.object({ businessId: z.string(), date: day });

/** Times are required unless the whole day is blocked (checked with the order of the two by the handler). */
export const blockBody = z.object({
  businessId: z.string(),
  branchId: id.optional(),
  date: day,
  allDay: z.boolean(),
  startTime: clockTime.nullable().optional(),
  endTime: clockTime.nullable().optional(),
});

export const unblockQuery = z.object({ businessId: z.string(), id });

export const cancelParams = z.object({ id });
