import { normaliseAmenities } from './amenities';

export const ROOM_TYPES: readonly [string, string][] = [
  ['single', 'Tek kişili'],
  ['double', 'Çift kişili'],
  ['suite', 'Suit'],
  ['family', 'Aile'],
  ['dorm', 'Yatakhanesi'],
];
export const ROOM_STATUSES: readonly [string, string][] = [
  ['available', 'Müsait'],
  ['maintenance', 'Bakım'],
  ['inactive', 'Kapalı'],
];
export const BED_TYPES: readonly [string, string][] = [
  ['king', 'King Yatak'],
  ['queen', 'Queen Yatak'],
  ['double', 'Çift Kişilik Yatak'],
  ['twin', 'İki Ayrı Yatak'],
  ['single', 'Tek Kişilik Yatak'],
  ['bunk', 'Ranza'],
  ['sofa_bed', 'Cekyat'],
];
export const CANCELLATION_POLICIES: readonly [string, string][] = [
  ['free', 'Ücretsiz iptal'],
  ['partial', 'Kısmi iade'],
  ['non_refundable', 'İade edilmez'],
];

export const labelOf = (table: readonly [string, string][], key: unknown) => table.find(([k]) => k === key)?.[1];

export const HOTEL_FACILITIES: readonly { title: string; items: readonly [string, string][] }[] = [
  { title: 'Park & Ulaşım', items: [['free_parking', 'Ücretsiz otopark'], ['paid_parking', 'Ücretli otopark'], ['airport_shuttle', 'Havalimanı transferi'], ['ev_charging', 'Elektrikli araç şarjı']] },
  { title: 'Yiyecek & İçecek', items: [['breakfast_included', 'Kahvaltı dahil'], ['breakfast_optional', 'Kahvaltı ücretli'], ['restaurant', 'Restoran'], ['bar', 'Bar / Lounge']] },
  { title: 'Sağlık & Spor', items: [['swimming_pool', 'Yüzme havuzu'], ['fitness', 'Fitness merkezi'], ['spa', 'Spa'], ['sauna', 'Sauna']] },
  {
    title: 'Hizmetler',
    items: [['free_wifi', 'Ücretsiz Wi-Fi'], ['front_desk_24h', '24 saat resepsiyon'], ['concierge', 'Concierge'], ['laundry', 'Çamaşırhane'], ['business_center', 'İş merkezi'], ['bicycle_rental', 'Bisiklet kiralama'], ['atm', 'ATM']],
  },
  { title: 'Erişim', items: [['elevator', 'Asansör'], ['pet_friendly', 'Evcil hayvan dostu'], ['accessible', 'Engelli erişimi']] },
];

export interface Room {
  id: string;
  name: string;
  type: string;
  capacity: number;
  pricePerUnit: number;
  image: string;
  images: string[];
  amenities: string[];
  status: string;
  addons: unknown[];
  areaM2?: number;
  bedType?: string;
  description: string;
  cancellationPolicy?: string;
  smokingAllowed: boolean;
  floorNumber?: number;
  [other: string]: unknown;
}

export const emptyRoom = (): Room => ({
  id: '',
  name: '',
  type: 'double',
  capacity: 2,
  pricePerUnit: 0,
  image: '',
  images: [],
  amenities: [],
  status: 'available',
  addons: [],
  description: '',
  smokingAllowed: false,
});

const num = (v: unknown): number | undefined => (typeof v === 'number' && Number.isFinite(v) ? v : undefined);
const text = (v: unknown, fallback = '') => (typeof v === 'string' ? v : fallback);

/** A room as the server sent it, with its unknown members kept; a missing price falls back to `pricePerNight`. */
export function roomFromServer(raw: unknown): Room {
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  return {
    ...r,
    ...emptyRoom(),
    id: r.id === undefined || r.id === null ? '' : String(r.id),
    name: text(r.name),
    type: text(r.type, 'double') || 'double',
    capacity: num(r.capacity) ?? 2,
    pricePerUnit: num(r.pricePerUnit) ?? num(r.pricePerNight) ?? 0,
    image: text(r.image),
    images: Array.isArray(r.images) ? r.images.filter((x): x is string => typeof x === 'string') : [],
    amenities: Array.isArray(r.amenities) ? r.amenities.filter((x): x is string => typeof x === 'string') : [],
    status: text(r.status, 'available') || 'available',
    addons: Array.isArray(r.addons) ? r.addons : [],
    areaM2: num(r.areaM2),
    bedType: typeof r.bedType === 'string' ? r.bedType : undefined,
    description: text(r.description),
    cancellationPolicy: typeof r.cancellationPolicy === 'string' ? r.cancellationPolicy : undefined,
    smokingAllowed: r.smokingAllowed === true,
    floorNumber: num(r.floorNumber),
  };
}

/** The cover: the first non-empty picture of `images` when there are any, else `image`. */
export function coverOf(room: Room): string {
  if (room.images.length > 0) return room.images.find((x) => x.trim() !== '') ?? '';
  return room.image;
}

/** The limits the marketplace holds a room to, so the dialog says what is wrong before it sends anything. */
export const ROOM_LIMITS = { name: 80, description: 2000, capacity: 100, price: 1_000_000, area: 10_000, floorMin: -10, floorMax: 300, photo: 2000 } as const;

