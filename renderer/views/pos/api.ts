import api from '@/lib/api';
import { businessFrom, type BusinessRecord, type Coupon, type ReceiptOrder } from './model';

const q = (businessId: string) => `businessId=${encodeURIComponent(businessId)}`;

export async function fetchBusiness(businessId: string): Promise<BusinessRecord | null> {
  const { data } = await api.get(`/api/vendor/businesses?${q(businessId)}`);
  return businessFrom(data, businessId);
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
