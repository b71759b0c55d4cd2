import api from '@/lib/api';
import type { Dispense, Donation, Fund, SuspendedBusiness } from './model';

const fundPath = (slug: string) => `/api/businesses/${encodeURIComponent(slug)}/suspended-fund`;

/** The first of `businesses`, else the first element of the answer, else none. */
export async function fetchBusiness(businessId: string): Promise<SuspendedBusiness | null> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  if (Array.isArray(data?.businesses)) return data.businesses[0] ?? null;
  return Array.isArray(data) ? (data[0] ?? null) : null;
}

export async function fetchFund(slug: string): Promise<Fund> {
  const { data } = await api.get(fundPath(slug));
  return data.fund;
}

export async function fetchHistory(slug: string, page: number): Promise<{ donations: Donation[]; dispenses: Dispense[]; hasMore: boolean }> {
  const { data } = await api.get(`${fundPath(slug)}/history?page=${page}&type=all`);
  return {
    donations: Array.isArray(data?.donations) ? data.donations : [],
    dispenses: Array.isArray(data?.dispenses) ? data.dispenses : [],
    hasMore: data?.hasMore === true,
  };
}

/**
 * The page's business writes. The business id rides along so that an account with several businesses writes
 * to the one selected.
 */
export async function updateBusiness(businessId: string, body: Record<string, unknown>): Promise<void> {
  await api.put('/api/vendor/businesses/update', { businessId, ...body });
}

export async function dispense(slug: string, body: { items: { productId: string; quantity: number }[]; note: string; photoUrl?: string }) {
  await api.post(`${fundPath(slug)}/dispense`, body);
}
