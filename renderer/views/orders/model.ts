import { Calendar, ChefHat, CircleCheck, CircleX, Clock, Package, Truck, type LucideIcon } from 'lucide-react';
import type { Dictionary } from '@/i18n';

export interface OrderItem {
  productName?: string;
  quantity?: number;
  unitPrice?: number;
  variantName?: string;
  options?: { optionName?: string }[];
  addedAt?: string;
}

export interface Order {
  _id: string;
  orderNumber?: string | number;
  status?: string;
  items?: OrderItem[];
  total?: number;
  createdAt?: string;
  deliveryType?: string;
  paymentStatus?: string;
  paymentMethod?: string;
  orderSource?: string;
  tableName?: string;
  contextType?: string;
  isScheduled?: boolean;
  scheduledFor?: string;
  lastConfirmedAt?: string;
  cargoTrackingCode?: string;
  cargoCarrier?: string;
  businessName?: string;
}

export type TabKey = 'scheduled' | 'pending' | 'active' | 'completed';

/** Tabs in display order with the stages each groups; tiles and counters use the same grouping. */
export const TABS: readonly { key: TabKey; stages: readonly string[] }[] = [
  { key: 'scheduled', stages: ['scheduled'] },
  { key: 'pending', stages: ['pending'] },
  { key: 'active', stages: ['confirmed', 'preparing', 'ready', 'delivering'] },
  { key: 'completed', stages: ['delivered', 'cancelled'] },
];

/** The tab an order belongs to; "completed" orders (and unknown stages) belong to none. */
export function tabOf(status: string | undefined): TabKey | null {
  for (const tab of TABS) if (tab.stages.includes(status ?? '')) return tab.key;
  return null;
}

export function groupByTab(orders: readonly Order[]): Record<TabKey, Order[]> {
  const out: Record<TabKey, Order[]> = { scheduled: [], pending: [], active: [], completed: [] };
  for (const order of orders) {
    const tab = tabOf(order.status);
    if (tab) out[tab].push(order);
  }
  return out;
}

/** Counter badge text: the number, "99+" above 99. */
export const counterText = (n: number) => (n > 99 ? '99+' : String(n));

/** "#" is followed by this: the order number, else the last 4 characters of the id. */
export const orderNumberText = (order: Order) =>
  order.orderNumber !== undefined && order.orderNumber !== null && order.orderNumber !== '' ? String(order.orderNumber) : order._id.slice(-4);

export interface StageLook {
  label: string;
  chip: string;
  strip: string;
  icon: LucideIcon;
}

// Whole class names, so that the style build finds them.
const LOOKS: Record<string, Omit<StageLook, 'label'> & { key: keyof Dictionary['orders'] | null }> = {
  scheduled: { key: 'scheduled', chip: 'bg-sky-100 text-sky-700 dark:bg-sky-500/15 dark:text-sky-300', strip: 'bg-sky-500', icon: Calendar },
  pending: { key: 'pending', chip: 'bg-amber-100 text-amber-700 dark:bg-amber-500/15 dark:text-amber-300', strip: 'bg-amber-500', icon: Clock },
  confirmed: { key: 'statusConfirmed', chip: 'bg-blue-100 text-blue-700 dark:bg-blue-500/15 dark:text-blue-300', strip: 'bg-blue-500', icon: CircleCheck },
  preparing: { key: 'prepare', chip: 'bg-violet-100 text-violet-700 dark:bg-violet-500/15 dark:text-violet-300', strip: 'bg-violet-500', icon: ChefHat },
  ready: { key: 'ready', chip: 'bg-emerald-100 text-emerald-700 dark:bg-emerald-500/15 dark:text-emerald-300', strip: 'bg-emerald-500', icon: Package },
  delivering: { key: 'statusDelivering', chip: 'bg-cyan-100 text-cyan-700 dark:bg-cyan-500/15 dark:text-cyan-300', strip: 'bg-cyan-500', icon: Truck },
  delivered: { key: 'statusDelivered', chip: 'bg-gray-100 text-gray-700 dark:bg-gray-500/15 dark:text-gray-300', strip: 'bg-gray-400', icon: CircleCheck },
  completed: { key: 'statusDelivered', chip: 'bg-gray-100 text-gray-700 dark:bg-gray-500/15 dark:text-gray-300', strip: 'bg-gray-400', icon: CircleCheck },
  cancelled: { key: 'statusCancelled', chip: 'bg-red-100 text-red-700 dark:bg-red-500/15 dark:text-red-300', strip: 'bg-red-500', icon: CircleX },
};
const UNKNOWN = { key: null, chip: 'bg-gray-100 text-gray-700 dark:bg-gray-500/15 dark:text-gray-300', strip: 'bg-gray-400', icon: Clock };

export function stageLook(status: string | undefined, t: Dictionary['orders']): StageLook {
  const look = (status && Object.prototype.hasOwnProperty.call(LOOKS, status) ? LOOKS[status] : undefined) ?? UNKNOWN;
  return { label: look.key ? t[look.key] : (status ?? ''), chip: look.chip, strip: look.strip, icon: look.icon };
}

