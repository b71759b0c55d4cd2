import type { Business, Branch } from '@/store/types';
import { initialChoice } from './categories';

/** A business or branch as the settings page reads it (members beyond the store's `Business`). */
export interface Subject extends Branch {
  description?: string;
  phone?: string;
  email?: string;
  whatsapp?: string;
  address?: string;
  coverImage?: string;
  logo?: string;
  city?: string;
  district?: string;
  location?: { lat?: unknown; lng?: unknown } | null;
  workingHours?: unknown;
  gallery?: unknown;
}

export interface SettingsBusiness extends Business, Omit<Subject, 'id' | '_id' | 'name' | 'features'> {
  website?: string;
  googleMapsUrl?: string;
  socialMedia?: { instagram?: string; facebook?: string };
  categoryIds?: unknown;
  categoryId?: unknown;
  primaryCategoryId?: unknown;
  rating?: number;
  branches?: (Branch & Subject)[];
}

export const DEFAULT_POSITION = { lat: 41.0082, lng: 28.9784 };

export interface ProfileForm {
  name: string;
  description: string;
  phone: string;
  whatsapp: string;
  address: string;
  email: string;
  slug: string;
  website: string;
  instagram: string;
  facebook: string;
  categoryIds: string[];
  primaryCategoryId: string;
  coverImage: string;
  logo: string;
  city: string;
  district: string;
  locationLat: number;
  locationLng: number;
}

const str = (v: unknown) => (typeof v === 'string' ? v : '');
const coord = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v !== 0 ? v : null);

/** The branch named by the store when the business has it, else none (the business is the subject). */
export function findBranch(business: SettingsBusiness | null, branchId: string | null): (Branch & Subject) | null {
  if (!business || !branchId) return null;
  return (business.branches ?? []).find((b) => String(b.id ?? b._id ?? '') === branchId) ?? null;
}

export function profileFrom(business: SettingsBusiness, branch: Subject | null): ProfileForm {
  const subject: Subject = branch ?? business;
  const choice = initialChoice(business);
  const lat = coord(subject.location?.lat);
  const lng = coord(subject.location?.lng);
  return {
    name: str(subject.name),
    description: str(subject.description),
    phone: str(subject.phone),
    whatsapp: str(subject.whatsapp),
    address: str(subject.address),
    email: str(subject.email) || str(business.email),
    slug: str(business.slug),
    website: str(business.website),
    instagram: str(business.socialMedia?.instagram),
    facebook: str(business.socialMedia?.facebook),
    categoryIds: choice.categoryIds,
    primaryCategoryId: choice.primaryCategoryId,
    coverImage: str(subject.coverImage),
    logo: str(subject.logo),
    city: str(subject.city) || str(business.city),
    district: str(subject.district) || str(business.district),
    locationLat: lat ?? DEFAULT_POSITION.lat,
    locationLng: lng ?? DEFAULT_POSITION.lng,
  };
}

export function profileDirty(form: ProfileForm, base: ProfileForm): boolean {
  return (Object.keys(form) as (keyof ProfileForm)[]).some((k) => JSON.stringify(form[k]) !== JSON.stringify(base[k]));
}

const optional = (key: string, v: string) => (v.trim() === '' ? {} : { [key]: v });
const location = (f: ProfileForm) => ({ location: { lat: Number(f.locationLat), lng: Number(f.locationLng) } });

/** The business profile request (categories already checked). */
export function businessProfileBody(f: ProfileForm, categoryIds: string[], primaryCategoryId: string) {
  return {
    name: f.name,
    slug: f.slug,
    description: f.description,
    phone: f.phone,
    email: f.email,
    whatsapp: f.whatsapp,
    address: f.address,
    categoryId: primaryCategoryId,
    categoryIds,
    primaryCategoryId,
    website: f.website,
    socialMedia: { instagram: f.instagram, facebook: f.facebook },
    ...optional('coverImage', f.coverImage),
    ...optional('logo', f.logo),
    ...optional('city', f.city),
    ...optional('district', f.district),
    ...location(f),
  };
}

