import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import type { ServiceOrder } from './model';

/** The jobs, narrowed by status unless the filter is "all" (member `serviceOrders`, else `orders`). */
const listUrl = (businessId: string, status: string) =>
  `/api/vendor/service-orders?businessId=${encodeURIComponent(businessId)}${status === 'all' ? '' : `&status=${encodeURIComponent(status)}`}`;

// One list per answer object, so an unchanged answer (the same object) gives the same list.
const lists = new WeakMap<object, ServiceOrder[]>();
function listFrom(data: unknown): ServiceOrder[] {
  if (!data || typeof data !== 'object') return [];
  let list = lists.get(data);
  if (!list) {
    const d = data as { serviceOrders?: unknown; orders?: unknown };
    const raw: unknown[] = Array.isArray(d.serviceOrders) ? d.serviceOrders : Array.isArray(d.orders) ? d.orders : [];
    list = raw.filter((o: unknown): o is ServiceOrder => !!o && typeof o === 'object');
    lists.set(data, list);
  }
  return list;
}

export async function fetchServiceOrders(businessId: string, status: string): Promise<ServiceOrder[]> {
  return listFrom(await getShared(listUrl(businessId, status)));
}

/** The list the panel already has for this filter (possibly out of date), or undefined. */
export function keptServiceOrders(businessId: string, status: string): ServiceOrder[] | undefined {
  const data = lastShared(listUrl(businessId, status));
  return data === undefined ? undefined : listFrom(data);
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