/** Added after the business last confirmed the order (every added item when it never did). */
export function isAddedLater(item: OrderItem, lastConfirmedAt: string | undefined): boolean {
  if (!item.addedAt) return false;
  if (!lastConfirmedAt) return true;
  const added = Date.parse(item.addedAt);
  const confirmed = Date.parse(lastConfirmedAt);
  return Number.isNaN(added) || Number.isNaN(confirmed) ? true : added > confirmed;
}

export const addedLaterItems = (order: Order) => (order.items ?? []).filter((i) => isAddedLater(i, order.lastConfirmedAt));
export const keptItems = (order: Order) => (order.items ?? []).filter((i) => !isAddedLater(i, order.lastConfirmedAt));

export const isPaid = (order: Order) => order.paymentStatus === 'paid';
export const isQrOrder = (order: Order) => order.orderSource === 'qr';
export const isRoomOrder = (order: Order) => order.paymentMethod === 'room_charge' || order.contextType === 'room';
export const isClosed = (order: Order) => order.status === 'delivered' || order.status === 'cancelled';

const ACTIVE = new Set(['confirmed', 'preparing', 'ready', 'delivering']);

/** What a button does: move to a stage, or open one of the dialogs, or take payment. */
export type OrderAction =
  | { kind: 'stage'; label: string; status: string }
  | { kind: 'confirmDelivery'; label: string }
  | { kind: 'cancel'; label: string }
  | { kind: 'pay'; label: string }
  | { kind: 'paymentLink'; label: string }
  | { kind: 'strikeAdded'; label: string; count: number };

/** The card's button rows, top to bottom: the forward row, the payment and cancel row, the added-items row. */
export function orderActions(order: Order, t: Dictionary['orders']): OrderAction[][] {
  const status = order.status ?? '';
  const forward: OrderAction[] = [];
  const second: OrderAction[] = [];
  if (status === 'scheduled') {
    forward.push({ kind: 'stage', label: 'Kabul Et', status: 'pending' }, { kind: 'cancel', label: 'İptal' });
  } else if (status === 'pending') {
    forward.push({ kind: 'stage', label: t.confirm, status: 'preparing' }, { kind: 'cancel', label: t.cancel });
  } else if (status === 'preparing') {
    forward.push({ kind: 'stage', label: t.ready, status: 'ready' });
  } else if (status === 'ready') {
    const type = order.deliveryType;
    if (type === 'delivery') forward.push({ kind: 'stage', label: 'Yola Çıktı', status: 'delivering' });
    else if (type === 'takeaway') forward.push({ kind: 'confirmDelivery', label: t.deliver });
    else if (type === 'cargo') forward.push({ kind: 'stage', label: 'Kargoya Verildi', status: 'delivering' });
    else if (type === 'pickup_service') forward.push({ kind: 'stage', label: 'Teslim Alındı', status: 'delivering' });
  } else if (status === 'delivering') {
    forward.push({ kind: 'confirmDelivery', label: t.deliver });
  }
  if (ACTIVE.has(status)) {
    if (!isPaid(order)) {
      second.push({ kind: 'pay', label: 'Ödeme Al' });
      if (isQrOrder(order)) second.push({ kind: 'paymentLink', label: 'Ödeme Linki' });
    }
    second.push({ kind: 'cancel', label: t.cancel });
  }
  const rows = [forward, second].filter((row) => row.length > 0);
  const added = addedLaterItems(order).length;
  if (added > 0 && !isClosed(order)) {
    rows.push([{ kind: 'strikeAdded', label: `Sonradan eklenen ${added} ürünü iptal et`, count: added }]);
  }
  return rows;
}

/** Delivery chip text. */
export function deliveryLabel(type: string | undefined, t: Dictionary['orders']): string {
  if (type === 'delivery') return 'Teslimat';
  if (type === 'cargo') return t.cargo;
  if (type === 'pickup_service') return t.pickupService;
  return 'Paket / Gel-Al';
}

/** A cargo order still on its way without a tracking code opens the cargo dialog with its details. */
export const needsTracking = (order: Order) => order.deliveryType === 'cargo' && !order.cargoTrackingCode && !isClosed(order);

const safeDate = (iso: string | undefined) => {
  if (!iso) return null;
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? null : d;
};

// Made once: building a formatter per card is what made long lists slow to draw.
let clockFormat: Intl.DateTimeFormat | null = null;
let scheduledFormat: Intl.DateTimeFormat | null = null;

/** Cards show times the Turkish way whatever the language. */
export function clockText(iso: string | undefined): string {
  const d = safeDate(iso);
  clockFormat ??= new Intl.DateTimeFormat('tr-TR', { hour: '2-digit', minute: '2-digit' });
  return d ? clockFormat.format(d) : '';
}

export function scheduledText(iso: string | undefined): string {
  const d = safeDate(iso);
  scheduledFormat ??= new Intl.DateTimeFormat('tr-TR', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
  return d ? scheduledFormat.format(d) : '';
}

/** What the kitchen must know of a line: the item, then its portion and chosen extras. */
export function lineName(item: OrderItem): string {
  const choices = [item.variantName, ...(Array.isArray(item.options) ? item.options.map((o) => o?.optionName) : [])].filter(
    (c): c is string => typeof c === 'string' && c.trim() !== '',
  );
  return choices.length ? `${item.productName ?? ''} (${choices.join(', ')})` : (item.productName ?? '');
}

export const lineAmount = (item: OrderItem) => (Number(item.unitPrice) || 0) * (Number(item.quantity) || 0);