/** The branch profile request: no slug, website, social or categories. */
export function branchProfileBody(id: string, f: ProfileForm) {
  return {
    id,
    name: f.name,
    description: f.description,
    phone: f.phone,
    email: f.email,
    whatsapp: f.whatsapp,
    address: f.address,
    ...optional('coverImage', f.coverImage),
    ...optional('logo', f.logo),
    ...optional('city', f.city),
    ...optional('district', f.district),
    ...location(f),
  };
}

// Working hours.

export const DAYS = ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'] as const;
export const DAYS_EN = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'] as const;

export interface TimeRange {
  open: string;
  close: string;
}
export interface DayHours {
  day: string;
  closed: boolean;
  timeRanges: TimeRange[];
}

/** Seven days, Monday first, from whatever the record stored (ranges, or one open/close pair). */
export function readHours(stored: unknown): DayHours[] {
  const list = Array.isArray(stored) ? stored : [];
  return DAYS.map((day) => {
    const entry = list.find((e) => e && typeof e === 'object' && (e as { day?: unknown }).day === day) as Record<string, unknown> | undefined;
    if (!entry) return { day, closed: true, timeRanges: [] };
    let ranges: TimeRange[];
    if (Array.isArray(entry.timeRanges)) {
      ranges = (entry.timeRanges as { open?: unknown; close?: unknown }[])
        .filter((r) => r && typeof r.open === 'string' && r.open && typeof r.close === 'string' && r.close)
        .map((r) => ({ open: r.open as string, close: r.close as string }));
    } else if (typeof entry.open === 'string' && entry.open && typeof entry.close === 'string' && entry.close) {
      ranges = [{ open: entry.open, close: entry.close }];
    } else ranges = [];
    return { day, closed: ranges.length === 0 ? true : entry.closed === true, timeRanges: ranges };
  });
}

export const DEFAULT_RANGE: TimeRange = { open: '08:00', close: '17:00' };

export type HoursPreset = 'weekdays8' | 'weekdays9' | 'everyday9' | 'always';

export function presetHours(preset: HoursPreset): DayHours[] {
  const open = (i: number) => preset === 'everyday9' || preset === 'always' || i < 6;
  const range: TimeRange =
    preset === 'weekdays8' ? { open: '08:00', close: '17:00' } : preset === 'always' ? { open: '00:00', close: '23:59' } : { open: '09:00', close: '18:00' };
  return DAYS.map((day, i) => (open(i) ? { day, closed: false, timeRanges: [{ ...range }] } : { day, closed: true, timeRanges: [] }));
}

export function setDayOpen(hours: DayHours[], index: number, open: boolean): DayHours[] {
  return hours.map((d, i) =>
    i !== index ? d : open ? { ...d, closed: false, timeRanges: d.timeRanges.length ? d.timeRanges : [{ ...DEFAULT_RANGE }] } : { ...d, closed: true, timeRanges: [] },
  );
}

export const addRange = (hours: DayHours[], index: number) =>
  hours.map((d, i) => (i === index ? { ...d, closed: false, timeRanges: [...d.timeRanges, { ...DEFAULT_RANGE }] } : d));
export const removeRange = (hours: DayHours[], index: number, r: number) =>
  hours.map((d, i) => (i === index ? { ...d, timeRanges: d.timeRanges.filter((_, j) => j !== r) } : d));
export const setRange = (hours: DayHours[], index: number, r: number, part: keyof TimeRange, value: string) =>
  hours.map((d, i) => (i === index ? { ...d, timeRanges: d.timeRanges.map((x, j) => (j === r ? { ...x, [part]: value } : x)) } : d));

// Tabs and the save bar.

