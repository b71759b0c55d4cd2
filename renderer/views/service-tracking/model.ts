import type { Dictionary } from '@/i18n';
import { foldForSearch, keyHas, searchKey } from '@/lib/search';

type Texts = Dictionary['servisTakip'];

export interface StatusEntry {
  status: string;
  note?: string;
  updatedAt?: string;
}

export interface ServiceOrder {
  _id?: string;
  id?: string;
  orderNumber?: string;
  customerName?: string;
  customerPhone?: string;
  isGuest?: boolean;
  serviceName?: string;
  servicePrice?: number;
  status: string;
  createdAt?: string;
  note?: string;
  vendorNote?: string;
  estimatedCompletionDate?: string;
  statusHistory?: StatusEntry[];
}

export type BadgeColor = 'yellow' | 'blue' | 'purple' | 'orange' | 'green' | 'emerald' | 'red';

/** Every status, in the order every status choice lists them. */
export const STATUSES: readonly { status: string; label: keyof Texts; color: BadgeColor }[] = [
  { status: 'pending', label: 'statusPending', color: 'yellow' },
  { status: 'confirmed', label: 'statusConfirmed', color: 'blue' },
  { status: 'in-progress', label: 'statusInProgress', color: 'purple' },
  { status: 'waiting-parts', label: 'statusWaitingMaterials', color: 'orange' },
  { status: 'ready', label: 'statusReady', color: 'green' },
  { status: 'completed', label: 'statusCompleted', color: 'emerald' },
  { status: 'cancelled', label: 'statusCancelled', color: 'red' },
];

const byStatus = new Map(STATUSES.map((s) => [s.status, s]));

/** The status's label, or its raw text when unknown. */
export const statusLabel = (t: Texts, status: string) => {
  const entry = byStatus.get(status);
  return entry ? t[entry.label] : status;
};
export const statusColor = (status: string): BadgeColor | null => byStatus.get(status)?.color ?? null;

/** One click moves a job a step along; parts waits, and the closed statuses, have none. */
export const QUICK_ADVANCE: Readonly<Record<string, { next: string; action: keyof Texts }>> = {
  pending: { next: 'confirmed', action: 'actionConfirm' },
  confirmed: { next: 'in-progress', action: 'actionStart' },
  'in-progress': { next: 'ready', action: 'actionReady' },
  ready: { next: 'completed', action: 'actionComplete' },
};
export const quickAdvance = (status: string) => (Object.prototype.hasOwnProperty.call(QUICK_ADVANCE, status) ? QUICK_ADVANCE[status] : null);

export const orderId = (o: ServiceOrder) => o._id ?? o.id ?? '';

// Jobs are the shared list's objects, replaced (never changed) by a reload: each one's key is folded once.
const searchKeys = new WeakMap<ServiceOrder, string>();

/** The search is case-free (Turkish), not trimmed; customer name, order number or service name must contain it. */
export function matchesSearch(o: ServiceOrder, search: string): boolean {
  if (search === '') return true;
  let key = searchKeys.get(o);
  if (key === undefined) {
    key = searchKey(...[o.customerName, o.orderNumber, o.serviceName].map((v) => String(v ?? '')));
    searchKeys.set(o, key);
  }
  return keyHas(key, foldForSearch(search));
}

/** A list narrowed to one status ("all": the whole list), as the server narrows it. */
export const withStatus = (orders: ServiceOrder[], status: string) => (status === 'all' ? orders : orders.filter((o) => o.status === status));

export interface Figures {
  total: number;
  pending: number;
  inProgress: number;
  waitingParts: number;
  ready: number;
  completed: number;
}

/** The marketplace's counts of the whole filtered list (the page holds only part of it). */
export function figuresOf(counts: Record<string, number>): Figures {
  const n = (k: string) => (Number.isFinite(counts[k]) ? counts[k] : 0);
  return { total: n('total'), pending: n('pending'), inProgress: n('in-progress'), waitingParts: n('waiting-parts'), ready: n('ready'), completed: n('completed') };
}

/** Counts over the loaded list, so they follow the status filter (when the marketplace sends no counts). */
export function figures(orders: ServiceOrder[]): Figures {
  const count = (s: string) => orders.filter((o) => o.status === s).length;
  return {
    total: orders.length,
    pending: count('pending'),
    inProgress: count('in-progress'),
    waitingParts: count('waiting-parts'),
    ready: count('ready'),
    completed: count('completed'),
  };
}

