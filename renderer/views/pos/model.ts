/** The point of sale's rules as plain functions: the catalogue of a branch, filters, the cart, coupons and totals. */
import { foldForSearch, keyHas, searchKey } from '@/lib/search';

export type ItemType = 'product' | 'service';

export interface RawVariant {
  id?: string;
  name?: string;
  price?: number | string;
}

/** A catalog record as the business answer carries it; only these members are read. */
export interface RawItem {
  id?: string | number;
  _id?: string;
  name?: string;
  price?: unknown;
  category?: string;
  barcode?: string;
  images?: string[];
  image?: string;
  stock?: number | null;
  unitType?: string;
  variants?: RawVariant[];
}

export interface Variant {
  id: string;
  name: string;
  price: number;
}

export interface SaleItem {
  id: string;
  type: ItemType;
  name: string;
  price: number;
  category?: string;
  barcode?: string;
  images?: string[];
  image?: string;
  stock?: number | null;
  unitType?: string;
  variants: Variant[];
  /** Name, barcode and category folded once for the search. */
  key: string;
}

export interface Branch {
  id: string;
  name: string;
}

export interface BusinessRecord {
  id?: string;
  _id?: string;
  branches?: { id?: string; _id?: string; name?: string }[];
  products?: RawItem[];
  services?: RawItem[];
  defaultProducts?: RawItem[];
  defaultServices?: RawItem[];
  branchProducts?: { branchId: string; products?: RawItem[] }[];
  branchServices?: { branchId: string; services?: RawItem[] }[];
  branchOrtakProductIds?: { branchId: string; productIds?: string[] }[];
  branchOrtakServiceIds?: { branchId: string; serviceIds?: string[] }[];
}

const idText = (x: { id?: unknown; _id?: unknown }) => String(x.id ?? x._id ?? '');
const toNumber = (v: unknown) => {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
};

export function normalise(raw: RawItem, type: ItemType): SaleItem {
  const name = typeof raw.name === 'string' ? raw.name : '';
  return {
    ...raw,
    id: idText(raw),
    type,
    name,
    key: searchKey(name, raw.barcode, raw.category),
    price: toNumber(raw.price),
    // The catalog keeps no key for a variant but its name, so the name stands in when there is no id.
    variants: (raw.variants ?? []).map((v) => ({ id: String(v.id ?? v.name ?? ''), name: v.name ?? '', price: toNumber(v.price) })),
  };
}

/** The business's entry of a business answer: the one whose id is `businessId`, else the first. */
export function businessFrom(data: unknown, businessId: string): BusinessRecord | null {
  const list: BusinessRecord[] = Array.isArray((data as { businesses?: unknown })?.businesses)
    ? (data as { businesses: BusinessRecord[] }).businesses
    : Array.isArray(data)
      ? (data as BusinessRecord[])
      : data && typeof data === 'object'
        ? [data as BusinessRecord]
        : [];
  return list.find((b) => idText(b) === businessId) ?? list[0] ?? null;
}

export const branchesOf = (b: BusinessRecord): Branch[] =>
  (b.branches ?? []).map((x) => ({ id: idText(x), name: x.name ?? '' })).filter((x) => x.id !== '');

/** The current branch while it is still one of them, else the first; none without branches. */
export const chooseBranch = (branches: Branch[], current: string | null) =>
  branches.length === 0 ? null : branches.some((b) => b.id === current) ? current : branches[0].id;

function forBranch(shared: RawItem[], sharedIds: string[], own: RawItem[]): RawItem[] {
  const ids = new Set(sharedIds.map(String));
  return [...shared.filter((x) => ids.has(idText(x))), ...own.filter((x) => !ids.has(idText(x)))];
}

// A record is shared and never changed (a revalidation that finds it unchanged gives back the same object), so
// each branch's catalogue is built once per record: reopening the till or switching back to a branch is free.
const catalogues = new WeakMap<BusinessRecord, Map<string, SaleItem[]>>();

