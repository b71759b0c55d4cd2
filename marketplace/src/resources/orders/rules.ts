import type { OrderItem } from './queries.js';

/** Stages the vendor may move an order to from each stage; everything else is refused. */
const NEXT: Record<string, readonly string[]> = {
  scheduled: ['pending', 'cancelled'],
  pending: ['preparing', 'confirmed', 'cancelled'],
  confirmed: ['preparing', 'cancelled'],
  preparing: ['ready', 'cancelled'],
  ready: ['delivering', 'delivered', 'cancelled'],
  delivering: ['delivered', 'cancelled'],
};

/** Delivery types that leave the business with a courier, a carrier or a driver before they are delivered. */
const SHIPPED = new Set(['delivery', 'cargo', 'pickup_service']);

/** Stages in which payment is taken. */
export const PAYABLE_STAGES = new Set(['confirmed', 'preparing', 'ready', 'delivering']);

/** Stages in which nothing about the order's items changes any more. */
export const CLOSED_STAGES = new Set(['delivered', 'completed', 'cancelled']);

export function canMove(from: string, to: string, deliveryType: string | undefined): boolean {
  if (!(NEXT[from] ?? []).includes(to)) return false;
  // A ready order goes on the road when it is shipped, and is handed over at the counter when taken away.
  if (from === 'ready' && to === 'delivering') return SHIPPED.has(deliveryType ?? '');
  if (from === 'ready' && to === 'delivered') return deliveryType === 'takeaway';
  return true;
}

/** Moving into preparation (or confirming) is when the business accepts the order's items as they are. */
export const confirmsItems = (from: string, to: string) =>
  (from === 'pending' && (to === 'preparing' || to === 'confirmed')) || (from === 'confirmed' && to === 'preparing');

/** Items a table added after the business last confirmed the order (all added ones when it never did). */
export function isAddedLater(item: OrderItem, lastConfirmedAt: string | undefined): boolean {
  if (!item.addedAt) return false;
  if (!lastConfirmedAt) return true;
  const added = Date.parse(item.addedAt);
  const confirmed = Date.parse(lastConfirmedAt);
  return Number.isNaN(confirmed) || Number.isNaN(added) ? true : added > confirmed;
}

const sameItem = (a: OrderItem, b: Pick<OrderItem, 'productName' | 'quantity' | 'unitPrice'>) =>
  a.productName === b.productName && a.quantity === b.quantity && a.unitPrice === b.unitPrice;

/** True when `sent` is exactly the order's items without the added-later ones, in their order. */
export function matchesKept(kept: OrderItem[], sent: Pick<OrderItem, 'productName' | 'quantity' | 'unitPrice'>[]): boolean {
  return kept.length === sent.length && kept.every((item, i) => sameItem(item, sent[i]));
}

export const totalKurusOf = (items: OrderItem[]) => items.reduce((s, i) => s + Math.round(i.unitPrice * 100) * i.quantity, 0);
