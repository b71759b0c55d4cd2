import api from '@/lib/api';
import { readServerTree, type Category } from './categories';
import type { SettingsBusiness } from './model';
import type { GatherResult, OutsideSource, SavedOutside, SiteReview } from './reviews';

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

/** Site reviews of the business, asked by its database id. */
export async function fetchSiteReviews(businessObjectId: string): Promise<SiteReview[]> {
  const { data } = await api.get(`/api/reviews?businessId=${q(businessObjectId)}`);
  return Array.isArray(data?.reviews) ? data.reviews : [];
}

export async function replySiteReview(reviewId: string, reply: string): Promise<{ reply?: string; replyDate?: string }> {
  const { data } = await api.put('/api/reviews', { reviewId, reply });
  return data?.review ?? {};
}

export async function fetchSavedOutside(businessId: string, source: OutsideSource): Promise<SavedOutside> {
  const { data } = await api.get(`/api/vendor/external-reviews/saved?businessId=${q(businessId)}&source=${source}&limit=50`);
  const meta = data?.[source];
  return { meta: meta && typeof meta === 'object' ? meta : null, reviews: Array.isArray(data?.reviews) ? data.reviews : [] };
}

/** Gathers from the links given; blank links are left out. */
export async function gatherOutside(googleUrl: string, yandexUrl: string): Promise<GatherResult[]> {
  const body: Record<string, string> = {};
  if (googleUrl.trim()) body.googleUrl = googleUrl.trim();
  if (yandexUrl.trim()) body.yandexUrl = yandexUrl.trim();
  const { data } = await api.post('/api/vendor/external-reviews/scrape', body);
  return Array.isArray(data?.results) ? data.results : [];
}

export async function saveOutside(body: { businessId: string; googleUrl: string; yandexUrl?: string }): Promise<void> {
  await api.post('/api/vendor/external-reviews/save', body);
}
