// The catalog page's rules as plain functions: lists per branch, texts, forms and their payloads, look-ups.
import { foldForSearch, keyHas, searchKey } from '@/lib/search';

export type DeliveryMode = 'standard' | 'pickup_delivery' | 'cargo';
export type PricingModel = 'fixed' | 'deposit_then_final';
import { UNITS, normaliseUnit, isCountedUnit, stockText, firstPicture, type UnitType } from '@/lib/catalogItems';

export type { UnitType };

export interface Variant {
  name: string;
  price: number;
}

export interface Option {
  id: string;
  name: string;
  priceAdd: number;
  isAvailable: boolean;
}

export interface OptionGroup {
  id: string;
  name: string;
  type: 'radio' | 'checkbox';
  required: boolean;
  maxSelections?: number | null;
  options: Option[];
}

interface ItemBase {
  id: string;
  _id?: string;
  name: string;
  description?: string;
  price: number;
  category?: string;
  variants?: Variant[];
  optionGroups?: OptionGroup[];
  hasModifiers?: boolean;
  isActive?: boolean;
  images?: string[];
  image?: string;
  rating?: number;
  reviewCount?: number;
  /** Client-side mark of an item that comes from the shared catalog; never sent. */
  _isOrtak?: boolean;
}

export interface CatalogService extends ItemBase {
  duration?: number;
  serviceType?: DeliveryMode[];
  requiresAppointment?: boolean;
  depositAmount?: number;
  pricingModel?: string;
  ortakServiceId?: string;
}

export interface CatalogProduct extends ItemBase {
  barcode?: string;
  deliveryOptions?: DeliveryMode[];
  stock?: number;
  isAvailable?: boolean;
  unitType?: string;
  ortakProductId?: string;
}

export type Kind = 'service' | 'product';
export type TabKey = 'categories' | 'services' | 'products' | 'packages' | 'package-requests' | 'ortak';
export const TAB_KEYS: readonly TabKey[] = ['categories', 'services', 'products', 'packages', 'package-requests', 'ortak'];

export const isTr = (language: string) => language === 'tr';
/** Inline pair: Turkish for "tr", English for every other language. */
export const pick = (language: string, tr: string, en: string) => (isTr(language) ? tr : en);

// ---- sale units ------------------------------------------------------------------------------------------

export { UNITS, normaliseUnit, isCountedUnit, stockText, firstPicture };

export const normalisePricing = (model: unknown): PricingModel => (model === 'deposit_then_final' ? 'deposit_then_final' : 'fixed');

// ---- delivery modes ---------------------------------------------------------------------------------------

export const DELIVERY_MODES: readonly { value: DeliveryMode; service: string; product: string }[] = [
  { value: 'standard', service: 'Gel Al - müşteri işletmeye gelir (berber, restoran vb.)', product: 'Gel Al - müşteri işletmeye gelir' },
  {
    value: 'pickup_delivery',
    service: 'Paket (Alıp Getir) - kurye gelip alır, işlem sonrası iade eder',
    product: 'Paket (Alıp Getir) - ürün müşteriye teslim edilir',
  },
  { value: 'cargo', service: 'Kargo - kargo firması ile gönderim (takip kodlu)', product: 'Kargo - kargo firması ile gönderim (takip kodlu)' },
];

export const offeredModes = (cargo: boolean) => DELIVERY_MODES.filter((m) => cargo || m.value !== 'cargo');

// ---- the business record and the lists of a branch --------------------------------------------------------

export interface Branch {
  id: string;
  name: string;
}

export interface CatalogRecord {
  id?: string;
  _id?: string;
  branches?: { id?: string; _id?: string; name?: string }[];
  services?: CatalogService[];
  products?: CatalogProduct[];
  branchServices?: { branchId: string; services?: CatalogService[] }[];
  branchProducts?: { branchId: string; products?: CatalogProduct[] }[];
  branchOrtakServiceIds?: { branchId: string; serviceIds?: string[] }[];
  branchOrtakProductIds?: { branchId: string; productIds?: string[] }[];
  defaultServices?: CatalogService[];
  defaultProducts?: CatalogProduct[];
  customCategories?: string[];
  customCategoriesVersion?: string;
  customProductCategories?: string[];
  customServiceCategories?: string[];
  features?: Record<string, unknown>;
}

