import type { ComponentType } from 'react';
import type { PageKey } from '@/components/frame/navigation';

/**
 * One entry per built page of the workspace. Each page is its own chunk, loaded the first time it is opened,
 * so starting the program loads none of them. Titles come from the sidebar's labels (`pageTitle`).
 */
export interface PageEntry {
  load: () => Promise<ComponentType>;
  /** Tour anchors (`data-onboarding-id`) the page draws, for the guided tours. */
  anchors?: readonly string[];
}

export const PAGES: Partial<Record<PageKey, PageEntry>> = {
  dashboard: { load: () => import('@/views/dashboard/DashboardPage').then((m) => m.DashboardPage) },
  siparisler: { load: () => import('@/views/orders/OrdersPage').then((m) => m.OrdersPage) },
  mesajlar: { load: () => import('@/views/messages/MessagesPage').then((m) => m.MessagesPage) },
  'hesap-analitik': { load: () => import('@/views/analytics/AnalyticsPage').then((m) => m.AnalyticsPage), anchors: ['analytics-overview', 'analytics-charts'] },
  raporlar: { load: () => import('@/views/analytics/AnalyticsPage').then((m) => m.AnalyticsPage), anchors: ['reports-date-filter'] },
};
