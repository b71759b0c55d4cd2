import api from '@/lib/api';
import { getShared, lastShared } from '@/lib/sharedAnswers';
import { businessFrom, type BusinessRecord, type Coupon, type ReceiptOrder } from './model';

const q = (businessId: string) => `businessId=${encodeURIComponent(businessId)}`;

const recordUrl = (businessId: string) => `/api/vendor/businesses?${q(businessId)}`;

export async function fetchBusiness(businessId: string): Promise<BusinessRecord | null> {
  return businessFrom(await getShared(recordUrl(businessId)), businessId);
}

/** The record the panel already has (possibly out of date), or undefined. */
export function keptBusiness(businessId: string): BusinessRecord | null | undefined {
  const data = lastShared(recordUrl(businessId));
  return data === undefined ? undefined : businessFrom(data, businessId);
}

export async function fetchCoupons(businessId: string): Promise<Coupon[]> {
  const { data } = await api.get(`/api/coupons?${q(businessId)}`);
  return Array.isArray(data?.coupons) ? data.coupons : [];
}

export async function checkCoupon(businessId: string, branchId: string | null, code: string): Promise<Coupon> {
  const { data } = await api.post('/api/coupons', { businessId, branchId, code });
  if (!data?.coupon || typeof data.coupon.campaignId !== 'string') throw new Error('no coupon');
  return data.coupon as Coupon;
}

export async function completeSale(body: object): Promise<ReceiptOrder | null> {
  const { data } = await api.post('/api/vendor/pos', body);
  return data?.order && typeof data.order === 'object' ? (data.order as ReceiptOrder) : null;
}