const idText = (x: { id?: unknown; _id?: unknown }) => String(x.id ?? x._id ?? '');

export const branchesOf = (record: CatalogRecord): Branch[] =>
  (record.branches ?? []).map((b) => ({ id: idText(b), name: b.name ?? '' })).filter((b) => b.id !== '');

/** The branch to show: the stored one when it is one of the business's, else the first; none without branches. */
export function chooseBranch(branches: Branch[], stored: string | null): string | null {
  if (branches.length === 0) return null;
  return branches.some((b) => b.id === stored) ? stored : branches[0].id;
}

function branchItems<T extends ItemBase>(own: T[], shared: T[], sharedIds: string[], linkOf: (item: T) => string | undefined): T[] {
  const ids = new Set(sharedIds.map(String));
  const offered = shared.filter((s) => ids.has(String(s.id))).map((s) => ({ ...s, _isOrtak: true }));
  const kept = own.filter((o) => !ids.has(String(o.id))).map((o) => (linkOf(o) ? { ...o, _isOrtak: true } : o));
  return [...offered, ...kept];
}

/** The lists the page shows for a branch (or for a business without branches). */
export function listsFor(record: CatalogRecord, branchId: string | null) {
  if (!branchId) return { services: record.services ?? [], products: record.products ?? [] };
  const ownServices = record.branchServices?.find((e) => String(e.branchId) === branchId)?.services ?? [];
  const ownProducts = record.branchProducts?.find((e) => String(e.branchId) === branchId)?.products ?? [];
  const serviceIds = record.branchOrtakServiceIds?.find((e) => String(e.branchId) === branchId)?.serviceIds ?? [];
  const productIds = record.branchOrtakProductIds?.find((e) => String(e.branchId) === branchId)?.productIds ?? [];
  return {
    services: branchItems(ownServices, record.defaultServices ?? [], serviceIds, (s) => s.ortakServiceId),
    products: branchItems(ownProducts, record.defaultProducts ?? [], productIds, (p) => p.ortakProductId),
  };
}

/** Union of the three category lists, first seen first. */
export const categoriesOf = (record: CatalogRecord) => [
  ...new Set([...(record.customCategories ?? []), ...(record.customProductCategories ?? []), ...(record.customServiceCategories ?? [])]),
];

export const DEFAULT_CATEGORIES = ['Sac', 'Sakal', 'Cilt Bakimi', 'Paketler', 'Sac Bakimi', 'Sakal Bakimi', 'Stil Urunleri', 'Aksesuarlar', 'genel', 'Diger'];

/** The category list after adding a name, or null when the name is blank or already there (case-sensitive). */
export function withCategory(current: string[], input: string): string[] | null {
  const name = input.trim();
  if (!name || DEFAULT_CATEGORIES.includes(name) || current.includes(name)) return null;
  return [...current, name];
}

// ---- search, cards, rows ----------------------------------------------------------------------------------

// Items are the shared record's objects, replaced (never changed) by a save: each one's key is folded once.
const searchKeys: Record<Kind, WeakMap<object, string>> = { product: new WeakMap(), service: new WeakMap() };

export function matchesSearch(item: CatalogProduct | CatalogService, search: string, kind: Kind): boolean {
  if (!search) return true;
  let key = searchKeys[kind].get(item);
  if (key === undefined) {
    key = searchKey(item.name, kind === 'product' ? (item as CatalogProduct).barcode : '');
    searchKeys[kind].set(item, key);
  }
  return keyHas(key, foldForSearch(search));
}

/**
 * Shared and own sections of a tab, with the search applied. Shared entries the branch offers unchanged carry
 * no link of their own, so the mark puts them with the shared items rather than among the branch's own.
 */
export function sections<T extends CatalogService | CatalogProduct>(items: T[], search: string, kind: Kind) {
  const shown = search ? items.filter((i) => matchesSearch(i, search, kind)) : items;
  return { shared: shown.filter((i) => isSharedItem(i, kind)), own: shown.filter((i) => !isSharedItem(i, kind)) };
}

export const linkOf = (item: CatalogService | CatalogProduct, kind: Kind) =>
  kind === 'service' ? (item as CatalogService).ortakServiceId : (item as CatalogProduct).ortakProductId;

