import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import type { Customer, Summary } from './model';

type Answer = { customers: Customer[]; stats: Summary | null };
const listUrl = (businessId: string) => `/api/vendor/customers?businessId=${encodeURIComponent(businessId)}`;

// One reading per answer object, so an unchanged answer (the same object) gives the same list.
const readings = new WeakMap<object, Answer>();
function answerFrom(data: unknown): Answer {
  if (!data || typeof data !== 'object') return { customers: [], stats: null };
  let answer = readings.get(data);
  if (!answer) {
    const d = data as { customers?: unknown; stats?: unknown };
    const list: unknown[] = Array.isArray(data) ? data : Array.isArray(d.customers) ? d.customers : [];
    const stats = d.stats && typeof d.stats === 'object' ? (d.stats as Summary) : null;
    answer = { customers: list.filter((c: unknown): c is Customer => !!c && typeof (c as Customer)._id === 'string'), stats };
    readings.set(data, answer);
  }
  return answer;
}

/** The business's customers (member `customers`, or a bare list) and the optional summary. */
export async function fetchCustomers(businessId: string): Promise<Answer> {
  return answerFrom(await getShared(listUrl(businessId)));
}

/** What the panel already has (possibly out of date), or undefined. */
export function keptCustomers(businessId: string): Answer | undefined {
  const data = lastShared(listUrl(businessId));
  return data === undefined ? undefined : answerFrom(data);
}

export async function setBlocked(businessId: string, userId: string, blocked: boolean): Promise<void> {
  await api.patch(`/api/vendor/customers/${blocked ? 'block' : 'unblock'}`, { userId, businessId });
}
