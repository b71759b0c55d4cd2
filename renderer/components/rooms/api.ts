import api from '@/lib/api';
import { roomFromServer, type Room } from './model';

const q = (businessId: string) => `?businessId=${encodeURIComponent(businessId)}`;

/** An answer outside 2xx counts as a failure even when the client let it through. */
function ok<T extends { status: number }>(res: T): T {
  if (res.status < 200 || res.status >= 300) throw new Error('Kayıt başarısız.');
  return res;
}

export async function fetchRooms(businessId: string): Promise<Room[]> {
  const { data } = ok(await api.get(`/api/vendor/resources${q(businessId)}`));
  return Array.isArray(data?.resources) ? data.resources.map(roomFromServer) : [];
}

/** The saved list as the server keeps it (new rooms carry their ids from then on). */
export async function saveRooms(businessId: string, resources: Room[]): Promise<Room[] | null> {
  const { data } = ok(await api.put(`/api/vendor/resources${q(businessId)}`, { resources }));
  return Array.isArray(data?.resources) ? data.resources.map(roomFromServer) : null;
}

export async function fetchHotelSettings(businessId: string): Promise<unknown> {
  const { data } = ok(await api.get(`/api/vendor/hotel-reservation-settings${q(businessId)}`));
  return data;
}

export async function saveHotelSettings(businessId: string, body: object): Promise<void> {
  ok(await api.patch(`/api/vendor/hotel-reservation-settings${q(businessId)}`, body));
}
