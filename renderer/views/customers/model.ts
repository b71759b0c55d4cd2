/** The customers page's rules as plain functions: search, sort and the block flip. */
import { foldForSearch, keyHas, searchKey } from '@/lib/search';

export interface RecentOrder {
  id: string;
  orderNumber: string;
  date?: string;
  total: number;
}

export interface Customer {
  _id: string;
  userId?: string;
  name?: string;
  email?: string;
  phone?: string;
  avatar?: string;
  isVip?: boolean;
  joinedAt?: string;
  totalOrders?: number;
  totalSpent?: number;
  rating?: number;
  lastVisit?: string;
  isBlocked?: boolean;
  recentOrders?: RecentOrder[];
}

export interface Summary {
  total: number;
  vip: number;
  totalRevenue: number;
  avgOrder: number;
}

export type SortKey = 'lastVisit' | 'totalSpent' | 'totalOrders';

const visitTime = (c: Customer) => {
  const t = c.lastVisit ? Date.parse(c.lastVisit) : NaN;
  return Number.isNaN(t) ? -Infinity : t;
};

/** The number each sort compares, largest first; a missing visit is the oldest possible, missing figures 0. */
const SORT_KEYS: Record<SortKey, (c: Customer) => number> = {
  lastVisit: visitTime,
  totalSpent: (c) => c.totalSpent ?? 0,
  totalOrders: (c) => c.totalOrders ?? 0,
};

// Customers are the shared list's objects, replaced (never changed) by a reload or a block: keys fold once each.
const searchKeys = new WeakMap<Customer, string>();

/** Search is case-free (Turkish), not trimmed: name and e-mail ignoring case, the phone as it is. */
export function matches(c: Customer, search: string): boolean {
  if (search === '') return true;
  let key = searchKeys.get(c);
  if (key === undefined) {
    key = searchKey(c.name, c.email);
    searchKeys.set(c, key);
  }
  return keyHas(key, foldForSearch(search)) || (c.phone ?? '').includes(search);
}

/** Sorted by the key, largest first; keys are read once per customer; equal keys keep the server's order. */
export function sortCustomers(list: Customer[], sort: SortKey): Customer[] {
  const key = SORT_KEYS[sort];
  return list
    .map((c, i) => ({ c, i, k: key(c) }))
    .sort((a, b) => (a.k === b.k ? a.i - b.i : b.k > a.k ? 1 : -1))
    .map((x) => x.c);
}

/** The search applied to a sorted list (the order stays). */
export const searchCustomers = (sorted: Customer[], search: string) => (search === '' ? sorted : sorted.filter((c) => matches(c, search)));

export const filterAndSort = (list: Customer[], search: string, sort: SortKey): Customer[] => searchCustomers(sortCustomers(list, sort), search);

/** The list after a block or unblock: every entry of the same account or record flips. */
export const withBlocked = (list: Customer[], target: Customer, blocked: boolean): Customer[] =>
  list.map((c) => ((target.userId && c.userId === target.userId) || c._id === target._id ? { ...c, isBlocked: blocked } : c));

export const initialOf = (name: string | undefined) => (name ?? '').trim().charAt(0).toLocaleUpperCase('tr-TR');

export const contactLine = (c: Customer) => c.phone || c.email || '-';