/** The items sold at a branch (or by a business without branches): products first, then services. */
export function catalogueOf(b: BusinessRecord, branchId: string | null): SaleItem[] {
  let built = catalogues.get(b);
  if (!built) catalogues.set(b, (built = new Map()));
  const key = branchId ?? '';
  let items = built.get(key);
  if (!items) built.set(key, (items = buildCatalogue(b, branchId)));
  return items;
}

function buildCatalogue(b: BusinessRecord, branchId: string | null): SaleItem[] {
  let products: RawItem[];
  let services: RawItem[];
  if (branchId) {
    products = forBranch(
      b.defaultProducts ?? [],
      b.branchOrtakProductIds?.find((e) => String(e.branchId) === branchId)?.productIds ?? [],
      b.branchProducts?.find((e) => String(e.branchId) === branchId)?.products ?? [],
    );
    services = forBranch(
      b.defaultServices ?? [],
      b.branchOrtakServiceIds?.find((e) => String(e.branchId) === branchId)?.serviceIds ?? [],
      b.branchServices?.find((e) => String(e.branchId) === branchId)?.services ?? [],
    );
  } else {
    products = b.products?.length ? b.products : (b.defaultProducts ?? []);
    services = b.services?.length ? b.services : (b.defaultServices ?? []);
  }
  return [...products.map((p) => normalise(p, 'product')), ...services.map((s) => normalise(s, 'service'))];
}

/** Distinct non-empty categories by character code (so "Ç" sorts after "Z"). */
export const categoriesOf = (items: SaleItem[]) =>
  [...new Set(items.map((i) => i.category ?? '').filter((c) => c !== ''))].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

export type TypeFilter = 'all' | ItemType;

/** Name, barcode or category containing the search, ignoring case (Turkish); a blank search does not filter. */
export function filterItems(items: SaleItem[], search: string, type: TypeFilter, category: string | null): SaleItem[] {
  const q = search.trim() === '' ? '' : foldForSearch(search);
  if (q === '' && type === 'all' && category === null) return items;
  return items.filter((i) => (type === 'all' || i.type === type) && (category === null || i.category === category) && keyHas(i.key, q));
}

// Barcode → first item with it, built once per catalogue: a reader's Enter is one look-up.
const barcodeIndexes = new WeakMap<SaleItem[], Map<string, SaleItem>>();

/** The first item whose barcode is the typed code, ignoring case; none for a blank code. */
export function findByBarcode(items: SaleItem[], typed: string): SaleItem | undefined {
  const code = typed.trim().toLowerCase();
  if (!code) return undefined;
  let index = barcodeIndexes.get(items);
  if (!index) {
    index = new Map();
    for (const i of items) {
      const own = (i.barcode ?? '').toLowerCase();
      if (own && !index.has(own)) index.set(own, i);
    }
    barcodeIndexes.set(items, index);
  }
  return index.get(code);
}

export const isOutOfStock = (i: SaleItem) => i.type === 'product' && i.stock !== undefined && i.stock !== null && i.stock <= 0;

/** "40.00 ₺", or the lowest variant price with " ₺+". */
export function tilePrice(i: SaleItem): string {
  if (i.variants.length > 0) return `${Math.min(...i.variants.map((v) => v.price)).toFixed(2)} ₺+`;
  return `${i.price.toFixed(2)} ₺`;
}

export interface CartLine {
  productId: string;
  name: string;
  price: number;
  quantity: number;
  type: ItemType;
  variantId?: string;
  variantName?: string;
  stock?: number | null;
}

const sameLine = (l: CartLine, productId: string, variantId: string | undefined) => l.productId === productId && (l.variantId ?? '') === (variantId ?? '');

