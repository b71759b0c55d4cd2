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

// Every page key has its page: a key added to the sidebar's table without one does not compile.
export const PAGES: Record<PageKey, PageEntry> = {
  dashboard: { load: () => import('@/views/dashboard/DashboardPage').then((m) => m.DashboardPage) },
  siparisler: { load: () => import('@/views/orders/OrdersPage').then((m) => m.OrdersPage) },
  mesajlar: { load: () => import('@/views/messages/MessagesPage').then((m) => m.MessagesPage) },
  randevular: { load: () => import('@/views/appointments/AppointmentsPage').then((m) => m.AppointmentsPage) },
  calisanlar: { load: () => import('@/views/staff/StaffPage').then((m) => m.StaffPage) },
  urunler: {
    load: () => import('@/views/catalog/CatalogPage').then((m) => m.CatalogPage),
    anchors: ['services-tab-trigger', 'products-tab-trigger', 'packages-tab-trigger', 'package-requests-tab-trigger', 'categories-tab-trigger', 'services-toolbar', 'products-toolbar', 'new-service-button', 'new-product-button'],
  },
  ayarlar: { load: () => import('@/views/settings/SettingsPage').then((m) => m.SettingsPage) },
  odeme: { load: () => import('@/views/payment/PaymentPage').then((m) => m.PaymentPage) },
  subeler: { load: () => import('@/views/branches/BranchesPage').then((m) => m.BranchesPage) },
  taksi: { load: () => import('@/views/taxi/TaxiPage').then((m) => m.TaxiPage) },
  otopark: { load: () => import('@/views/parking/ParkingPage').then((m) => m.ParkingPage) },
  otel: { load: () => import('@/views/hotel/HotelPage').then((m) => m.HotelPage) },
  moduller: { load: () => import('@/views/modules/ModulesPage').then((m) => m.ModulesPage) },
  'hesap-analitik': { load: () => import('@/views/analytics/AnalyticsPage').then((m) => m.AnalyticsPage), anchors: ['analytics-overview', 'analytics-charts'] },
  'qr-menu': { load: () => import('@/views/qr-menu/QrMenuPage').then((m) => m.QrMenuPage), anchors: ['qr-menu-code-list'] },
  'askida-urun': {
    load: () => import('@/views/suspended/SuspendedPage').then((m) => m.SuspendedPage),
    anchors: ['suspended-product-summary', 'suspended-product-list'],
  },
  'servis-takip': {
    load: () => import('@/views/service-tracking/ServiceTrackingPage').then((m) => m.ServiceTrackingPage),
    anchors: ['service-tracking-status-tabs', 'service-tracking-list'],
  },
  'teslimat-bolgeleri': {
    load: () => import('@/views/delivery-zones/DeliveryZonesPage').then((m) => m.DeliveryZonesPage),
    anchors: ['delivery-zones-list', 'delivery-zones-map'],
  },
  pos: { load: () => import('@/views/pos/PosPage').then((m) => m.PosPage) },
  musteriler: { load: () => import('@/views/customers/CustomersPage').then((m) => m.CustomersPage) },
  kampanyalar: { load: () => import('@/views/campaigns/CampaignsPage').then((m) => m.CampaignsPage) },
  raporlar: { load: () => import('@/views/analytics/AnalyticsPage').then((m) => m.AnalyticsPage), anchors: ['reports-date-filter'] },
};
