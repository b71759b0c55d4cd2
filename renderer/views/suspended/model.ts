import { format } from 'date-fns';
import { tr } from 'date-fns/locale';

export interface SuspendableProduct {
  id: string;
  name?: string;
  price?: number;
  suspendable?: boolean;
  [key: string]: unknown;
}

export interface SuspendedBusiness {
  id?: string | number;
  _id?: string;
  slug?: string;
  features?: Record<string, boolean>;
  defaultProducts?: SuspendableProduct[];
  products?: SuspendableProduct[];
}

export interface FundItem {
  productId: string;
  productName: string;
  donated: number;
  dispensed: number;
  available: number;
}

export interface Fund {
  frozenByAdmin: boolean;
  totalDonations: number;
  totalDispensed: number;
  items: FundItem[];
}

export interface Donation {
  _id: string;
  donorName?: string | null;
  productName: string;
  quantity: number;
  createdAt: string;
}

export interface Dispense {
  _id: string;
  items: { productName: string; quantity: number }[];
  note?: string;
  photoUrl?: string | null;
  createdAt: string;
}

export interface HandoutLine {
  productId: string;
  productName: string;
  available: number;
  quantity: number;
}

export const NOTE_LIMIT = 500;

/** The list the page works on: the shared (default) products when there are any, else the business's own. */
export function productsOf(business: SuspendedBusiness | null): SuspendableProduct[] {
  if (!business) return [];
  return business.defaultProducts?.length ? business.defaultProducts : (business.products ?? []);
}

export const usesDefaultProducts = (business: SuspendedBusiness | null) => !!business?.defaultProducts?.length;

/** The switch: the business's features, else the store's, else none. */
export function featureOn(business: SuspendedBusiness | null, storeFeatures: Record<string, boolean> | null | undefined): boolean {
  const features = business?.features ?? storeFeatures ?? {};
  return features.suspendedProduct === true;
}

export const savedFlags = (products: SuspendableProduct[]): Record<string, boolean> =>
  Object.fromEntries(products.map((p) => [p.id, p.suspendable === true]));

export const flagsChanged = (edited: SuspendableProduct[], saved: Record<string, boolean>) =>
  edited.some((p) => (p.suspendable === true) !== (saved[p.id] === true));

/** The body saving the flags: into `defaultProducts` when the business has them, else into `products`. */
export function productsBody(business: SuspendedBusiness | null, edited: SuspendableProduct[]) {
  const list = edited.map((p) => ({ ...p, suspendable: p.suspendable === true }));
  return usesDefaultProducts(business) ? { defaultProducts: list } : { products: list };
}

/** One line per fund item with units left, all at 0. */
export const handoutLines = (fund: Fund | null): HandoutLine[] =>
  (fund?.items ?? [])
    .filter((i) => i.available > 0)
    .map((i) => ({ productId: i.productId, productName: i.productName, available: i.available, quantity: 0 }));

/** A typed quantity as a whole number within 0 … available (empty, negative or unreadable gives 0). */
export function clampQuantity(text: string, available: number): number {
  const n = Math.floor(Number(text));
  if (!Number.isFinite(n) || n < 0) return 0;
  return Math.min(n, available);
}

/** Whether "Teslimi Kaydet" may be pressed. */
export function canHandOut(lines: HandoutLine[], note: string, photo: string, sending: boolean, on: boolean): boolean {
  if (sending || !on) return false;
  return lines.some((l) => l.quantity > 0) || note.trim() !== '' || photo.trim() !== '';
}

/** Why a hand-out cannot be sent yet, checked in this order; null when it can. */
export function handoutProblem(lines: HandoutLine[], note: string): string | null {
  if (!lines.some((l) => l.quantity > 0)) return 'En az bir ürün için miktar girin.';
  if (note.trim() === '') return 'Not zorunludur.';
  return null;
}

export function handoutBody(lines: HandoutLine[], note: string, photo: string) {
  const photoUrl = photo.trim();
  return {
    items: lines.filter((l) => l.quantity > 0).map((l) => ({ productId: l.productId, quantity: l.quantity })),
    note: note.trim(),
    ...(photoUrl ? { photoUrl } : {}),
  };
}

/** "05.03.2025 14:30" in the Turkish locale; a value that cannot be formatted is shown as it comes. */
export function historyDate(value: string): string {
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return String(value ?? '');
  return format(date, 'dd.MM.yyyy HH:mm', { locale: tr });
}

const PRICE = new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 });

/** A product's price with Turkish grouping and " ₺", or "—" without a numeric price. */
export const priceText = (price: unknown) => (typeof price === 'number' && Number.isFinite(price) ? `${PRICE.format(price)} ₺` : '—');

export const totalAvailable = (fund: Fund) => fund.items.reduce((n, i) => n + i.available, 0);
