import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import type { Dispense, Donation, Fund, SuspendedBusiness } from './model';

const fundPath = (slug: string) => `/api/businesses/${encodeURIComponent(slug)}/suspended-fund`;

const recordUrl = (businessId: string) => `/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`;

function businessFrom(data: unknown): SuspendedBusiness | null {
  const d = data as { businesses?: unknown } | null;
  if (Array.isArray(d?.businesses)) return (d.businesses[0] as SuspendedBusiness | undefined) ?? null;
  return Array.isArray(data) ? ((data[0] as SuspendedBusiness | undefined) ?? null) : null;
}

/** The first of `businesses`, else the first element of the answer, else none. */
export async function fetchBusiness(businessId: string): Promise<SuspendedBusiness | null> {
  return businessFrom(await getShared(recordUrl(businessId)));
}

/** The record the panel already has (possibly out of date), or undefined. */
export function keptBusiness(businessId: string): SuspendedBusiness | null | undefined {
  const data = lastShared(recordUrl(businessId));
  return data === undefined ? undefined : businessFrom(data);
}

export async function fetchFund(slug: string): Promise<Fund> {
  return (await getShared<{ fund: Fund }>(fundPath(slug))).fund;
}

/** The fund the panel already has (possibly out of date), or undefined. */
export const keptFund = (slug: string) => lastShared<{ fund?: Fund }>(fundPath(slug))?.fund;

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
