import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import { productDbUrlSetting } from '@/lib/env';
import type { CatalogProduct, CatalogRecord, CatalogService, Kind, OptionGroup } from './model';

const q = (businessId: string) => `businessId=${encodeURIComponent(businessId)}`;

const recordUrl = (businessId: string) => `/api/vendor/businesses?${q(businessId)}`;
const sharedUrl = (businessId: string) => `/api/vendor/businesses/shared-catalog?${q(businessId)}`;

function recordFrom(data: unknown): CatalogRecord | null {
  const d = data as { businesses?: unknown } | null;
  const list = Array.isArray(d?.businesses) ? d.businesses : Array.isArray(data) ? data : [];
  return list[0] && typeof list[0] === 'object' ? (list[0] as CatalogRecord) : null;
}

export type SharedCatalog = { defaultServices?: CatalogService[]; defaultProducts?: CatalogProduct[]; version?: string };
const sharedFrom = (data: unknown): SharedCatalog | null => (data && typeof data === 'object' ? (data as SharedCatalog) : null);

/** The business record: the first of `businesses`, or of a bare list; null when there is none. */
export async function fetchCatalogRecord(businessId: string): Promise<CatalogRecord | null> {
  return recordFrom(await getShared(recordUrl(businessId)));
}

/** The shared catalog, or null when the request fails (the record's copy is used then). */
export async function fetchSharedCatalog(businessId: string): Promise<SharedCatalog | null> {
  try {
    return sharedFrom(await getShared(sharedUrl(businessId)));
  } catch {
    return null;
  }
}

/** The record and shared catalog the panel already has (possibly out of date); undefined without a record. */
export function keptCatalog(businessId: string): { record: CatalogRecord | null; shared: SharedCatalog | null } | undefined {
  const record = lastShared(recordUrl(businessId));
  if (record === undefined) return undefined;
  const shared = lastShared(sharedUrl(businessId));
  return { record: recordFrom(record), shared: shared === undefined ? null : sharedFrom(shared) };
}

type Place = { businessId: string; branchId: string | null };

export async function addItem(kind: Kind, place: Place, payload: object): Promise<CatalogService | CatalogProduct> {
  const { data } = await api.post(kind === 'service' ? '/api/vendor/services' : '/api/vendor/products', { ...payload, ...place });
  return kind === 'service' ? data.service : data.product;
}

export async function editItem(kind: Kind, place: Place, id: string, payload: object): Promise<CatalogService | CatalogProduct> {
  const body = kind === 'service' ? { serviceId: id, ...payload, ...place } : { productId: id, ...payload, ...place };
  const { data } = await api.put(kind === 'service' ? '/api/vendor/services' : '/api/vendor/products', body);
  return kind === 'service' ? data.service : data.product;
}

export async function deleteItem(kind: Kind, place: Place, id: string): Promise<void> {
  const branch = place.branchId ? `&branchId=${encodeURIComponent(place.branchId)}` : '';
  await api.delete(`/api/vendor/${kind === 'service' ? 'services' : 'products'}?id=${encodeURIComponent(id)}&${q(place.businessId)}${branch}`);
}

export async function saveModifiers(kind: Kind, place: Place, id: string, optionGroups: OptionGroup[]): Promise<void> {
  await api.patch(`/api/vendor/${kind === 'service' ? 'services' : 'products'}/${encodeURIComponent(id)}/modifiers`, {
    businessId: place.businessId,
    ...(place.branchId ? { branchId: place.branchId } : {}),
    optionGroups,
  });
}

/** Writes the category list whole, naming the version it was read at; answers the new version. */
export async function saveCategories(businessId: string, customCategories: string[], version: string | undefined): Promise<string | undefined> {
  const { data } = await api.put(`/api/vendor/businesses?${q(businessId)}`, { customCategories, ...(version ? { customCategoriesVersion: version } : {}) });
  return typeof data?.customCategoriesVersion === 'string' ? data.customCategoriesVersion : undefined;
}

/**
 * Writes one shared list whole, naming the version it was read at (the server refuses a write from an older one);
 * answers the server's list (or the one sent when the answer has none) and the new version.
 */
export async function writeShared<T extends CatalogService | CatalogProduct>(
  businessId: string,
  kind: Kind,
  list: T[],
  version: string | undefined,
): Promise<{ list: T[]; version?: string }> {
  const key = kind === 'service' ? 'defaultServices' : 'defaultProducts';
  const { data } = await api.put('/api/vendor/businesses/shared-catalog', { businessId, [key]: list, ...(version ? { version } : {}) });
  return { list: Array.isArray(data?.[key]) ? data[key] : list, version: typeof data?.version === 'string' ? data.version : undefined };
}

export async function customizeForBranch(businessId: string, branchId: string, type: Kind, itemId: string, overrides: object): Promise<void> {
  await api.post('/api/vendor/businesses/shared-catalog/customize-for-branch', { businessId, branchId, type, itemId, overrides });
}

/** Uploads a picture of the business; answers its address. */
export async function uploadPicture(businessId: string, file: File): Promise<string> {
  const form = new FormData();
  form.append('folder', `biz_${businessId}/products`);
  form.append('file', file);
  const { data } = await api.post('/api/upload', form);
  if (typeof data?.url !== 'string') throw new Error('no url');
  return data.url;
}

export async function lookUpMarketplace(code: string) {
  const { data } = await api.get(`/api/public/barcode/${encodeURIComponent(code)}`);
  return data as { found?: boolean; product?: { brand?: string; nameTr?: string; nameEn?: string; images?: string[]; category?: string } };
}

/** The public product database, asked directly: no API client, no credentials. */
export async function lookUpProductDb(code: string) {
  const res = await fetch(`${productDbUrlSetting()}/api/v0/product/${encodeURIComponent(code)}.json`, { credentials: 'omit' });
  if (!res.ok) return null;
  const body = (await res.json()) as { status?: number; product?: Record<string, unknown> };
  return body?.status === 1 && body.product ? body.product : null;
}
