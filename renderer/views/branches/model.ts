import type { Dictionary } from '@/i18n';

type Tb = Dictionary['subeler'];

export interface BranchRecord {
  id?: string | number;
  _id?: string;
  name?: string;
  address?: string;
  city?: string;
  district?: string;
  phone?: string;
  email?: string;
  isActive?: boolean;
  isMain?: boolean;
}

export interface BranchForm {
  name: string;
  address: string;
  city: string;
  district: string;
  phone: string;
  email: string;
  isActive: boolean;
}

export const EMPTY_FORM: BranchForm = { name: '', address: '', city: '', district: '', phone: '', email: '', isActive: true };

export const formOf = (b: BranchRecord): BranchForm => ({
  name: b.name ?? '',
  address: b.address ?? '',
  city: b.city ?? '',
  district: b.district ?? '',
  phone: b.phone ?? '',
  email: b.email ?? '',
  isActive: b.isActive !== false,
});

export interface CatalogItem {
  id?: string | number;
  _id?: string;
  name?: string;
  price?: number | string;
  category?: string;
  duration?: number;
  images?: string[];
  image?: string;
}

export interface SharedCatalog {
  defaultProducts: CatalogItem[];
  defaultServices: CatalogItem[];
}

export interface SharedAnswer {
  defaultProducts?: CatalogItem[];
  defaultServices?: CatalogItem[];
  branchProducts?: { branchId: string; products: CatalogItem[] }[];
  branchServices?: { branchId: string; services: CatalogItem[] }[];
  branchOrtakProductIds?: { branchId: string; productIds: (string | number)[] }[];
  branchOrtakServiceIds?: { branchId: string; serviceIds: (string | number)[] }[];
}

export interface Manager {
  branchId?: string;
  userId?: string;
  name?: string;
  email?: string;
  phone?: string;
  role?: string;
  branchName?: string;
}

export interface PackageRecord {
  _id?: string;
  id?: string;
  title?: string;
  fixedPrice?: number;
  fulfillmentMode?: string;
  image?: string;
  isActive?: boolean;
  branchId?: string | null;
}

export const keyOf = (x: { id?: string | number; _id?: string }) => String(x.id ?? x._id ?? '');

/** The roles in their order; `custom` is shown but never offered when adding. */
export const ROLES = [
  ['full', 'roleFullAccess'],
  ['products_full', 'roleProductManager'],
  ['products_branch_only', 'roleBranchProducts'],
  ['branch_settings', 'roleBranchSettings'],
  ['readonly', 'roleViewOnly'],
  ['custom', 'roleCustom'],
] as const satisfies readonly (readonly [string, keyof Tb])[];

export const OFFERED_ROLES = ROLES.filter(([role]) => role !== 'custom');

export function roleLabel(tb: Tb, role: string | undefined): string {
  const known = ROLES.find(([r]) => r === role);
  return known ? tb[known[1]] : role || tb.managersTab;
}

export const managerName = (tb: Tb, m: Manager) => m.name || m.email || m.phone || tb.unknown;

export function matchesManager(m: Manager, search: string): boolean {
  const text = search.toLowerCase();
  return (m.name ?? '').toLowerCase().includes(text) || (m.email ?? '').toLowerCase().includes(text);
}

const texts = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === 'string') : []);

/** The business's category names from its three lists, each once, in first-seen order. */
export function categoryUnion(business: Record<string, unknown> | null): string[] {
  if (!business) return [];
  return [...new Set([...texts(business.customCategories), ...texts(business.customProductCategories), ...texts(business.customServiceCategories)])];
}

/** The list after adding `name`, or null when the trimmed name is empty or already there (case counts). */
export function withCategory(list: string[], name: string): string[] | null {
  const trimmed = name.trim();
  if (!trimmed || list.includes(trimmed)) return null;
  return [...list, trimmed];
}

/**
 * A branch's list on the shared tabs: the shared entries it offers unchanged (ids compared as text), marked
 * shared, then its own items that are not among them.
 */
export function branchItems(shared: CatalogItem[], tiedIds: (string | number)[] | undefined, own: CatalogItem[] | undefined) {
  const tied = new Set((tiedIds ?? []).map(String));
  const sharedHere = shared.filter((e) => tied.has(keyOf(e)));
  const sharedKeys = new Set(sharedHere.map(keyOf));
  return [
    ...sharedHere.map((item) => ({ item, shared: true })),
    ...(own ?? []).filter((o) => !sharedKeys.has(keyOf(o))).map((item) => ({ item, shared: false })),
  ];
}

export const sharedPackages = (list: PackageRecord[]) => list.filter((p) => !p.branchId);
export const packagesOf = (list: PackageRecord[], branchId: string) => list.filter((p) => p.branchId != null && String(p.branchId) === branchId);

/** Per-branch entries of the business record (`branchProducts`, `branchOrtakProductIds`, ...) as a map. */
export function byBranch<T>(entries: unknown, field: string): Record<string, T> {
  const out: Record<string, T> = {};
  if (!Array.isArray(entries)) return out;
  for (const e of entries) {
    if (e && typeof e === 'object' && 'branchId' in e) out[String((e as { branchId: unknown }).branchId)] = (e as Record<string, T>)[field];
  }
  return out;
}
