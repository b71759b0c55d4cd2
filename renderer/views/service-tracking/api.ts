import api from '@/lib/api';
import type { ServiceOrder } from './model';

/** One page of jobs: the jobs, the counts by status of the whole filtered list, and the next page's cursor. */
export interface ServicePage {
  orders: ServiceOrder[];
  counts: Record<string, number> | null;
  nextCursor: string | null;
}

/**
 * A page of jobs, narrowed by status unless the filter is "all" (member `serviceOrders`, else `orders`), and by a
 * search when one is given; `cursor` asks for the page after the one that answered it.
 */
export async function fetchServiceOrders(businessId: string, status: string, more: { q?: string; cursor?: string } = {}): Promise<ServicePage> {
  const params = new URLSearchParams({ businessId });
  if (status !== 'all') params.set('status', status);
  if (more.q) params.set('q', more.q);
  if (more.cursor) params.set('cursor', more.cursor);
  const { data } = await api.get(`/api/vendor/service-orders?${params.toString()}`);
  const list = Array.isArray(data?.serviceOrders) ? data.serviceOrders : Array.isArray(data?.orders) ? data.orders : [];
  return {
    orders: list.filter((o: unknown): o is ServiceOrder => !!o && typeof o === 'object'),
    counts: data?.counts && typeof data.counts === 'object' ? data.counts : null,
    nextCursor: typeof data?.nextCursor === 'string' && data.nextCursor !== '' ? data.nextCursor : null,
  };
}

/** The business record with its catalog: the first of `businesses`, else the first element of the answer. */
export async function fetchBusiness(businessId: string): Promise<unknown> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  if (Array.isArray(data?.businesses)) return data.businesses[0] ?? null;
  return Array.isArray(data) ? (data[0] ?? null) : null;
}

export interface StatusChange {
  status: string;
  statusNote?: string;
  vendorNote?: string;
  estimatedCompletionDate?: string;
}

export async function changeStatus(businessId: string, orderId: string, change: StatusChange): Promise<void> {
  await api.patch('/api/vendor/service-orders', { businessId, orderId, ...change });
}

export async function createServiceOrder(businessId: string, body: object): Promise<void> {
  await api.post(`/api/vendor/service-orders?businessId=${encodeURIComponent(businessId)}`, body);
}