/** One more of an item (and variant): the same line grows, or a new line of 1 is appended. */
export function addToCart(cart: CartLine[], item: SaleItem, variant?: Variant): CartLine[] {
  if (cart.some((l) => sameLine(l, item.id, variant?.id))) {
    return cart.map((l) => (sameLine(l, item.id, variant?.id) ? { ...l, quantity: l.quantity + 1 } : l));
  }
  return [
    ...cart,
    {
      productId: item.id,
      name: item.name,
      price: variant ? variant.price : item.price,
      quantity: 1,
      type: item.type,
      ...(variant ? { variantId: variant.id, variantName: variant.name } : {}),
      stock: item.stock,
    },
  ];
}

/** Changes a line's quantity by `delta`; a line that reaches 0 leaves the cart. */
export const changeQuantity = (cart: CartLine[], line: CartLine, delta: number) =>
  cart.flatMap((l) => (sameLine(l, line.productId, line.variantId) ? (l.quantity + delta <= 0 ? [] : [{ ...l, quantity: l.quantity + delta }]) : [l]));

export const removeLine = (cart: CartLine[], line: CartLine) => cart.filter((l) => !sameLine(l, line.productId, line.variantId));

export interface Coupon {
  campaignId: string;
  name: string;
  discountType: 'percentage' | 'fixed' | string;
  discountValue: number;
  minOrderAmount?: number;
  couponCode?: string;
  appliesTo?: 'all' | 'products' | 'services';
  /** A campaign of one branch is given there alone. */
  branchId?: string | null;
}

export const couponAt = (c: Coupon, branchId: string | null) => !c.branchId || c.branchId === branchId;

export const couponValue = (c: Coupon) => (c.discountType === 'percentage' ? `%${c.discountValue}` : `${c.discountValue}₺`);

const kurus = (l: CartLine) => Math.round(l.price * 100) * l.quantity;

/**
 * Subtotal, item count, discount and total. No discount without a coupon or below its minimum; a percentage of
 * the lines in the coupon's scope rounded to whole kuruş; a fixed amount never more than those lines.
 */
export function totals(cart: CartLine[], coupon: Coupon | null) {
  const subtotalK = cart.reduce((s, l) => s + kurus(l), 0);
  const count = cart.reduce((s, l) => s + l.quantity, 0);
  let discountK = 0;
  if (coupon && !(coupon.minOrderAmount && subtotalK < Math.round(coupon.minOrderAmount * 100))) {
    const scope = coupon.appliesTo ?? 'all';
    const baseK = cart.filter((l) => scope === 'all' || (scope === 'products') === (l.type === 'product')).reduce((s, l) => s + kurus(l), 0);
    discountK = coupon.discountType === 'percentage' ? Math.round((baseK * coupon.discountValue) / 100) : Math.min(Math.round(coupon.discountValue * 100), baseK);
  }
  return { subtotal: subtotalK / 100, count, discount: discountK / 100, total: (subtotalK - discountK) / 100 };
}

export type PaymentMethod = 'cash' | 'online';

export function saleBody(businessId: string, branchId: string | null, cart: CartLine[], paymentMethod: PaymentMethod, coupon: Coupon | null) {
  return {
    businessId,
    ...(branchId ? { branchId } : {}),
    items: cart.map((l) => ({ productId: l.productId, quantity: l.quantity, ...(l.variantId ? { variantId: l.variantId } : {}) })),
    paymentMethod,
    ...(coupon ? { campaignId: coupon.campaignId, ...(coupon.couponCode ? { couponCode: coupon.couponCode } : {}) } : {}),
  };
}

export interface ReceiptOrder {
  orderNumber?: string | number;
  items?: { productName?: string; variantName?: string; quantity?: number; price?: number; unitPrice?: number }[];
  subtotal?: number;
  discount?: number;
  couponCode?: string;
  total?: number;
  paymentMethod?: string;
}

export const receiptLineAmount = (i: NonNullable<ReceiptOrder['items']>[number]) => (Number(i.price ?? i.unitPrice) || 0) * (i.quantity ?? 0);