export const TAB_KEYS = ['general', 'hours', 'features', 'rooms', 'payment', 'subscription', 'notifications', 'gallery', 'reviews'] as const;
export type TabKey = (typeof TAB_KEYS)[number];
export const TAB_LABELS: Record<TabKey, [string, string]> = {
  general: ['Genel', 'General'],
  hours: ['Saatler', 'Hours'],
  features: ['Özellikler', 'Features'],
  rooms: ['Odalar', 'Rooms'],
  payment: ['Ödeme', 'Payment'],
  subscription: ['Abonelik', 'Subscription'],
  notifications: ['Bildirimler', 'Notifications'],
  gallery: ['Galeri', 'Gallery'],
  reviews: ['Yorumlar', 'Reviews'],
};
export const NO_SAVE_TABS: readonly TabKey[] = ['subscription', 'notifications', 'reviews', 'rooms'];

export const isHotel = (type: string | null | undefined, modules: Record<string, boolean> | null | undefined) =>
  type === 'hotel' || type === 'apart' || modules?.rooms === true;

export const visibleTabs = (hotel: boolean): TabKey[] => TAB_KEYS.filter((k) => k !== 'rooms' || hotel);

/** Session-storage entry the dashboard's renew button writes (the dashboard keeps its own copy of the name). */
export const SETTINGS_TAB_KEY = 'quelto-settings-tab';

/** The tab the page opens on: the one the dashboard left in session storage (taken once), else general. */
export function takeStartTab(tabs: readonly TabKey[], storage: Pick<Storage, 'getItem' | 'removeItem'> | undefined): TabKey {
  try {
    const wanted = storage?.getItem(SETTINGS_TAB_KEY);
    if (wanted && (tabs as readonly string[]).includes(wanted)) {
      storage!.removeItem(SETTINGS_TAB_KEY);
      return wanted as TabKey;
    }
  } catch {
    // storage refused: start on general
  }
  return 'general';
}

export type SaveStatus = 'noSave' | 'saved' | 'saving' | 'dirty' | 'clean';
export const STATUS_TEXT: Record<SaveStatus, [string, string]> = {
  noSave: ['Bu sekmede kaydetme yok.', 'No save action for this tab.'],
  saved: ['✓ Kaydedildi.', '✓ Saved.'],
  saving: ['Kaydediliyor...', 'Saving...'],
  dirty: ['Kaydedilmemiş değişiklikler var.', 'You have unsaved changes.'],
  clean: ['Değişiklik yok.', 'No changes.'],
};

export function saveStatus(o: { hasSave: boolean; flashed: boolean; saving: boolean; dirty: boolean }): SaveStatus {
  if (!o.hasSave) return 'noSave';
  if (o.flashed) return 'saved';
  if (o.saving) return 'saving';
  return o.dirty ? 'dirty' : 'clean';
}

/** Upload folder: business id, the branch id when one is selected, and the kind. */
export const uploadFolder = (businessId: string, branchId: string | null, kind: 'logo' | 'cover' | 'gallery') =>
  branchId ? `${businessId}/${branchId}/${kind}` : `${businessId}/${kind}`;

export const sameJson = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

// Features.

export interface Addon {
  key: string;
  label: [string, string];
  text: [string, string];
  price: number;
  /** Fixed periods of the add-ons shown as active. */
  period?: [string, string];
}

