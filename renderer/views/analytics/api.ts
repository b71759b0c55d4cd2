import api from '@/lib/api';
import type { Analytics } from './model';

export async function fetchAnalytics(businessId: string, query: Record<string, string>): Promise<Analytics> {
  const params = new URLSearchParams({ businessId, ...query });
  const { data } = await api.get(`/api/vendor/analytics?${params}`);
  if (!data || typeof data !== 'object' || !data.summary) throw new Error('invalid analytics answer');
  return data as Analytics;
}