const twoDecimals = (n: number) => Math.abs(Math.round(n * 100) - n * 100) < 1e-6;
const pictureAddress = (u: string) => u === '' || /^\/?uploads\/[^\s:]*$/i.test(u) || /^https?:\/\/[^\s/?#]+[^\s]*$/i.test(u);

/** The first thing in the form the marketplace would refuse, in words a vendor can act on; null when it may be sent. */
export function roomProblem(form: Room): string | null {
  const L = ROOM_LIMITS;
  const name = form.name.trim();
  if (name === '') return 'Oda adı gerekli';
  if (name.length > L.name) return `Oda adı en fazla ${L.name} karakter olabilir`;
  if ((form.description ?? '').length > L.description) return `Açıklama en fazla ${L.description} karakter olabilir`;
  const capacity = Number(form.capacity);
  if (!Number.isInteger(capacity) || capacity < 1 || capacity > L.capacity) return `Kapasite 1 ile ${L.capacity} kişi arasında bir tam sayı olmalı`;
  const price = Number(form.pricePerUnit);
  if (!Number.isFinite(price) || price < 0 || price > L.price) return `Gecelik fiyat 0 ile ${L.price.toLocaleString('tr-TR')} TL arasında olmalı`;
  if (!twoDecimals(price)) return 'Gecelik fiyat en fazla iki ondalık basamak alabilir';
  if (form.areaM2 !== undefined && form.areaM2 !== null) {
    const area = Number(form.areaM2);
    if (!Number.isFinite(area) || area < 1 || area > L.area) return `Oda alanı 1 ile ${L.area.toLocaleString('tr-TR')} m² arasında olmalı`;
  }
  if (form.floorNumber !== undefined && form.floorNumber !== null) {
    const floor = Number(form.floorNumber);
    if (!Number.isInteger(floor) || floor < L.floorMin || floor > L.floorMax) return `Kat numarası ${L.floorMin} ile ${L.floorMax} arasında bir tam sayı olmalı`;
  }
  const photo = form.images.findIndex((u) => u.trim().length > L.photo || !pictureAddress(u.trim()));
  if (photo >= 0) return `Fotoğraf ${photo + 1}: adres http(s) ile başlamalı ya da yüklenen bir dosya olmalı`;
  return null;
}

/** What a saved form becomes: trimmed name, capacity at least 1, price at least 0, amenities normalised. */
export function roomToSave(form: Room, editingId: string | null): Room {
  const capacity = Number(form.capacity);
  const price = Number(form.pricePerUnit);
  return {
    ...form,
    name: form.name.trim(),
    capacity: Math.max(1, Number.isFinite(capacity) && capacity !== 0 ? capacity : 1),
    pricePerUnit: Math.max(0, Number.isFinite(price) ? price : 0),
    amenities: normaliseAmenities(form.amenities),
    id: editingId ?? '',
  };
}

/** The list after a save: the edited room replaced by id, or the new room appended. */
export function withRoom(list: readonly Room[], saved: Room, editing: boolean): Room[] {
  return editing ? list.map((r) => (r.id === saved.id ? saved : r)) : [...list, saved];
}

export type DepositMode = 'none' | 'fixed' | 'percent';

export interface HotelSettingsForm {
  checkInTime: string;
  checkOutTime: string;
  depositMode: DepositMode;
  depositAmount: string;
  depositPercent: string;
  facilities: string[];
}

export const DEFAULT_SETTINGS: HotelSettingsForm = {
  checkInTime: '14:00',
  checkOutTime: '11:00',
  depositMode: 'none',
  depositAmount: '',
  depositPercent: '',
  facilities: [],
};

export function settingsFromServer(raw: unknown): HotelSettingsForm {
  const r = raw && typeof raw === 'object' ? (raw as Record<string, unknown>) : {};
  const amount = num(r.reservationDepositAmount) ?? 0;
  const percent = num(r.reservationDepositPercent) ?? 0;
  return {
    checkInTime: typeof r.checkInTime === 'string' && r.checkInTime ? r.checkInTime : '14:00',
    checkOutTime: typeof r.checkOutTime === 'string' && r.checkOutTime ? r.checkOutTime : '11:00',
    depositMode: amount > 0 ? 'fixed' : percent > 0 ? 'percent' : 'none',
    depositAmount: amount > 0 ? String(amount) : '',
    depositPercent: percent > 0 ? String(percent) : '',
    facilities: Array.isArray(r.facilities) ? r.facilities.filter((x): x is string => typeof x === 'string') : [],
  };
}

const numberOr0 = (v: string) => {
  const n = Number(v);
  return v.trim() !== '' && Number.isFinite(n) ? n : 0;
};

/** Only the chosen deposit is sent; the other is 0. */
export function settingsPayload(form: HotelSettingsForm) {
  return {
    reservationDepositAmount: form.depositMode === 'fixed' ? numberOr0(form.depositAmount) : 0,
    reservationDepositPercent: form.depositMode === 'percent' ? numberOr0(form.depositPercent) : 0,
    checkInTime: form.checkInTime,
    checkOutTime: form.checkOutTime,
    facilities: form.facilities,
  };
}
