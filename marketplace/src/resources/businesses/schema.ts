import { z } from 'zod';
import { handleOrLink, line, link, note, picture as storedPicture } from '../../core/text.js';
import { checkDeliveryZones, deliveryZoneFields } from '../delivery-zones/schema.js';

/** `businessId` names the business to answer first; the vendor guard checks it. */
export const businessesQuery = z.object({ businessId: z.string().optional() });
export const businessQuery = z.object({ businessId: z.string() });

const text = line;
const picture = storedPicture(1000);
const time = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/, 'HH:mm');

export const DAYS = ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'] as const;

export const workingHours = z
  .array(
    z.object({
      day: z.enum(DAYS),
      closed: z.boolean(),
      timeRanges: z.array(z.object({ open: time, close: time })).max(12),
    }),
  )
  .max(7)
  .refine((days) => new Set(days.map((d) => d.day)).size === days.length, 'day');

const location = z.object({
  lat: z.number().finite().min(-90).max(90),
  lng: z.number().finite().min(-180).max(180),
});

const features = z.record(z.string().max(40), z.boolean()).refine((f) => Object.keys(f).length <= 60, 'features');

// An e-mail is optional; when given it must look like one.
const email = z.union([z.literal(''), z.string().trim().max(200).email()]);

const profile = {
  name: text(120, 1),
  description: note(2000),
  phone: text(40),
  email,
  whatsapp: text(40),
  address: text(500),
  coverImage: picture,
  logo: picture,
  city: text(80),
  district: text(80),
  location,
  workingHours,
  features,
};

export const businessUpdate = z
  .object({
    ...profile,
    slug: z
      .string()
      .trim()
      .regex(/^[a-z0-9]+(?:-[a-z0-9]+)*$/)
      .max(80),
    website: link(300),
    socialMedia: z.object({ instagram: handleOrLink(200).optional(), facebook: handleOrLink(200).optional() }),
    categoryId: z.string().max(64),
    categoryIds: z.array(z.string().max(64)).max(10),
    primaryCategoryId: z.string().max(64),
    gallery: z.array(picture.refine((u) => u !== '', 'gallery')).max(60),
    customCategories: z.array(text(100, 1)).max(200),
    /** The version the category list was read at; a list made from an older one is refused. */
    customCategoriesVersion: z.string().trim().max(64),
    ...deliveryZoneFields,
  })
  .partial()
  .superRefine(checkDeliveryZones);

/** A table as the panel sends it; the status and time are normalised by the handler. */
const qrTable = z.object({
  id: z.string().trim().min(1).max(80),
  name: line(100).nullish(),
  status: z.string().max(20).nullish(),
  occupiedAt: z.string().max(40).nullish(),
});

/** With `id` an edit of that branch; without, a new branch (then `name` is required). */
export const branchUpdate = z
  .object({
    id: z.string().trim().min(1).max(64).optional(),
    isActive: z.boolean().optional(),
    qrTables: z
      .array(qrTable)
      .max(300)
      .refine((list) => new Set(list.map((t) => t.id)).size === list.length, {
        message: 'Aynı masa kimliği birden fazla kez gönderildi',
        params: { clear: true },
      })
      .optional(),
    qrAutoReleaseMinutes: z.number().int().min(1).max(1440).optional(),
    /** The tables' version the sender last read; a whole-list write made on an older one is refused. */
    qrTablesVersion: z.number().int().min(0).optional(),
  })
  .extend(z.object(profile).partial().shape);

export const paymentQuery = z.object({ businessId: z.string(), branchId: z.string().min(1).max(64).optional() });

export const paymentSettings = z
  .object({
    cash: z.object({ enabled: z.boolean() }).strip(),
    // The provider keeps its own members here; they are stored as they come, within the body limit.
    online: z.object({ enabled: z.boolean() }).passthrough(),
  })
  .strip();

export const paymentUpdate = z.object({
  businessId: z.string(),
  branchId: z.string().min(1).max(64).optional(),
  paymentSettings,
});

export const photosQuery = z.object({ businessId: z.string(), limit: z.coerce.number().int().min(1).max(500).default(240) });

export const modulesBody = z.object({
  modules: z.record(z.string().regex(/^[A-Za-z]{1,32}$/), z.boolean()).refine((m) => Object.keys(m).length <= 40, 'modules'),
});
export const slugParams = z.object({ slug: z.string().min(1).max(80) });