export const isSharedItem = (item: CatalogService | CatalogProduct, kind: Kind) => !!item._isOrtak || !!linkOf(item, kind);
/** A shared entry a branch offers as it is (not the branch's own version of one). */
export const offeredUnchanged = (item: CatalogService | CatalogProduct, kind: Kind) => !!item._isOrtak && !linkOf(item, kind);

/** The card's price: the lowest variant price with " TL+", else the money text. */
export function cardPrice(item: ItemBase, money: (n: number) => string): string {
  const variants = item.variants ?? [];
  if (variants.length > 0) return `${Math.min(...variants.map((v) => Number(v.price) || 0))} TL+`;
  return money(item.price);
}

/** The row's price: "+N varyant" from two variants, else the money text. */
export function rowPrice(item: ItemBase, money: (n: number) => string): string {
  const variants = item.variants ?? [];
  return variants.length >= 2 ? `+${variants.length} varyant` : money(item.price);
}

/** What clicking a status chip sends. */
// The status chip of both kinds is `isActive` alone, shown, sent and stored: stock (`isAvailable`) has its own tag,
// and a chip that read one flag but wrote another could never turn back.
export const isShownActive = (item: { isActive?: boolean }) => item.isActive !== false;
export const serviceToggle = (s: CatalogService) => ({ isActive: !isShownActive(s) });
export const productToggle = (p: CatalogProduct) => ({ isActive: !isShownActive(p) });
export const productInStock = (p: CatalogProduct) => (p.isAvailable ?? p.isActive) !== false;

// ---- forms ------------------------------------------------------------------------------------------------

export interface VariantRow {
  name: string;
  price: string;
}

export interface ServiceFormValues {
  name: string;
  description: string;
  duration: string;
  price: string;
  category: string;
  serviceType: DeliveryMode[];
  requiresAppointment: boolean;
  depositAmount: string;
  pricingModel: PricingModel;
  variants: VariantRow[];
  optionGroups: OptionGroup[];
}

export interface ProductFormValues {
  name: string;
  description: string;
  price: string;
  category: string;
  barcode: string;
  images: string[];
  deliveryOptions: DeliveryMode[];
  stock: string;
  isAvailable: boolean;
  unitType: UnitType;
  variants: VariantRow[];
  optionGroups: OptionGroup[];
}

export const emptyServiceForm = (requiresAppointment = false): ServiceFormValues => ({
  name: '',
  description: '',
  duration: '',
  price: '',
  category: '',
  serviceType: [],
  requiresAppointment,
  depositAmount: '',
  pricingModel: 'fixed',
  variants: [],
  optionGroups: [],
});

const textOrEmpty = (n: number | undefined | null) => (n ? String(n) : '');
const rows = (variants: Variant[] | undefined): VariantRow[] => (variants ?? []).map((v) => ({ name: v.name, price: String(v.price) }));

export const serviceFormFrom = (s: CatalogService): ServiceFormValues => ({
  name: s.name ?? '',
  description: s.description ?? '',
  duration: textOrEmpty(s.duration),
  price: String(s.price ?? 0),
  category: s.category ?? '',
  serviceType: [...(s.serviceType ?? [])],
  requiresAppointment: s.requiresAppointment ?? false,
  depositAmount: textOrEmpty(s.depositAmount),
  pricingModel: normalisePricing(s.pricingModel),
  variants: rows(s.variants),
  optionGroups: structuredClone(s.optionGroups ?? []),
});

export const emptyProductForm = (): ProductFormValues => ({
  name: '',
  description: '',
  price: '',
  category: '',
  barcode: '',
  images: [],
  deliveryOptions: [],
  stock: '',
  isAvailable: false,
  unitType: 'piece',
  variants: [],
  optionGroups: [],
});

export const productFormFrom = (p: CatalogProduct): ProductFormValues => ({
  name: p.name ?? '',
  description: p.description ?? '',
  price: String(p.price ?? 0),
  category: p.category ?? '',
  barcode: p.barcode ?? '',
  images: [...(p.images ?? []), ...(p.image && !(p.images ?? []).includes(p.image) ? [p.image] : [])],
  deliveryOptions: [...(p.deliveryOptions ?? [])],
  stock: textOrEmpty(p.stock),
  isAvailable: p.isAvailable !== false,
  unitType: normaliseUnit(p.unitType),
  variants: rows(p.variants),
  optionGroups: structuredClone(p.optionGroups ?? []),
});

