import api from '@/lib/api';
import type { ServiceOrder } from './model';

/** The jobs, narrowed by status unless the filter is "all" (member `serviceOrders`, else `orders`). */
export async function fetchServiceOrders(businessId: string, status: string): Promise<ServiceOrder[]> {
  const query = `businessId=${encodeURIComponent(businessId)}${status === 'all' ? '' : `&status=${encodeURIComponent(status)}`}`;
  const { data } = await api.get(`/api/vendor/service-orders?${query}`);
  const list = Array.isArray(data?.serviceOrders) ? data.serviceOrders : Array.isArray(data?.orders) ? data.orders : [];
  return list.filter((o: unknown): o is ServiceOrder => !!o && typeof o === 'object');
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
