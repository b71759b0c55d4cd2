import { z } from 'zod';
import { line } from '../../core/text.js';
import { lira } from '../../core/money.js';

export const RIDE_STATUSES = ['searching', 'accepted', 'driver_arriving', 'in_progress', 'completed', 'cancelled', 'expired'] as const;
const id = z.string().trim().min(1).max(64);

export const requestsQuery = z.object({ status: z.enum(RIDE_STATUSES).default('searching'), businessId: id.optional() });
export const driversQuery = z.object({ businessId: id });
export const rideParams = z.object({ id });
export const assignBody = z.object({ businessId: id, profileId: id, vehicleId: id.optional() });

const place = z.object({
  address: line(200).optional(),
  city: line(60).optional(),
  district: line(60).optional(),
});
export const newRequest = z.object({
  stationId: id.optional(),
  pickup: place,
  dropoff: place,
  fareSnapshot: z
    .object({
      distanceKm: z.number().finite().min(0).max(2000),
      durationMinutes: z.number().int().min(0).max(3000),
      estimatedFareMin: lira(1_000_000),
      estimatedFareMax: lira(1_000_000),
      currency: z.literal('TRY').default('TRY'),
    })
    .refine((f) => f.estimatedFareMax >= f.estimatedFareMin, {
      message: 'En yüksek ücret en düşükten küçük olamaz',
      params: { clear: true },
    }),
});