const num = (text: string) => {
  const n = Number(text);
  return text.trim() !== '' && Number.isFinite(n) ? n : 0;
};
export const namedVariants = (variants: VariantRow[]) => variants.filter((v) => v.name.trim() !== '');
const payloadVariants = (variants: VariantRow[]): Variant[] => {
  const named = namedVariants(variants);
  return named.length >= 2 ? named.map((v) => ({ name: v.name.trim(), price: num(v.price) })) : [];
};
const payloadPrice = (values: { price: string; variants: VariantRow[] }) => (namedVariants(values.variants).length >= 2 ? 0 : num(values.price));

export function servicePayload(v: ServiceFormValues) {
  return {
    name: v.name.trim(),
    description: v.description.trim(),
    ...(v.duration.trim() !== '' ? { duration: num(v.duration) } : {}),
    price: payloadPrice(v),
    category: v.category.trim() || 'Diger',
    serviceType: v.serviceType,
    requiresAppointment: v.requiresAppointment,
    pricingModel: normalisePricing(v.pricingModel),
    depositAmount: Math.max(0, num(v.depositAmount)),
    variants: payloadVariants(v.variants),
  };
}
export type ServicePayload = ReturnType<typeof servicePayload>;

export function productPayload(v: ProductFormValues) {
  return {
    name: v.name.trim(),
    description: v.description.trim(),
    price: payloadPrice(v),
    category: v.category.trim() || 'Genel',
    barcode: v.barcode.trim(),
    images: v.images,
    deliveryOptions: v.deliveryOptions,
    ...(v.stock.trim() !== '' ? { stock: num(v.stock) } : {}),
    isAvailable: v.isAvailable,
    unitType: normaliseUnit(v.unitType),
    variants: payloadVariants(v.variants),
    optionGroups: v.optionGroups,
  };
}
export type ProductPayload = ReturnType<typeof productPayload>;

export const serviceFormValid = (v: ServiceFormValues) =>
  v.name.trim() !== '' && (v.pricingModel === 'deposit_then_final' || num(v.price) > 0 || namedVariants(v.variants).length >= 2);

/**
 * A stock typed for a measured unit (2,5 kg) that no longer fits after the unit became a counted one: flagged, not
 * silently cut, so the vendor decides the whole number (the server refuses a fraction of a piece).
 */
export function stockProblem(v: Pick<ProductFormValues, 'stock' | 'unitType'>): string | null {
  const text = v.stock.trim().replace(',', '.');
  if (text === '' || !isCountedUnit(v.unitType)) return null;
  return Number.isInteger(Number(text)) ? null : 'Bu satış biriminde stok tam sayı olmalıdır; lütfen düzeltin.';
}

export const productFormValid = (v: ProductFormValues) =>
  v.name.trim() !== '' && (num(v.price) > 0 || namedVariants(v.variants).length >= 2) && stockProblem(v) === null;

/** Typing into the stock field: the text to keep and whether the product is then in stock. */
export function stockInput(raw: string, unit: UnitType): { stock: string; isAvailable: boolean } {
  if (raw.trim() === '') return { stock: '', isAvailable: false };
  let n: number;
  if (isCountedUnit(unit)) {
    n = Number.parseInt(raw, 10);
    n = Number.isFinite(n) ? Math.max(0, n) : 0;
  } else {
    const dotted = raw.trim().replace(',', '.');
    // A decimal still being typed ("2." or "2.50") keeps its text; its value already counts.
    if (/^\d+\.\d{0,3}$/.test(dotted)) return { stock: dotted, isAvailable: Number(dotted) > 0 };
    n = Number.parseFloat(dotted);
    n = Number.isFinite(n) ? Math.round(Math.max(0, n) * 1000) / 1000 : 0;
  }
  return { stock: String(n), isAvailable: n > 0 };
}

// ---- option groups ----------------------------------------------------------------------------------------

/** 12 characters from the front of a random UUID. */
export const shortId = () => crypto.randomUUID().replace(/-/g, '').slice(0, 12);
export const newGroup = (): OptionGroup => ({ id: shortId(), name: '', type: 'radio', required: false, maxSelections: null, options: [] });
export const newOption = (): Option => ({ id: shortId(), name: '', priceAdd: 0, isAvailable: true });

