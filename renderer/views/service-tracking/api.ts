import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import type { ServiceOrder } from './model';

/** One page of jobs: the jobs, the counts by status of the whole filtered list, and the next page's cursor. */
export interface ServicePage {
  orders: ServiceOrder[];
  counts: Record<string, number> | null;
  nextCursor: string | null;
}

/** The list's address: narrowed by status unless the filter is "all", by a search, and after a cursor's page. */
const listUrl = (businessId: string, status: string, more: { q?: string; cursor?: string }) => {
  const params = new URLSearchParams({ businessId });
  if (status !== 'all') params.set('status', status);
  if (more.q) params.set('q', more.q);
  if (more.cursor) params.set('cursor', more.cursor);
  return `/api/vendor/service-orders?${params.toString()}`;
};

// One page per answer object, so an unchanged answer (the same object) gives the same page and the same jobs.
const pages = new WeakMap<object, ServicePage>();
function pageFrom(data: unknown): ServicePage {
  if (!data || typeof data !== 'object') return { orders: [], counts: null, nextCursor: null };
  let page = pages.get(data);
  if (!page) {
    const d = data as { serviceOrders?: unknown; orders?: unknown; counts?: unknown; nextCursor?: unknown };
    const raw: unknown[] = Array.isArray(d.serviceOrders) ? d.serviceOrders : Array.isArray(d.orders) ? d.orders : [];
    page = {
      orders: raw.filter((o: unknown): o is ServiceOrder => !!o && typeof o === 'object'),
      counts: d.counts && typeof d.counts === 'object' && !Array.isArray(d.counts) ? (d.counts as Record<string, number>) : null,
      nextCursor: typeof d.nextCursor === 'string' && d.nextCursor !== '' ? d.nextCursor : null,
    };
    pages.set(data, page);
  }
  return page;
}

/**
 * A page of jobs (member `serviceOrders`, else `orders`), narrowed by status unless the filter is "all" and by a
 * search when one is given; `cursor` asks for the page after the one that answered it.
 */
export async function fetchServiceOrders(businessId: string, status: string, more: { q?: string; cursor?: string } = {}): Promise<ServicePage> {
  const url = listUrl(businessId, status, more);
  // Only a first page is drawn again on a reopen; later pages are not kept, so they never push the record out.
  return pageFrom(more.cursor ? (await api.get(url)).data : await getShared(url));
}

/** The first page the panel already has for this filter and search (possibly out of date), or undefined. */
export function keptServiceOrders(businessId: string, status: string, q = ''): ServicePage | undefined {
  const data = lastShared(listUrl(businessId, status, { q }));
  return data === undefined ? undefined : pageFrom(data);
}

/** The business record with its catalog: the first of `businesses`, else the first element of the answer. */
export async function fetchBusiness(businessId: string): Promise<unknown> {
  const data = await getShared<{ businesses?: unknown[] } | unknown[] | null>(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  if (data && !Array.isArray(data) && Array.isArray(data.businesses)) return data.businesses[0] ?? null;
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
