import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

export interface DriverRow {
  id: string;
  business_id: string;
  display_name: string | null;
  account_id: string | null;
  account_name: string | null;
  is_active: number;
}
export interface VehicleRow {
  id: string;
  business_id: string;
  plate: string;
  brand: string | null;
  assigned_driver_id: string | null;
}
export interface RequestRow {
  id: string;
  customer_id: string | null;
  customer_name: string;
  station_id: string | null;
  status: string;
  pickup: string;
  dropoff: string;
  distance_km: number;
  duration_minutes: number;
  fare_min_kurus: number;
  fare_max_kurus: number;
  currency: string;
  business_id: string | null;
  driver_id: string | null;
  vehicle_id: string | null;
  created_at: string;
  expires_at: string;
  assigned_at: string | null;
}

type Place = { address?: string; city?: string; district?: string };

export const toRequest = (r: RequestRow, now: string) => ({
  _id: r.id,
  customerName: r.customer_name,
  // A request nobody took in time has run out, whether or not anyone wrote that down yet.
  status: r.status === 'searching' && r.expires_at <= now ? 'expired' : r.status,
  fareSnapshot: {
    distanceKm: r.distance_km,
    durationMinutes: r.duration_minutes,
    estimatedFareMin: r.fare_min_kurus / 100,
    estimatedFareMax: r.fare_max_kurus / 100,
    currency: r.currency,
  },
  pickup: parseJson<Place>(r.pickup, {}),
  dropoff: parseJson<Place>(r.dropoff, {}),
  businessId: r.business_id ?? undefined,
  driverProfileId: r.driver_id ?? undefined,
  vehicleId: r.vehicle_id ?? undefined,
  createdAt: r.created_at,
  expiresAt: r.expires_at,
  assignedAt: r.assigned_at ?? undefined,
});

export const toProfile = (d: DriverRow) => ({
  _id: d.id,
  displayName: d.display_name ?? undefined,
  userId: d.account_id ? { _id: d.account_id, name: d.account_name ?? undefined } : null,
  isActive: d.is_active === 1,
});

export const toVehicle = (v: VehicleRow) => ({
  _id: v.id,
  plate: v.plate,
  brand: v.brand ?? undefined,
  assignedDriverId: v.assigned_driver_id ?? undefined,
});

export const listDrivers = (db: Db, businessId: string) =>
  prep(db, 'SELECT * FROM ride_drivers WHERE business_id = ? AND is_active = 1 ORDER BY created_at, id').all(businessId) as DriverRow[];
export const listVehicles = (db: Db, businessId: string) =>
  prep(db, 'SELECT * FROM ride_vehicles WHERE business_id = ? ORDER BY plate').all(businessId) as VehicleRow[];
export const findDriver = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT * FROM ride_drivers WHERE business_id = ? AND id = ? AND is_active = 1').get(businessId, id) as DriverRow | undefined;
export const findVehicle = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT * FROM ride_vehicles WHERE business_id = ? AND id = ?').get(businessId, id) as VehicleRow | undefined;
export const findRequest = (db: Db, id: string) => prep(db, 'SELECT * FROM ride_requests WHERE id = ?').get(id) as RequestRow | undefined;

export const driverBusy = (db: Db, driverId: string) =>
  !!prep(db, "SELECT 1 FROM ride_requests WHERE driver_id = ? AND status IN ('accepted', 'driver_arriving', 'in_progress')").get(driverId);

/** Whether a vehicle is out on a ride: one car carries one ride at a time, whoever drives it. */
export const vehicleBusy = (db: Db, vehicleId: string) =>
  !!prep(db, "SELECT 1 FROM ride_requests WHERE vehicle_id = ? AND status IN ('accepted', 'driver_arriving', 'in_progress')").get(
    vehicleId,
  );

/** Requests of a status that the given stations may see (their own, and those asked of every station). */
export function listRequests(db: Db, stationIds: string[], status: string, now: string): RequestRow[] {
  if (stationIds.length === 0) return [];
  const marks = stationIds.map(() => '?').join(', ');
  // A waiting request is listed only while it has not run out; run-out ones are listed as "expired".
  const sql =
    status === 'searching'
      ? `SELECT * FROM ride_requests WHERE status = 'searching' AND expires_at > ? AND (station_id IS NULL OR station_id IN (${marks})) ORDER BY created_at`
      : status === 'expired'
        ? `SELECT * FROM ride_requests WHERE (status = 'expired' OR (status = 'searching' AND expires_at <= ?)) AND (station_id IS NULL OR station_id IN (${marks})) ORDER BY created_at DESC`
        : `SELECT * FROM ride_requests WHERE status = ? AND (business_id IN (${marks}) OR (business_id IS NULL AND (station_id IS NULL OR station_id IN (${marks})))) ORDER BY created_at DESC`;
  const params = status === 'searching' || status === 'expired' ? [now, ...stationIds] : [status, ...stationIds, ...stationIds];
  return db.prepare(sql).all(...params) as RequestRow[];
}

/** Gives a waiting request to a driver only while it still waits; false when someone else took it first. */
export const assign = (db: Db, r: { id: string; businessId: string; driverId: string; vehicleId: string | null; now: string }) =>
  prep(
    db,
    "UPDATE ride_requests SET status = 'accepted', business_id = ?, driver_id = ?, vehicle_id = ?, assigned_at = ?, updated_at = ? WHERE id = ? AND status = 'searching' AND expires_at > ?",
  ).run(r.businessId, r.driverId, r.vehicleId, r.now, r.now, r.id, r.now).changes === 1;

export function insertRequest(db: Db, r: Omit<RequestRow, 'assigned_at'> & { assigned_at?: string | null; updated_at: string }) {
  prep(
    db,
    `INSERT INTO ride_requests (id, customer_id, customer_name, station_id, status, pickup, dropoff, distance_km, duration_minutes, fare_min_kurus,
       fare_max_kurus, currency, business_id, driver_id, vehicle_id, created_at, expires_at, assigned_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    r.id,
    r.customer_id,
    r.customer_name,
    r.station_id,
    r.status,
    r.pickup,
    r.dropoff,
    r.distance_km,
    r.duration_minutes,
    r.fare_min_kurus,
    r.fare_max_kurus,
    r.currency,
    r.business_id,
    r.driver_id,
    r.vehicle_id,
    r.created_at,
    r.expires_at,
    r.assigned_at ?? null,
    r.updated_at,
  );
}

export const insertDriver = (db: Db, d: DriverRow & { created_at: string }) =>
  prep(
    db,
    'INSERT INTO ride_drivers (id, business_id, display_name, account_id, account_name, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)',
  ).run(d.id, d.business_id, d.display_name, d.account_id, d.account_name, d.is_active, d.created_at);

export const insertVehicle = (db: Db, v: VehicleRow & { created_at: string }) =>
  prep(db, 'INSERT INTO ride_vehicles (id, business_id, plate, brand, assigned_driver_id, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
    v.id,
    v.business_id,
    v.plate,
    v.brand,
    v.assigned_driver_id,
    v.created_at,
  );
