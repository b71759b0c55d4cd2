import { z } from 'zod';
import { note } from '../../core/text.js';

const id = z.string().trim().min(1).max(80);

export const slugParams = z.object({ slug: z.string().min(1).max(80) });

export const historyQuery = z.object({
  page: z.coerce.number().int().min(1).max(10_000).default(1),
  type: z.enum(['all', 'donations', 'dispenses']).default('all'),
});

const line = z.object({ productId: id, quantity: z.number().int().min(1).max(10_000) });

export const dispenseBody = z.object({
  items: z
    .array(line)
    .max(100)
    .refine((a) => a.length > 0, { message: 'En az bir ürün için miktar girin.', params: { clear: true } }),
  note: note(500).refine((n) => n.length > 0, { message: 'Not zorunludur.', params: { clear: true } }),
  photoUrl: z
    .string()
    .trim()
    .max(1000)
    .refine((u) => u === '' || /^https?:\/\/\S+$/i.test(u), { message: 'Fotoğraf adresi http(s) ile başlamalı', params: { clear: true } })
    .optional(),
});

export const donateBody = z.object({
  items: z
    .array(z.object({ productId: id, quantity: z.number().int().min(1).max(100) }))
    .min(1)
    .max(20),
  donorName: z.string().trim().max(80).optional(),
  anonymous: z.boolean().optional(),
});

/** Only the flag is taken from each product; the rest of what the panel sends back is ignored. */
const flaggedProduct = z.object({ id, suspendable: z.boolean() });

export const businessUpdateBody = z
  .object({
    businessId: z.string().optional(),
    features: z.record(z.string().max(40), z.boolean()).refine((f) => Object.keys(f).length <= 60, 'features'),
    defaultProducts: z.array(flaggedProduct).max(5000),
    products: z.array(flaggedProduct).max(5000),
  })
  .partial()
  .refine((b) => b.features !== undefined || b.defaultProducts !== undefined || b.products !== undefined, {
    message: 'Eksik veya geçersiz alan: gövde',
    params: { clear: true },
  });
