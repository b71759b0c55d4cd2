import api from '@/lib/api';
import { readPaymentSettings, type Package, type PaymentSettings, type Subscription } from './model';

const q = encodeURIComponent;

export async function fetchPaymentSettings(businessId: string, branchId: string | null) {
  const { data } = await api.get(`/api/vendor/payment-settings?businessId=${q(businessId)}${branchId ? `&branchId=${q(branchId)}` : ''}`);
  return {
    paymentSettings: readPaymentSettings(data?.paymentSettings),
    status: typeof data?.iyzicoSubMerchantStatus === 'string' ? (data.iyzicoSubMerchantStatus as string) : null,
  };
}

export async function savePaymentSettings(businessId: string, branchId: string | null, paymentSettings: PaymentSettings) {
  await api.put('/api/vendor/payment-settings', { businessId, paymentSettings, ...(branchId ? { branchId } : {}) });
}

export async function fetchSubscription(businessId: string): Promise<Subscription | null> {
  const { data } = await api.get(`/api/vendor/subscription?businessId=${q(businessId)}`);
  return data?.subscription && typeof data.subscription === 'object' ? data.subscription : null;
}

export async function fetchPackages(): Promise<Package[]> {
  const { data } = await api.get('/api/packages');
  return Array.isArray(data?.packages) ? data.packages : [];
}

/** The features of the subject: a branch PATCH with a branch selected, else the business PUT. */
export async function saveFeatures(businessId: string, branchId: string | null, features: Record<string, boolean>) {
  if (branchId) await api.patch(`/api/vendor/businesses/branches?businessId=${q(businessId)}`, { id: branchId, features });
  else await api.put(`/api/vendor/businesses?businessId=${q(businessId)}`, { features });
}
