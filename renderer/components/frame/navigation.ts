import type { ComponentType } from 'react';
import {
  Building2,
  CalendarDays,
  CircleParking,
  ClipboardList,
  CreditCard,
  LayoutDashboard,
  Megaphone,
  MessageCircle,
  Package,
  QrCode,
  Receipt,
  Settings,
  ShoppingBag,
  TrendingUp,
  Truck,
  Users,
  Wrench,
  type LucideProps,
} from 'lucide-react';
import type { Dictionary } from '@/i18n';
import type { Business } from '@/store/types';

export type NavLabelKey = keyof Dictionary['nav'];

export type NavCondition =
  | { kind: 'feature'; feature: string }
  | { kind: 'addon'; feature: AddonFeature }
  | { kind: 'module'; module: string; businessTypes: string[] }
  | { kind: 'suspendedProduct' };

export interface NavItem {
  page: string;
  label: NavLabelKey;
  icon: ComponentType<LucideProps>;
  condition?: NavCondition;
  onboardingId?: string;
}

export const ADDON_FEATURES = ['appointment', 'parking', 'delivery', 'serviceTracking', 'qrMenu', 'campaigns'] as const;
export type AddonFeature = (typeof ADDON_FEATURES)[number];

const addon = (feature: AddonFeature): NavCondition => ({ kind: 'addon', feature });

/** The sidebar's entries, in display order. */
export const NAV_ITEMS: readonly NavItem[] = [
  { page: 'dashboard', label: 'dashboard', icon: LayoutDashboard, onboardingId: 'nav-dashboard' },
  { page: 'urunler', label: 'urunler', icon: Package, onboardingId: 'nav-products-services' },
  { page: 'siparisler', label: 'siparisler', icon: ShoppingBag, condition: { kind: 'feature', feature: 'order' }, onboardingId: 'nav-orders' },
  { page: 'pos', label: 'pos', icon: Receipt, onboardingId: 'nav-pos' },
  { page: 'qr-menu', label: 'qrMenu', icon: QrCode, condition: addon('qrMenu'), onboardingId: 'nav-qr-menu' },
  { page: 'randevular', label: 'randevular', icon: CalendarDays, condition: addon('appointment'), onboardingId: 'nav-appointments' },
  { page: 'calisanlar', label: 'calisanlar', icon: Users, onboardingId: 'nav-staff' },
  { page: 'musteriler', label: 'musteriler', icon: Users, onboardingId: 'nav-customers' },
  { page: 'teslimat-bolgeleri', label: 'teslimatBolgeleri', icon: Truck, condition: addon('delivery'), onboardingId: 'nav-delivery-zones' },
  { page: 'servis-takip', label: 'servisTakip', icon: ClipboardList, condition: addon('serviceTracking'), onboardingId: 'nav-service-tracking' },
  { page: 'otopark', label: 'otopark', icon: CircleParking, condition: addon('parking'), onboardingId: 'nav-parking' },
  { page: 'otel', label: 'otel', icon: Building2, onboardingId: 'nav-hotel-dashboard' },
  { page: 'kampanyalar', label: 'kampanyalar', icon: Megaphone, condition: addon('campaigns'), onboardingId: 'nav-campaigns' },
  { page: 'subeler', label: 'subeler', icon: Building2, onboardingId: 'nav-branches' },
  { page: 'hesap-analitik', label: 'analytics', icon: TrendingUp, onboardingId: 'nav-analytics' },
  { page: 'taksi', label: 'taksi', icon: Truck, condition: { kind: 'module', module: 'rides', businessTypes: ['taxi_station'] }, onboardingId: 'nav-taxi' },
  { page: 'mesajlar', label: 'mesajlar', icon: MessageCircle, onboardingId: 'nav-messages' },
  { page: 'askida-urun', label: 'askidaUrun', icon: Wrench, condition: { kind: 'suspendedProduct' }, onboardingId: 'nav-suspended-product' },
  { page: 'odeme', label: 'odeme', icon: CreditCard },
  { page: 'moduller', label: 'moduller', icon: Settings },
  { page: 'ayarlar', label: 'ayarlar', icon: Settings, onboardingId: 'nav-settings' },
];

/** The modules each business type may use in the sidebar; any other type has none. */
export const BUSINESS_TYPE_MODULES: Readonly<Record<string, readonly string[]>> = {
  taxi_station: ['rides'],
  hotel: ['rooms', 'housekeeping', 'valet', 'roomCharge', 'reservation'],
  apart: ['rooms', 'roomCharge', 'reservation'],
  restaurant: ['pos'],
  cafe: ['pos'],
  market: ['inventory', 'pos'],
  venue: ['reservation', 'ticket'],
  coworking: ['reservation'],
};

