import { z } from 'zod';
import { line, note, picture } from '../../core/text.js';
import { TWO_DECIMALS, wholeKurus } from '../../core/money.js';

export const MODES = ['remote', 'onsite', 'hybrid'] as const;
export const BOOKING_STATUSES = ['pending', 'confirmed', 'rejected', 'cancelled', 'completed'] as const;

const id = z.string().trim().min(1).max(64);
const count = z.number().int().min(0).max(365);

export const vendorQuery = z.object({ businessId: z.string() });
export const itemParams = z.object({ id });

/** A whole package as the form sends it; what it leaves out is cleared on an update. */
export const packageBody = z.object({
  businessId: z.string(),
  category: id,
  categoryName: z.string().trim().max(120).optional(),
  title: z
    .string()
    .trim()
    .max(200)
    .refine((t) => t.length > 0, { message: 'Başlık zorunludur', params: { clear: true } }),
  description: z.string().trim().max(2000).optional(),
  fixedPrice: z
    .number()
    .finite()
    .max(10_000_000)
    .refine((p) => p >= 1, { message: 'Geçerli bir fiyat girin (min. 1 ₺)', params: { clear: true } })
    .refine(wholeKurus, { message: TWO_DECIMALS, params: { clear: true } }),
  isActive: z.boolean().default(true),
  fulfillmentMode: z.enum(MODES),
  image: picture(1000).optional(),
  deliveryDays: count.optional(),
  revisionCount: z.number().int().min(0).max(100).optional(),
  branchId: id.optional(),
  remoteInputHints: z
    .object({ briefPlaceholder: z.string().trim().max(300).optional(), referenceLabel: z.string().trim().max(120).optional() })
    .optional(),
  staffAssignable: z.boolean().default(false),
  assignedStaffIds: z.array(id).max(100).default([]),
});

/** Publishing or withdrawing names nothing else. */
export const toggleBody = z.object({ businessId: z.string(), isActive: z.boolean() }).strict();

export const bookingsQuery = z.object({ businessId: z.string(), status: z.enum(BOOKING_STATUSES).optional() });

/**
 * Links handed to the customer: web addresses only, so nothing else can run when they are opened. One written
 * without a scheme, as people paste them ("drive.google.com/…"), is taken as https.
 */
const link = z
  .string()
  .trim()
  .max(1000)
  .transform((u) => (/^[a-z][a-z0-9+.-]*:/i.test(u) ? u : `https://${u}`))
  .refine(
    (u) => {
      try {
        return ['http:', 'https:'].includes(new URL(u).protocol);
      } catch {
        return false;
      }
    },
    { message: 'Teslim linkleri http veya https adresi olmalı', params: { clear: true } },
  );

export const actionBody = z.discriminatedUnion('action', [
  z.object({ action: z.literal('confirm') }),
  z.object({ action: z.literal('reject'), rejectReason: z.string().trim().max(500).optional() }),
  z.object({
    action: z.literal('deliver'),
    deliverableUrls: z.array(link).max(20).default([]),
    deliveryNote: z.string().trim().max(2000).optional(),
  }),
  z.object({ action: z.literal('complete') }),
]);

/** A signed-in customer books a package. */
export const bookBody = z.object({
  packageId: id,
  brief: note(2000).optional(),
  city: line(80).optional(),
  district: line(80).optional(),
});