/** "tel:" and the phone with everything but digits and "+" removed. */
export const telLink = (phone: string) => `tel:${phone.replace(/[^\d+]/g, '')}`;
/** The click-to-chat address for the phone's digits. */
export const whatsappLink = (phone: string) => `https://wa.me/${phone.replace(/\D/g, '')}`;

export interface CatalogEntry {
  id: string;
  name: string;
  price: number;
  type: 'service' | 'product';
  category: string;
}

/** The services and products of the business record, as entries the desk composes a job from. */
export function catalogEntries(business: unknown): CatalogEntry[] {
  const b = (business ?? {}) as { services?: unknown; products?: unknown };
  const read = (list: unknown, type: CatalogEntry['type']): CatalogEntry[] =>
    (Array.isArray(list) ? list : [])
      .filter((x): x is Record<string, unknown> => !!x && typeof x === 'object')
      .map((x) => ({
        id: String(x._id ?? x.id ?? ''),
        name: typeof x.name === 'string' ? x.name : '',
        price: typeof x.price === 'number' && Number.isFinite(x.price) ? x.price : 0,
        type,
        category: typeof x.category === 'string' ? x.category : '',
      }));
  return [...read(b.services, 'service'), ...read(b.products, 'product')];
}

export interface Picked {
  entry: CatalogEntry;
  quantity: number;
}

const sameEntry = (a: CatalogEntry, b: CatalogEntry) => a.id === b.id && a.type === b.type;

/** Plus: adds with quantity 1, or raises the quantity by 1. */
export const addOne = (sel: Picked[], entry: CatalogEntry): Picked[] =>
  sel.some((p) => sameEntry(p.entry, entry))
    ? sel.map((p) => (sameEntry(p.entry, entry) ? { ...p, quantity: p.quantity + 1 } : p))
    : [...sel, { entry, quantity: 1 }];

/** Minus: lowers the quantity, removing the entry at 1. */
export const removeOne = (sel: Picked[], entry: CatalogEntry): Picked[] =>
  sel.flatMap((p) => (!sameEntry(p.entry, entry) ? [p] : p.quantity > 1 ? [{ ...p, quantity: p.quantity - 1 }] : []));

export const quantityOf = (sel: Picked[], entry: CatalogEntry) => sel.find((p) => sameEntry(p.entry, entry))?.quantity ?? 0;
export const selectionCount = (sel: Picked[]) => sel.reduce((n, p) => n + p.quantity, 0);
export const selectionTotal = (sel: Picked[]) => sel.reduce((n, p) => n + p.entry.price * p.quantity, 0);

export interface NewOrderForm {
  customerType: 'guest' | 'registered';
  customerSearch: string;
  guestCustomerName: string;
  guestCustomerPhone: string;
  guestCustomerEmail: string;
  serviceName: string;
  servicePrice: string;
  note: string;
  estimatedCompletionDate: string;
  initialStatus: string;
}

export const emptyForm = (): NewOrderForm => ({
  customerType: 'guest',
  customerSearch: '',
  guestCustomerName: '',
  guestCustomerPhone: '',
  guestCustomerEmail: '',
  serviceName: '',
  servicePrice: '',
  note: '',
  estimatedCompletionDate: '',
  initialStatus: 'confirmed',
});

/**
 * The body of a new job, or null when nothing may be sent: with a selection its entries name and price the
 * work (typed free text is ignored), without one the trimmed free name and price; a guest needs a name.
 */
export function newOrderBody(form: NewOrderForm, sel: Picked[], businessId: string) {
  const serviceName =
    sel.length > 0 ? sel.map((p) => (p.quantity > 1 ? `${p.entry.name} x${p.quantity}` : p.entry.name)).join(', ') : form.serviceName.trim();
  const free = parseFloat(form.servicePrice);
  const servicePrice = sel.length > 0 ? selectionTotal(sel) : Number.isFinite(free) ? free : 0;
  if (!serviceName) return null;
  if (form.customerType === 'guest' && !form.guestCustomerName.trim()) return null;
  return { ...form, serviceName, servicePrice, businessId };
}

/** Entries of one tab matching the search by name, ignoring case; and why the list is empty when it is. */
export function tabEntries(all: CatalogEntry[], type: CatalogEntry['type'], search: string) {
  const ofType = all.filter((e) => e.type === type);
  const s = search.toLowerCase();
  const shown = ofType.filter((e) => e.name.toLowerCase().includes(s));
  return { shown, empty: ofType.length === 0 ? ('none' as const) : shown.length === 0 ? ('noMatch' as const) : null };
}
