import api from '@/lib/api';
import type { Business } from '@/store/types';
import type { Subscription } from './navigation';

const asList = <T,>(body: unknown, member: string): T[] => {
  if (Array.isArray(body)) return body as T[];
  if (body && typeof body === 'object') {
    const inner = (body as Record<string, unknown>)[member];
    if (Array.isArray(inner)) return inner as T[];
  }
  return [];
};

export async function fetchBusinesses(): Promise<Business[]> {
  const { data } = await api.get('/api/vendor/businesses');
  return asList<Business>(data, 'businesses');
}

export async function fetchSuspendedProductSwitch(): Promise<boolean | undefined> {
  const { data } = await api.get('/api/admin/global-settings');
  const value = data?.settings?.suspendedProduct;
  return typeof value === 'boolean' ? value : undefined;
}

export async function fetchSubscription(businessId: string): Promise<Subscription | null> {
  const { data } = await api.get(`/api/vendor/subscription?businessId=${encodeURIComponent(businessId)}`);
  const sub = data?.subscription;
  return sub && typeof sub === 'object' ? (sub as Subscription) : null;
}

export interface NotificationRecord {
  _id: string;
  type?: string;
  title?: string;
  body?: string;
  isRead?: boolean;
  createdAt?: string;
}

export async function fetchNotifications(limit: number): Promise<{ notifications: NotificationRecord[]; unreadCount: number }> {
  const { data } = await api.get(`/api/user/notifications?limit=${limit}`);
  const unread = Number(data?.unreadCount);
  return {
    notifications: Array.isArray(data?.notifications) ? data.notifications : [],
    unreadCount: Number.isFinite(unread) ? unread : 0,
  };
}

export async function markNotificationRead(notificationId: string): Promise<void> {
  await api.put('/api/user/notifications', { notificationId });
}

export async function markAllNotificationsRead(): Promise<void> {
  await api.put('/api/user/notifications', { markAll: true });
}
