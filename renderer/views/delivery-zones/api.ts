import api from '@/lib/api';
import type { FeatureCollection } from './model';
import { saveBody, type Prices } from './model';

/** The business record: the first of `businesses`, else the first element of the answer. */
export async function fetchBusiness(businessId: string): Promise<Record<string, unknown> | null> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  const first = Array.isArray(data?.businesses) ? data.businesses[0] : Array.isArray(data) ? data[0] : null;
  return first && typeof first === 'object' ? first : null;
}

export async function fetchBoundaries(slug: string): Promise<{ districts: FeatureCollection | null; neighborhoods: FeatureCollection | null }> {
  const { data } = await api.get(`/api/geo/boundaries?city=${encodeURIComponent(slug)}`);
  return { districts: data?.districts ?? null, neighborhoods: data?.neighborhoods ?? null };
}

export async function saveDeliveryZones(businessId: string, selected: string[], prices: Prices): Promise<void> {
  await api.put(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`, saveBody(selected, prices));
}
