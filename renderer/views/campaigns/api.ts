import api from '@/lib/api';
import type { Campaign } from './model';

export async function fetchCampaigns(businessId: string): Promise<Campaign[]> {
  const { data } = await api.get(`/api/vendor/campaigns?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data?.campaigns) ? data.campaigns : [];
  return list.filter((c: unknown): c is Campaign => !!c && typeof (c as Campaign).campaignId === 'string');
}

export async function createCampaign(body: object): Promise<void> {
  await api.post('/api/vendor/campaigns', body);
}

export async function updateCampaign(campaignId: string, body: object): Promise<void> {
  await api.put(`/api/vendor/campaigns?id=${encodeURIComponent(campaignId)}`, body);
}

export async function deleteCampaign(campaignId: string): Promise<void> {
  await api.delete(`/api/vendor/campaigns?id=${encodeURIComponent(campaignId)}`);
}
