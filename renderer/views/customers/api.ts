import api from '@/lib/api';
import type { Customer, Summary } from './model';

/** The business's customers (member `customers`, or a bare list) and the optional summary. */
export async function fetchCustomers(businessId: string): Promise<{ customers: Customer[]; stats: Summary | null }> {
  const { data } = await api.get(`/api/vendor/customers?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data) ? data : Array.isArray(data?.customers) ? data.customers : [];
  const stats = data && typeof data === 'object' && data.stats && typeof data.stats === 'object' ? (data.stats as Summary) : null;
  return { customers: list.filter((c: unknown): c is Customer => !!c && typeof (c as Customer)._id === 'string'), stats };
}

export async function setBlocked(businessId: string, userId: string, blocked: boolean): Promise<void> {
  await api.patch(`/api/vendor/customers/${blocked ? 'block' : 'unblock'}`, { userId, businessId });
}
