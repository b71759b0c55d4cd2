import api from '@/lib/api';
import type { DriverProfile, RideRequest, Vehicle } from './model';

const list = <T,>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);

export async function fetchWaiting(): Promise<RideRequest[]> {
  const { data } = await api.get('/api/vendor/rides/requests?status=searching');
  return list<RideRequest>(data?.requests);
}

export async function fetchDrivers(businessObjectId: string | null): Promise<{ profiles: DriverProfile[]; vehicles: Vehicle[] }> {
  const query = businessObjectId ? `?businessId=${encodeURIComponent(businessObjectId)}` : '';
  const { data } = await api.get(`/api/vendor/rides/drivers${query}`);
  return { profiles: list<DriverProfile>(data?.profiles), vehicles: list<Vehicle>(data?.vehicles) };
}

export async function assignRide(requestId: string, businessObjectId: string, profileId: string, vehicleId: string | undefined): Promise<void> {
  await api.post(`/api/vendor/rides/${encodeURIComponent(requestId)}/assign`, { businessId: businessObjectId, profileId, ...(vehicleId ? { vehicleId } : {}) });
}