export interface Subscription {
  status?: string;
  endDate?: string | null;
  activeAddons?: unknown;
  activeAddonDetails?: unknown;
}

const own = (obj: object, key: string) => Object.prototype.hasOwnProperty.call(obj, key);

/**
 * Whether an add-on is active: by its details when the subscription has any (the first detail for the key
 * decides, and an end date in the past ends it), else by the plain list. No subscription: inactive.
 */
export function isAddonActive(subscription: Subscription | null | undefined, key: string, now: Date = new Date()): boolean {
  if (!subscription) return false;
  const details = Array.isArray(subscription.activeAddonDetails) ? subscription.activeAddonDetails : [];
  if (details.length === 0) {
    return Array.isArray(subscription.activeAddons) && subscription.activeAddons.includes(key);
  }
  const detail = details.find((d) => !!d && typeof d === 'object' && (d as { addonId?: unknown }).addonId === key) as
    | { endDate?: unknown }
    | undefined;
  if (!detail) return false;
  if (detail.endDate === undefined || detail.endDate === null || detail.endDate === '') return true;
  const end = new Date(String(detail.endDate)).getTime();
  return Number.isFinite(end) && end >= now.getTime();
}

export interface VisibilityContext {
  businessType: string | null;
  modules: Record<string, boolean>;
  features: Record<string, boolean>;
  selectedBusiness?: Business | null;
  subscription: Subscription | null;
  suspendedProductSwitch: boolean;
  now?: Date;
}

export function isNavItemVisible(item: NavItem, ctx: VisibilityContext): boolean {
  const condition = item.condition;
  if (!condition) return true;
  const type = ctx.businessType || ctx.selectedBusiness?.businessType || 'classic';
  const modules = Object.keys(ctx.modules ?? {}).length > 0 ? ctx.modules : (ctx.selectedBusiness?.modules ?? {});
  const features = ctx.features ?? {};
  switch (condition.kind) {
    case 'module': {
      if (!condition.businessTypes.includes(type)) return false;
      const allowed = own(BUSINESS_TYPE_MODULES, type) ? BUSINESS_TYPE_MODULES[type] : [];
      return allowed.includes(condition.module) && modules[condition.module] === true;
    }
    case 'suspendedProduct':
      return ctx.suspendedProductSwitch && features.suspendedProduct === true;
    case 'addon':
      return isAddonActive(ctx.subscription, condition.feature, ctx.now) && features[condition.feature] === true;
    case 'feature':
      return features[condition.feature] !== false;
  }
}

/** Page keys whose header title is not simply the nav label of the same name. */
const TITLE_KEYS: Record<string, NavLabelKey> = {
  dashboard: 'dashboard',
  urunler: 'urunler',
  'hizmet-paketleri': 'hizmetPaketleri',
  'paket-talepleri': 'paketTalepleri',
  siparisler: 'siparisler',
  pos: 'pos',
  'qr-menu': 'qrMenu',
  randevular: 'randevular',
  calisanlar: 'calisanlar',
  musteriler: 'musteriler',
  'teslimat-bolgeleri': 'teslimatBolgeleri',
  'servis-takip': 'servisTakip',
  otopark: 'otopark',
  otel: 'otel',
  moduller: 'moduller',
  kampanyalar: 'kampanyalar',
  subeler: 'subeler',
  'hesap-analitik': 'analytics',
  raporlar: 'analytics',
  taksi: 'taksi',
  mesajlar: 'mesajlar',
  'askida-urun': 'askidaUrun',
  odeme: 'odeme',
  ayarlar: 'ayarlar',
};

/** The header's title of a page key; a key without a label shows as it is. */
export function pageTitle(page: string, nav: Dictionary['nav']): string {
  return own(TITLE_KEYS, page) ? nav[TITLE_KEYS[page]] : page;
}

/** Pages the workspace knows; a key outside this list shows the dashboard. */
export const PAGE_KEYS = [
  'dashboard', 'siparisler', 'pos', 'mesajlar', 'musteriler', 'urunler', 'randevular', 'calisanlar', 'qr-menu',
  'teslimat-bolgeleri', 'servis-takip', 'kampanyalar', 'subeler', 'hesap-analitik', 'raporlar', 'odeme', 'ayarlar',
  'moduller', 'otel', 'otopark', 'taksi', 'askida-urun',
] as const;
export type PageKey = (typeof PAGE_KEYS)[number];
