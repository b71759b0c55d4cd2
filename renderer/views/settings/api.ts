import api from '@/lib/api';
import { readServerTree, type Category } from './categories';
import type { SettingsBusiness } from './model';

const q = encodeURIComponent;

/** The named business: the first of `businesses`, or the first element of a bare list. */
export async function fetchBusiness(businessId: string): Promise<SettingsBusiness | null> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${q(businessId)}`);
  const list = Array.isArray(data?.businesses) ? data.businesses : Array.isArray(data) ? data : [];
  return list[0] && typeof list[0] === 'object' ? list[0] : null;
}

/** The server's category tree; a failure counts as none. */
export async function fetchCategories(): Promise<Category[]> {
  try {
    const { data } = await api.get('/api/categories');
    return readServerTree(data?.categories);
  } catch {
    return [];
  }
}

export async function saveBusiness(businessId: string, body: object): Promise<void> {
  await api.put(`/api/vendor/businesses?businessId=${q(businessId)}`, body);
}

export async function saveBranch(businessId: string, body: { id: string; [member: string]: unknown }): Promise<void> {
  await api.patch(`/api/vendor/businesses/branches?businessId=${q(businessId)}`, body);
}

export async function uploadPicture(file: File, folder: string): Promise<string> {
  const form = new FormData();
  form.append('file', file);
  form.append('folder', folder);
  const { data } = await api.post('/api/upload', form);
  if (typeof data?.url !== 'string' || data.url === '') throw new Error('no url');
  return data.url;
}

export async function fetchReviewPhotos(businessId: string): Promise<unknown> {
  const { data } = await api.get(`/api/vendor/external-reviews/photos?businessId=${q(businessId)}&limit=240`);
  return data?.photos;
}