/** The option-group dialog's check: the first fault's message, or null. */
export function optionGroupsProblem(groups: OptionGroup[]): string | null {
  for (const g of groups) {
    if (!g.name.trim()) return 'Tüm grupların adı olmalı.';
    if (g.options.length === 0) return `"${g.name}" grubuna en az bir seçenek ekleyin.`;
    if (g.options.some((o) => !o.name.trim())) return `"${g.name}" grubundaki tüm seçeneklerin adı olmalı.`;
  }
  return null;
}

// ---- barcode look-up --------------------------------------------------------------------------------------

export interface Suggestion {
  name: string;
  label: string;
}

export interface LookupResult {
  suggestions: Suggestion[];
  category?: string;
  picture?: string;
}

/** Names with their tags, brand-prefixed where the name lacks the brand, then the brand itself. */
export function suggestionsFor(brand: string, names: [string | undefined, string][]): Suggestion[] {
  const out: Suggestion[] = [];
  for (const [raw, tag] of names) {
    if (!raw) continue;
    const name = brand && !raw.toLowerCase().includes(brand.toLowerCase()) ? `${brand} - ${raw}` : raw;
    if (out.some((s) => s.name === name)) continue;
    out.push({ name, label: `${name} (${tag})` });
  }
  if (brand && !out.some((s) => s.name === brand)) out.push({ name: brand, label: `${brand} (Marka)` });
  return out;
}

export function fromMarketplace(product: { brand?: string; nameTr?: string; nameEn?: string; images?: string[]; category?: string }): LookupResult {
  const brand = product.brand ?? '';
  return {
    suggestions: suggestionsFor(brand, [
      [product.nameTr, 'TR'],
      [product.nameEn, 'EN'],
    ]),
    category: product.category || undefined,
    picture: product.images?.[0],
  };
}

interface ProductDbProduct {
  brands?: string;
  product_name_tr?: string;
  product_name_en?: string;
  product_name?: string;
  selected_images?: { front?: { display?: Record<string, string> } };
  image_front_url?: string;
  image_url?: string;
  categories?: string;
}

export function fromProductDb(p: ProductDbProduct): LookupResult {
  const brand = (p.brands ?? '').split(',')[0].trim();
  const general = p.product_name && p.product_name !== p.product_name_tr && p.product_name !== p.product_name_en ? p.product_name : undefined;
  const display = p.selected_images?.front?.display ?? {};
  return {
    suggestions: suggestionsFor(brand, [
      [p.product_name_tr, 'TR'],
      [p.product_name_en, 'EN'],
      [general, 'Genel'],
    ]),
    category: (p.categories ?? '').split(',')[0].trim() || undefined,
    picture: display.tr || display.en || display.fr || p.image_front_url || p.image_url || undefined,
  };
}

/** A look-up never replaces a category or pictures the form already has. */
export function applyLookup(form: ProductFormValues, result: LookupResult): ProductFormValues {
  return {
    ...form,
    category: form.category.trim() === '' && result.category ? result.category : form.category,
    images: form.images.length === 0 && result.picture ? [result.picture] : form.images,
  };
}

// ---- shared catalog ---------------------------------------------------------------------------------------

export const sharedServiceId = (now = Date.now()) => `ortak_svc_${now}`;
export const sharedProductId = (now = Date.now()) => `ortak_${now}`;

const SERVICE_SHARED_FIELDS = ['name', 'description', 'duration', 'price', 'category', 'requiresAppointment', 'depositAmount', 'pricingModel', 'serviceType', 'variants'] as const;
// The product form edits option groups, so a shared product keeps what the vendor set there.
const PRODUCT_SHARED_FIELDS = ['name', 'description', 'price', 'category', 'barcode', 'images', 'deliveryOptions', 'stock', 'isAvailable', 'unitType', 'variants', 'optionGroups'] as const;

const only = <T extends object>(source: T, fields: readonly string[]) =>
  Object.fromEntries(fields.filter((f) => (source as Record<string, unknown>)[f] !== undefined).map((f) => [f, (source as Record<string, unknown>)[f]]));

