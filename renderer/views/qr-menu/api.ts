import api from '@/lib/api';
import { entityKey } from '@/store/keys';
import type { QrBusiness, QrOrder, QrTable } from './model';

/** The business: the entry of `businesses` whose id is the business id, else the first, else none. */
export async function fetchBusiness(businessId: string): Promise<QrBusiness | null> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  const list: QrBusiness[] = Array.isArray(data?.businesses) ? data.businesses : [];
  return list.find((b) => entityKey(b) === businessId) ?? list[0] ?? null;
}

/** The business's orders when the answer is a list (bare, or as `orders`). */
export async function fetchOrders(businessId: string): Promise<QrOrder[]> {
  const { data } = await api.get(`/api/vendor/orders?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data) ? data : Array.isArray(data?.orders) ? data.orders : [];
  return list.filter((o: unknown): o is QrOrder => !!o && typeof o === 'object' && typeof (o as QrOrder)._id === 'string');
}

/** The branch's whole list of tables, with the version it was made on (the server refuses it if the tables changed since). */
export async function saveTables(businessId: string, branchId: string, qrTables: QrTable[], qrTablesVersion?: number): Promise<void> {
  await api.patch(`/api/vendor/businesses/branches?businessId=${encodeURIComponent(businessId)}`, {
    id: branchId,
    qrTables,
    ...(qrTablesVersion !== undefined ? { qrTablesVersion } : {}),
  });
}

export async function acceptOrder(businessId: string, orderId: string): Promise<void> {
  await api.patch('/api/vendor/orders', { businessId, orderId, status: 'confirmed' });
}

export async function rejectOrder(businessId: string, orderId: string): Promise<void> {
  await api.patch('/api/vendor/orders', { businessId, orderId, status: 'cancelled', cancelReason: 'Vendor rejected from QR menu' });
}
