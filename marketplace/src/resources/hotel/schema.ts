import { z } from 'zod';
import { picture } from '../../core/text.js';
import { lira } from '../../core/money.js';

export const ROOM_TYPES = ['single', 'double', 'suite', 'family', 'dorm'] as const;
export const ROOM_STATUSES = ['available', 'maintenance', 'inactive'] as const;
export const BED_TYPES = ['king', 'queen', 'double', 'twin', 'single', 'bunk', 'sofa_bed'] as const;
export const CANCELLATION_POLICIES = ['free', 'partial', 'non_refundable'] as const;
export const HOTEL_FACILITY_IDS = [
  'free_parking',
  'paid_parking',
  'airport_shuttle',
  'ev_charging',
  'breakfast_included',
  'breakfast_optional',
  'restaurant',
  'bar',
  'swimming_pool',
  'fitness',
  'spa',
  'sauna',
  'free_wifi',
  'front_desk_24h',
  'concierge',
  'laundry',
  'business_center',
  'bicycle_rental',
  'atm',
  'elevator',
  'pet_friendly',
  'accessible',
] as const;

const day = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/)
  .refine((d) => !Number.isNaN(Date.parse(`${d}T00:00:00Z`)) && new Date(`${d}T00:00:00Z`).toISOString().startsWith(d));
const clock = z.string().regex(/^([01]\d|2[0-3]):[0-5]\d$/);

export const slugParams = z.object({ slug: z.string().min(1).max(120) });
export const stayParams = slugParams.extend({ id: z.string().min(1).max(64) });
export const staysQuery = z.object({ status: z.string().max(20).optional() });

export const newStay = z
  .object({
    roomId: z.string().trim().min(1).max(64),
    guestName: z.string().trim().min(1).max(120),
    guestPhone: z.string().trim().max(30).optional().default(''),
    checkInDate: day,
    checkOutDate: day,
    notes: z.string().max(1000).optional().default(''),
  })
  .refine((b) => b.checkOutDate > b.checkInDate, { message: 'Çıkış tarihi giriş tarihinden sonra olmalı', params: { clear: true } });

export const closeFolio = z.object({ paymentMethod: z.enum(['cash', 'card']) });

export const chargeBody = z.object({
  items: z
    .array(
      z.object({ productName: z.string().trim().min(1).max(120), quantity: z.number().int().min(1).max(100), unitPrice: lira(100_000) }),
    )
    .min(1)
    .max(50),
});

export const businessQuery = z.object({ businessId: z.string().min(1).max(64) });

const opt = <T extends z.ZodTypeAny>(t: T) => t.optional().nullable();
export const room = z
  .object({
    id: z.string().max(64).optional().default(''),
    name: z.string().trim().min(1).max(80),
    type: z.enum(ROOM_TYPES).default('double'),
    capacity: z.number().int().min(1).max(100).default(2),
    pricePerUnit: lira(1_000_000).default(0),
    image: picture(2000).optional().default(''),
    images: z.array(picture(2000)).max(10).default([]),
    amenities: z.array(z.string().max(60)).max(30).default([]),
    status: z.enum(ROOM_STATUSES).default('available'),
    addons: z.array(z.unknown()).max(50).default([]),
    areaM2: opt(z.number().min(1).max(10_000)),
    bedType: opt(z.enum(BED_TYPES)),
    description: z.string().max(2000).optional().default(''),
    cancellationPolicy: opt(z.enum(CANCELLATION_POLICIES)),
    smokingAllowed: z.boolean().default(false),
    floorNumber: opt(z.number().int().min(-10).max(300)),
  })
  .passthrough();

export const roomsBody = z.object({ resources: z.array(room).max(300) }).refine(
  (b) => {
    const ids = b.resources.map((r) => r.id).filter((id) => id !== '');
    return new Set(ids).size === ids.length;
  },
  { message: 'Aynı oda kimliği listede iki kez var', params: { clear: true } },
);

export const settingsBody = z
  .object({
    reservationDepositAmount: lira(1_000_000),
    reservationDepositPercent: z.number().int().min(0).max(100),
    checkInTime: clock,
    checkOutTime: clock,
    facilities: z.array(z.enum(HOTEL_FACILITY_IDS)).max(HOTEL_FACILITY_IDS.length),
  })
  .refine((b) => b.reservationDepositAmount === 0 || b.reservationDepositPercent === 0, {
    message: 'Kapora tutarı ve yüzdesi birlikte verilemez',
    params: { clear: true },
  });
