import type { ComponentType } from 'react';
import {
  Building2,
  CalendarDays,
  ChartColumn,
  CircleParking,
  ClipboardList,
  Megaphone,
  Package,
  QrCode,
  Receipt,
  Settings,
  ShoppingBag,
  Truck,
  Users,
  type LucideProps,
} from 'lucide-react';
import type { Dictionary } from '@/i18n';

export type DashboardKey = keyof Dictionary['dashboard'];

export interface ShortcutTile {
  page: string;
  label: DashboardKey;
  icon: ComponentType<LucideProps>;
  color: string;
  feature?: string;
}

export const SHORTCUT_GROUPS: readonly { heading: DashboardKey; tiles: readonly ShortcutTile[] }[] = [
  {
    heading: 'management',
    tiles: [
      { page: 'urunler', label: 'productsServices', icon: Package, color: '#3b82f6' },
      { page: 'siparisler', label: 'orders', icon: ShoppingBag, color: '#ea580c', feature: 'order' },
      { page: 'pos', label: 'quickSale', icon: Receipt, color: '#10b981' },
      { page: 'qr-menu', label: 'tableManagement', icon: QrCode, color: '#e11d48', feature: 'qrMenu' },
      { page: 'randevular', label: 'appointments', icon: CalendarDays, color: '#16a34a', feature: 'appointment' },
      { page: 'musteriler', label: 'customers', icon: Users, color: '#8b5cf6' },
    ],
  },
  {
    heading: 'businessSection',
    tiles: [
      { page: 'teslimat-bolgeleri', label: 'delivery', icon: Truck, color: '#f97316', feature: 'delivery' },
      { page: 'servis-takip', label: 'serviceTracking', icon: ClipboardList, color: '#0ea5e9', feature: 'serviceTracking' },
      { page: 'otopark', label: 'parking', icon: CircleParking, color: '#8b5cf6', feature: 'parking' },
      { page: 'kampanyalar', label: 'campaigns', icon: Megaphone, color: '#f59e0b', feature: 'campaigns' },
      { page: 'subeler', label: 'branches', icon: Building2, color: '#14b8a6' },
      { page: 'hesap-analitik', label: 'analytics', icon: ChartColumn, color: '#eab308' },
      { page: 'ayarlar', label: 'settings', icon: Settings, color: '#6b7280' },
    ],
  },
];

/** A tile shows unless its feature is switched off for the business; add-ons are not consulted here. */
export function isTileVisible(tile: ShortcutTile, features: Record<string, boolean>): boolean {
  return !tile.feature || features[tile.feature] !== false;
}