export const ADDONS: readonly Addon[] = [
  { key: 'appointment', label: ['Randevu & Rezervasyon', 'Appointment & Reservation'], text: ['Online randevu, saha ve kaynak rezervasyonu yönetimi', 'Online appointment, field and resource reservation management'], price: 0, period: ['26.03.2026', '22.05.2026'] },
  { key: 'parking', label: ['Otopark Yönetimi', 'Parking Management'], text: ['Otopark alanı yönetimi ve rezervasyon', 'Parking space management and reservation'], price: 149 },
  { key: 'delivery', label: ['Paket Servis', 'Delivery Service'], text: ['Kurye ve teslimat yönetimi', 'Courier and delivery management'], price: 79 },
  { key: 'campaign', label: ['Kampanya Yönetimi', 'Campaign Management'], text: ['İndirim ve kampanya oluşturma', 'Create discounts and campaigns'], price: 69 },
  { key: 'serviceTracking', label: ['Servis Takip', 'Service Tracking'], text: ['Müşteri hizmet ve servis süreci takibi', 'Customer service and process tracking'], price: 0, period: ['26.03.2026', '22.05.2026'] },
  { key: 'qrMenu', label: ['Masa Yönetimi ve QR', 'Table Management & QR'], text: ['Masaya özel QR kod, müşteri üye olmadan QR ile menü görüntüleyip sipariş verebilir', 'Table-specific QR code for menu viewing and ordering'], price: 0, period: ['10.04.2026', '22.05.2026'] },
  { key: 'inventory', label: ['Stok Takibi & Barkod', 'Inventory & Barcode'], text: ['Ürün stok takibi, barkod okuma ve siparişe göre otomatik stok yönetimi', 'Product inventory tracking, barcode reading and automatic stock management'], price: 79 },
  { key: 'cargo', label: ['Kargo', 'Cargo Shipping'], text: ["Ürün ve hizmetlerinizi tüm Türkiye'ye gönderin. Teslimat bölgesi dışındaki müşterilere de ulaşın.", 'Ship products nationwide. Reach customers outside delivery zone.'], price: 149 },
];

export interface FreeFeature {
  key: string;
  label: [string, string];
  text: [string, string];
}
export interface FeatureGroup {
  title: [string, string];
  text: [string, string];
  features: FreeFeature[];
}

export const FREE_GROUPS: readonly FeatureGroup[] = [
  {
    title: ['İletişim', 'Communication'],
    text: ['Müşterilerinizle iletişim kanallarını yönetin. Ücretsiz özellikler.', 'Manage communication channels with customers. Free features.'],
    features: [{ key: 'chat', label: ['Canlı Sohbet', 'Live Chat'], text: ['Müşteriler işletme sayfasından size mesaj gönderebilir', 'Customers can message you from business page'] }],
  },
  {
    title: ['Mekan', 'Venue'],
    text: ['Her şube için ayrı ayarlanabilir. "Şubelerde Aç/Kapat" ile toplu değişiklik.', 'Configurable per branch. Bulk change with "Enable/Disable in Branches".'],
    features: [
      { key: 'wifi', label: ['Ücretsiz Wi‑Fi', 'Free Wi-Fi'], text: ['Misafir interneti', 'Guest internet'] },
      { key: 'airConditioning', label: ['Klima', 'Air Conditioning'], text: ['İklim kontrolü', 'Climate control'] },
      { key: 'wheelchairAccessible', label: ['Engelli Erişimi', 'Wheelchair Access'], text: ['Tekerlekli sandalye', 'Wheelchair accessible'] },
      { key: 'petFriendly', label: ['Evcil Hayvan', 'Pet Friendly'], text: ['Pet dostu mekan', 'Pet-friendly venue'] },
      { key: 'kidFriendly', label: ['Çocuk Dostu', 'Kid Friendly'], text: ['Çocuk alanı mevcut', 'Kids area available'] },
      { key: 'suspendedProduct', label: ['Askıda Ürün', 'Suspended Product'], text: ['Müşteriler işletmeniz adına askıda ürün bağışı yapabilir', 'Customers can donate suspended products on behalf of your business'] },
    ],
  },
];

// Notification preferences, kept on this device: shared with the alert centre.
export { NOTIFICATION_PREFS_KEY, DEFAULT_PREFS, readPrefs, type NotificationPrefs } from '@/lib/notificationPrefs';

/** Review photos worth showing: a text address from one of the two known sources. */
export function keepReviewPhotos(list: unknown): { src: string; source: 'google' | 'yandex' }[] {
  if (!Array.isArray(list)) return [];
  return list.filter(
    (p): p is { src: string; source: 'google' | 'yandex' } => !!p && typeof p.src === 'string' && (p.source === 'google' || p.source === 'yandex'),
  );
}
