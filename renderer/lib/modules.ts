import { moduleSetting } from './env';

/** Operating modules each business type may switch on, in display order; other types (and none) have none. */
export const MODULES_BY_TYPE: Readonly<Record<string, readonly string[]>> = {
  classic: [],
  restaurant: ['pos'],
  cafe: ['pos'],
  hotel: ['rooms', 'housekeeping', 'valet', 'roomCharge', 'reservation'],
  apart: ['rooms', 'roomCharge', 'reservation'],
  market: ['inventory', 'pos'],
  service: [],
  beauty: [],
  venue: ['reservation', 'ticket'],
  coworking: ['reservation'],
};

export const MODULE_LABELS: Readonly<Record<string, string>> = {
  rooms: 'Oda / Konaklama',
  housekeeping: 'Housekeeping',
  valet: 'Vale',
  roomCharge: 'Oda Hesabı (Room Charge)',
  reservation: 'Rezervasyon',
  pos: 'POS / Adisyon',
  inventory: 'Stok / Barkod',
  ticket: 'Bilet',
  delivery: 'Paket Servis',
  qrMenu: 'QR Menü',
  parking: 'Otopark',
  appointment: 'Randevu & Rezervasyon',
};

/** Offered by the platform when no setting says otherwise. */
const OFFERED_BY_DEFAULT = ['pos', 'rooms', 'housekeeping', 'roomCharge'];

const own = (o: object, k: string) => Object.prototype.hasOwnProperty.call(o, k);

export const moduleLabel = (key: string) => (own(MODULE_LABELS, key) ? MODULE_LABELS[key] : key);

/** The setting "NEXT_PUBLIC_MODULE_<KEY>" decides ("true" or "1" offers it); without it the default list does. */
export function platformOffers(key: string, setting: (key: string) => string | undefined = moduleSetting): boolean {
  const value = setting(key);
  if (value === undefined) return OFFERED_BY_DEFAULT.includes(key);
  return value === 'true' || value === '1';
}

export function modulesOfType(type: string | null | undefined): readonly string[] {
  const t = type || 'classic';
  return own(MODULES_BY_TYPE, t) ? MODULES_BY_TYPE[t] : [];
}

/** The modules the business's type lists and the platform offers, in the type's order. */
export const availableModules = (type: string | null | undefined, setting?: (key: string) => string | undefined) =>
  modulesOfType(type).filter((k) => platformOffers(k, setting));

/** Active: offered by the platform, listed for the type, and switched on for the business. */
export function isModuleActive(
  key: string,
  type: string | null | undefined,
  modules: Record<string, boolean> | null | undefined,
  setting?: (key: string) => string | undefined,
): boolean {
  return availableModules(type, setting).includes(key) && modules?.[key] === true;
}
