import { z } from 'zod';
import { line, note } from '../../core/text.js';
import { lira } from '../../core/money.js';

export const DELIVERY_MODES = ['standard', 'pickup_delivery', 'cargo'] as const;
export const UNIT_TYPES = ['piece', 'kg', 'g', 'm', 'cm', 'm2', 'L', 'hour', 'portion', 'box'] as const;
/** Units sold in whole numbers; the others take up to three decimals. */
export const COUNTED_UNITS: readonly string[] = ['piece', 'box', 'portion'];

const MAX_PRICE = 10_000_000;
const id = z.string().trim().min(1).max(64);
const text = (max: number, min = 0) => line(max, min);
const money = lira(MAX_PRICE);
const branchId = z.string().trim().max(64).nullish();

// Pictures are stored addresses: our uploads or plain web addresses, nothing a browser could run.
const picture = z
  .string()
  .trim()
  .max(2000)
  .refine((u) => /^(https?:\/\/|\/?uploads\/)/i.test(u), 'geçersiz resim adresi');

export const variant = z.object({ name: text(100, 1), price: money });

export const optionGroup = z.object({
  id,
  name: text(100),
  type: z.enum(['radio', 'checkbox']),
  required: z.boolean().default(false),
  maxSelections: z.number().int().min(1).max(100).nullish(),
  options: z.array(z.object({ id, name: text(100), priceAdd: money.default(0), isAvailable: z.boolean().default(true) })).max(50),
});
export type OptionGroup = z.infer<typeof optionGroup>;

const modes = z.array(z.enum(DELIVERY_MODES)).max(3);

/** Fields of a service as the forms send them; every one optional so edits and shared entries share it. */
export const serviceFields = z.object({
  name: text(200, 1),
  description: note(2000),
  duration: z
    .number()
    .int()
    .min(0)
    .max(24 * 60)
    .nullish(),
  price: money,
  category: text(100),
  serviceType: modes,
  requiresAppointment: z.boolean(),
  depositAmount: money,
  pricingModel: z.enum(['fixed', 'deposit_then_final']),
  variants: z.array(variant).max(50),
  optionGroups: z.array(optionGroup).max(30),
  images: z.array(picture).max(10),
  image: picture.or(z.literal('')),
  isActive: z.boolean(),
});

export const productFields = z.object({
  name: text(200, 1),
  description: note(2000),
  price: money,
  category: text(100),
  barcode: text(64),
  images: z.array(picture).max(10),
  image: picture.or(z.literal('')),
  deliveryOptions: modes,
  stock: z.number().finite().min(0).max(1e9).nullish(),
  isAvailable: z.boolean(),
  isActive: z.boolean(),
  unitType: z.enum(UNIT_TYPES),
  variants: z.array(variant).max(50),
  optionGroups: z.array(optionGroup).max(30),
});

export type ServiceInput = Partial<z.infer<typeof serviceFields>>;
export type ProductInput = Partial<z.infer<typeof productFields>>;

const placed = { businessId: id, branchId };

export const addService = serviceFields.partial().extend({ ...placed, name: text(200, 1), ortakServiceId: id.optional() });
export const editService = serviceFields.partial().extend({ ...placed, serviceId: id });
export const addProduct = productFields.partial().extend({ ...placed, name: text(200, 1), ortakProductId: id.optional() });
export const editProduct = productFields.partial().extend({ ...placed, productId: id });
export const deleteQuery = z.object({ id, businessId: id, branchId });
export const modifiersBody = z.object({ businessId: id, branchId, optionGroups: z.array(optionGroup).max(30) });
export const itemParams = z.object({ id });

export const businessQuery = z.object({ businessId: id });

// Shared entries carry the client's id; rating figures are the server's and never taken from a write.
const sharedService = serviceFields.partial().extend({ id, name: text(200, 1) });
const sharedProduct = productFields.partial().extend({ id, name: text(200, 1) });
export const sharedCatalogBody = z
  .object({
    businessId: id,
    defaultServices: z.array(sharedService).max(2000).optional(),
    defaultProducts: z.array(sharedProduct).max(2000).optional(),
    /** The version the list was read at; a write made from an older one is refused. */
    version: z.string().trim().max(64).optional(),
  })
  .refine((b) => b.defaultServices || b.defaultProducts, { message: 'defaultServices veya defaultProducts', path: ['defaultServices'] });

export const customizeBody = z.discriminatedUnion('type', [
  z.object({
    type: z.literal('service'),
    businessId: id,
    branchId: id,
    itemId: id,
    overrides: serviceFields.omit({ images: true, image: true, optionGroups: true }).partial().default({}),
  }),
  z.object({
    type: z.literal('product'),
    businessId: id,
    branchId: id,
    itemId: id,
    overrides: productFields.omit({ images: true, image: true, optionGroups: true }).partial().default({}),
  }),
]);

export const barcodeParams = z.object({ code: z.string().regex(/^[0-9A-Za-z-]{1,64}$/) });

export const addFromBranchBody = z.object({ businessId: id, branchId: id, productId: id });
export const addServiceFromBranchBody = z.object({ businessId: id, branchId: id, serviceId: id });
