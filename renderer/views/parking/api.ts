import api from '@/lib/api';
import type { BlockedTime, ParkingSlot, Reservation } from './model';

const list = <T,>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);

export interface ParkingData {
  slots: ParkingSlot[];
  reservations: Reservation[];
  blockedTimes: BlockedTime[];
}

export async function fetchParking(businessId: string, date?: string): Promise<ParkingData> {
  const day = date ? `&date=${encodeURIComponent(date)}` : '';
  const { data } = await api.get(`/api/vendor/parking?businessId=${encodeURIComponent(businessId)}${day}`);
  return {
    slots: list<ParkingSlot>(data?.parkingSlots ?? data?.slots),
    reservations: list<Reservation>(data?.reservations),
    blockedTimes: list<BlockedTime>(data?.blockedTimes),
  };
}

export async function setupParking(businessId: string, parkingSlots: ParkingSlot[], parkingHourlyRate: number): Promise<ParkingSlot[]> {
  const { data } = await api.patch(`/api/vendor/parking?businessId=${encodeURIComponent(businessId)}`, { businessId, parkingSlots, parkingHourlyRate });
  return Array.isArray(data?.parkingSlots) ? data.parkingSlots : parkingSlots;
}

export async function addReservation(businessId: string, body: object): Promise<void> {
  await api.post(`/api/vendor/parking?businessId=${encodeURIComponent(businessId)}`, body);
}

export async function addBlock(body: object): Promise<void> {
  await api.post('/api/vendor/parking', body);
}

export async function removeEntry(businessId: string, id: string, type: 'reservation' | 'block'): Promise<void> {
  await api.delete(`/api/vendor/parking?id=${encodeURIComponent(id)}&type=${type}&businessId=${encodeURIComponent(businessId)}`);
}
