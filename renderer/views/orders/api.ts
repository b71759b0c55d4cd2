import api from '@/lib/api';
import type { Order, OrderItem } from './model';

/** The business's orders (member `orders`, or a bare list). */
export async function fetchOrders(businessId: string): Promise<Order[]> {
  const { data } = await api.get(`/api/vendor/orders?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data) ? data : Array.isArray(data?.orders) ? data.orders : [];
  return list.filter((o: unknown): o is Order => !!o && typeof o === 'object' && typeof (o as Order)._id === 'string');
}

export type OrderChange =
  | { status: string; cancelReason?: string }
  | { paymentStatus: 'paid' }
  | { items: OrderItem[]; cancelledAddedNote?: string }
  | { cargoTrackingCode: string; cargoCarrier: string };

export async function updateOrder(businessId: string, orderId: string, change: OrderChange): Promise<void> {
  await api.patch('/api/vendor/orders', { orderId, businessId, ...change });
}

/** The link's text, or null when the answer has none. */
export async function requestPaymentLink(orderId: string): Promise<string | null> {
  const { data } = await api.post('/api/orders/generate-payment-link', { orderId });
  return typeof data?.paymentLink === 'string' && data.paymentLink !== '' ? data.paymentLink : null;
}
