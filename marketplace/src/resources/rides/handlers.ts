import { checkOpenRides } from '../../core/open-requests.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBusinessesFor, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';
import type * as s from './schema.js';

const STATION = 'taxi_station';
export const TAKEN = 'Bu çağrı artık atanamaz';
const REQUEST_LIFETIME_MS = 15 * 60_000;

/** The taxi stations the caller runs (only the named one when the request names one). */
function stationsOf(ctx: AppContext, user: UserRow, named: BusinessAccess | undefined): string[] {
  const all = named ? [named] : listBusinessesFor(ctx.db, user);
  return all.filter((a) => a.business.business_type === STATION && !a.branchId).map((a) => a.business.id);
}

export function listRequests(ctx: AppContext, user: UserRow, named: BusinessAccess | undefined, status: string) {
  const now = ctx.clock.now().toISOString();
  return { requests: q.listRequests(ctx.db, stationsOf(ctx, user, named), status, now).map((r) => q.toRequest(r, now)) };
}

export function listDrivers(ctx: AppContext, a: BusinessAccess) {
  return {
    profiles: q.listDrivers(ctx.db, a.business.id).map(q.toProfile),
    vehicles: q.listVehicles(ctx.db, a.business.id).map(q.toVehicle),
  };
}

export const VEHICLE_BUSY = 'Araç başka bir yolculukta';

/**
 * Hands a waiting request to one of the station's drivers (and a vehicle of the station): checked and written in one
 * write transaction, and the write only lands while the request still waits, so a request never gets two drivers.
 */
export function assign(ctx: AppContext, a: BusinessAccess, requestId: string, body: z.infer<typeof s.assignBody>) {
  if (a.business.business_type !== STATION || a.branchId) throw badRequest('Yalnızca taksi durakları çağrı atayabilir');
  const now = ctx.clock.now().toISOString();
  const write = ctx.db.transaction(() => {
    const request = q.findRequest(ctx.db, requestId);
    if (!request || (request.station_id !== null && request.station_id !== a.business.id)) throw notFound('Çağrı bulunamadı');
    if (request.status !== 'searching' || request.expires_at <= now) throw conflict(TAKEN);
    const driver = q.findDriver(ctx.db, a.business.id, body.profileId);
    if (!driver) throw badRequest('Sürücü bu durağa ait değil');
    if (body.vehicleId && !q.findVehicle(ctx.db, a.business.id, body.vehicleId)) throw badRequest('Araç bu durağa ait değil');
    if (q.driverBusy(ctx.db, driver.id)) throw conflict('Sürücü başka bir yolculukta');
    if (body.vehicleId && q.vehicleBusy(ctx.db, body.vehicleId)) throw conflict(VEHICLE_BUSY);
    if (!q.assign(ctx.db, { id: requestId, businessId: a.business.id, driverId: driver.id, vehicleId: body.vehicleId ?? null, now }))
      throw conflict(TAKEN);
  });
  try {
    write.immediate();
  } catch (err) {
    if ((err as { code?: string }).code === 'SQLITE_CONSTRAINT_UNIQUE') throw conflict('Sürücü başka bir yolculukta');
    throw err;
  }
  const request = q.toRequest(q.findRequest(ctx.db, requestId)!, now);
  const customer = q.findRequest(ctx.db, requestId)!.customer_id;
  if (customer) ctx.events.toUser(customer, 'ride-update', { request });
  return { request };
}

/** A customer asks for a taxi (from the marketplace's app); the stations that may take it hear of it. */
export function createRequest(ctx: AppContext, user: UserRow, body: z.infer<typeof s.newRequest>) {
  if (body.stationId) {
    const station = findBusiness(ctx.db, body.stationId);
    if (!station || station.business_type !== STATION || station.is_active !== 1) throw notFound('Taksi durağı bulunamadı');
  }
  const now = ctx.clock.now();
  checkOpenRides(ctx.db, user.id, now.toISOString());
  const id = newId();
  const f = body.fareSnapshot;
  q.insertRequest(ctx.db, {
    id,
    customer_id: user.id,
    customer_name: user.name,
    station_id: body.stationId ?? null,
    status: 'searching',
    pickup: JSON.stringify(body.pickup),
    dropoff: JSON.stringify(body.dropoff),
    distance_km: f.distanceKm,
    duration_minutes: f.durationMinutes,
    fare_min_kurus: Math.round(f.estimatedFareMin * 100),
    fare_max_kurus: Math.round(f.estimatedFareMax * 100),
    currency: f.currency,
    business_id: null,
    driver_id: null,
    vehicle_id: null,
    created_at: now.toISOString(),
    expires_at: new Date(now.getTime() + REQUEST_LIFETIME_MS).toISOString(),
    updated_at: now.toISOString(),
  });
  const request = q.toRequest(q.findRequest(ctx.db, id)!, now.toISOString());
  // The station's id travels with the request, as every business event names its business.
  if (body.stationId) ctx.events.toBusiness(body.stationId, null, 'ride-request', { businessId: body.stationId, request });
  return { request };
}
