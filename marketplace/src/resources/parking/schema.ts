import { z } from 'zod';
import { lira } from '../../core/money.js';

const day = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/)
  .refine((d) => !Number.isNaN(Date.parse(`${d}T00:00:00Z`)) && new Date(`${d}T00:00:00Z`).toISOString().startsWith(d));
const clock = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/);
const id = z.string().trim().min(1).max(64);

export const SLOT_TYPES = ['normal', 'disabled', 'electric', 'accessible', 'ev'] as const;

export const loadQuery = z.object({ businessId: id, date: day.optional() });

export const setupBody = z
  .object({
    businessId: id,
    parkingSlots: z
      .array(
        z.object({
          id: z.string().regex(/^[\w-]{1,64}$/),
          name: z.string().trim().min(1).max(40),
          type: z.enum(SLOT_TYPES).default('normal'),
          status: z.enum(['available', 'occupied', 'reserved', 'blocked']).default('available'),
        }),
      )
      .max(500),
    parkingHourlyRate: lira(100_000),
  })
  .refine((b) => new Set(b.parkingSlots.map((s) => s.id)).size === b.parkingSlots.length, {
    message: 'Aynı park alanı kimliği iki kez var',
    params: { clear: true },
  });

const span = (b: { startTime: string; endTime: string }) => b.endTime > b.startTime;

export const reservationBody = z
  .object({
    businessId: id,
    type: z.literal('reservation'),
    slotId: id,
    slotName: z.string().trim().max(40).optional(),
    customerName: z.string().trim().min(1).max(120),
    customerPhone: z.string().trim().min(1).max(30),
    plateNumber: z.string().trim().max(20).optional().default(''),
    date: day,
    startTime: clock,
    endTime: clock,
  })
  .refine(span, { message: 'Bitiş saati başlangıçtan sonra olmalı', params: { clear: true } });

/** A time the form left unchosen comes as an empty text: the block then has no time, that is, the whole day. */
const blockTime = z.preprocess((v) => (v === '' ? null : v), clock.nullable().optional());

export const blockBody = z
  .object({
    businessId: id,
    type: z.literal('block'),
    date: day,
    startTime: blockTime,
    endTime: blockTime,
    reason: z.string().trim().min(1, 'Sebep gerekli').max(200),
    allSlots: z.boolean(),
    slotId: id.nullable().optional(),
  })
  .refine((b) => (b.startTime == null) === (b.endTime == null), {
    message: 'Başlangıç ve bitiş saatini birlikte seçin',
    params: { clear: true },
  })
  .refine((b) => b.startTime == null || b.endTime! > b.startTime, {
    message: 'Bitiş saati başlangıçtan sonra olmalı',
    params: { clear: true },
  })
  .refine((b) => b.allSlots || !!b.slotId, { message: 'Bloke edilecek alanı seçin', params: { clear: true } });

export const removeQuery = z.object({ businessId: id, id, type: z.enum(['reservation', 'block']) });