/** A new shared entry, or an edited one with the form's fields replaced and its other members kept. */
export function sharedServiceEntry(payload: ServicePayload, existing?: CatalogService): CatalogService {
  if (existing) return { ...existing, ...only(payload, SERVICE_SHARED_FIELDS) } as CatalogService;
  return { id: sharedServiceId(), ...only(payload, SERVICE_SHARED_FIELDS), isActive: true } as CatalogService;
}

export function sharedProductEntry(payload: ProductPayload, existing?: CatalogProduct): CatalogProduct {
  if (existing) return { ...existing, ...only(payload, PRODUCT_SHARED_FIELDS) } as CatalogProduct;
  return { id: sharedProductId(), ...only(payload, PRODUCT_SHARED_FIELDS), isActive: true } as CatalogProduct;
}

/** A branch item moved into the shared catalog: a new entry carrying its fields. */
export function movedService(s: CatalogService): CatalogService {
  return {
    id: sharedServiceId(),
    name: s.name,
    description: s.description ?? '',
    price: s.price,
    category: s.category || 'Diger',
    isActive: true,
    duration: s.duration,
    requiresAppointment: s.requiresAppointment,
    depositAmount: s.depositAmount,
    pricingModel: normalisePricing(s.pricingModel),
    serviceType: s.serviceType,
    variants: s.variants,
  };
}

export function movedProduct(p: CatalogProduct): CatalogProduct {
  return {
    id: sharedProductId(),
    name: p.name,
    description: p.description ?? '',
    price: p.price,
    category: p.category || 'Genel',
    isActive: true,
    barcode: p.barcode,
    images: p.images,
    stock: p.stock,
    isAvailable: p.isAvailable,
    deliveryOptions: p.deliveryOptions,
    unitType: normaliseUnit(p.unitType),
    variants: p.variants,
  };
}

/** The add request's body for a shared entry going into a branch. */
export const addSharedServiceBody = (e: CatalogService) => ({
  name: e.name,
  description: e.description ?? '',
  duration: e.duration,
  price: e.price,
  category: e.category ?? 'Diger',
  requiresAppointment: e.requiresAppointment,
  depositAmount: Math.max(0, Number(e.depositAmount) || 0),
  pricingModel: normalisePricing(e.pricingModel),
  serviceType: e.serviceType,
  variants: e.variants,
  ortakServiceId: e.id,
});

export const addSharedProductBody = (e: CatalogProduct) => ({
  name: e.name,
  description: e.description ?? '',
  price: e.price,
  category: e.category ?? 'Genel',
  barcode: e.barcode,
  images: e.images,
  stock: e.stock,
  isAvailable: e.isAvailable,
  deliveryOptions: e.deliveryOptions,
  unitType: normaliseUnit(e.unitType),
  variants: e.variants,
  ortakProductId: e.id,
});

/** What a branch-only version changes: the form's fields without pictures or option groups. */
export function serviceOverrides(p: ServicePayload) {
  const { name, description, price, category, variants, duration, requiresAppointment, depositAmount, pricingModel } = p as ServicePayload & { duration?: number };
  return { name, description, price, category, variants, duration, requiresAppointment, depositAmount, pricingModel };
}

export function productOverrides(p: ProductPayload) {
  const { name, description, price, category, variants, isAvailable, barcode, stock, unitType, deliveryOptions } = p as ProductPayload & { stock?: number };
  return { name, description, price, category, variants, isActive: isAvailable, barcode, stock, unitType, deliveryOptions };
}

/** Shared ids the branch already has: its copies' links, and the entries it offers unchanged. */
export const alreadyInBranch = (items: (CatalogService | CatalogProduct)[], kind: Kind) =>
  new Set(items.map((i) => linkOf(i, kind) ?? (i._isOrtak ? String(i.id) : undefined)).filter((x): x is string => !!x));

/** Sorted categories of the pool; an entry without one counts as `fallback`. */
export const poolCategories = (entries: ItemBase[], fallback: string) => [...new Set(entries.map((e) => e.category || fallback))].sort();

export const poolMatches = (e: ItemBase, search: string, category: string, fallback: string) =>
  (e.name ?? '').toLowerCase().includes(search.toLowerCase()) && (category === 'all' || (e.category || fallback) === category);
