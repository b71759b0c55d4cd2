import api from '@/lib/api';
import type { Booking, JobCategory, ServicePackage } from './packagesModel';

const q = (businessId: string) => `businessId=${encodeURIComponent(businessId)}`;
const listOf = <T>(v: unknown): T[] => (Array.isArray(v) ? (v as T[]) : []);
/** Lists the tab reads on entry: a failure gives an empty list. */
const orEmpty = async <T>(read: () => Promise<T[]>): Promise<T[]> => {
  try {
    return await read();
  } catch {
    return [];
  }
};

export const fetchJobCategories = () => orEmpty(async () => listOf<JobCategory>((await api.get('/api/job-categories')).data?.categories));

export const fetchPackages = (businessId: string) =>
  orEmpty(async () => listOf<ServicePackage>((await api.get(`/api/vendor/business-service-packages?${q(businessId)}`)).data?.packages));

/** The selected business's branches (`id` or `_id`, `name` or "Şube"). */
export const fetchBranches = (businessId: string) =>
  orEmpty(async () => {
    const { data } = await api.get(`/api/vendor/businesses?${q(businessId)}`);
    const list = listOf<Record<string, unknown>>(data?.businesses);
    const biz = list.find((b) => (b.id ?? b._id) === businessId) ?? list[0] ?? data;
    return listOf<Record<string, unknown>>(biz?.branches).map((b) => ({ id: String(b.id ?? b._id ?? ''), name: typeof b.name === 'string' ? b.name : 'Şube' }));
  });

export const fetchStaff = (businessId: string) =>
  orEmpty(async () =>
    listOf<Record<string, unknown>>((await api.get(`/api/vendor/staff?${q(businessId)}`)).data?.staff).map((s) => ({
      id: String(s.id ?? s._id ?? ''),
      name: String(s.name ?? s.fullName ?? s.displayName ?? ''),
    })),
  );

export async function fetchProviderStatus(businessId: string): Promise<string | null> {
  try {
    const { data } = await api.get(`/api/vendor/iyzico-submerchant?${q(businessId)}`);
    return typeof data?.status === 'string' ? data.status : null;
  } catch {
    return null;
  }
}

export async function uploadCover(businessId: string, file: File): Promise<string> {
  const form = new FormData();
  form.append('folder', `biz_${businessId}/service-packages`);
  form.append('file', file);
  const { data } = await api.post('/api/upload', form);
  if (typeof data?.url !== 'string') throw new Error('no url');
  return data.url;
}

export const createPackage = (businessId: string, payload: object) => api.post(`/api/vendor/business-service-packages?${q(businessId)}`, payload);

export const updatePackage = (businessId: string, id: string, payload: object) =>
  api.patch(`/api/vendor/business-service-packages/${encodeURIComponent(id)}?${q(businessId)}`, payload);

export const setPublished = (businessId: string, id: string, isActive: boolean) => updatePackage(businessId, id, { businessId, isActive });

export const deletePackage = (businessId: string, id: string) =>
  api.delete(`/api/vendor/business-service-packages/${encodeURIComponent(id)}?${q(businessId)}`);

export async function fetchBookings(businessId: string, pendingOnly: boolean): Promise<Booking[]> {
  const { data } = await api.get(`/api/vendor/business-service-bookings?${q(businessId)}${pendingOnly ? '&status=pending' : ''}`);
  return listOf<Booking>(data?.bookings);
}

export const actOnBooking = (id: string, body: { action: 'confirm' | 'reject' | 'deliver' | 'complete'; [k: string]: unknown }) =>
  api.patch(`/api/business-service-bookings/${encodeURIComponent(id)}`, body);
