import { COUNTED_UNITS, type OptionGroup } from './schema.js';

export interface Variant {
  name: string;
  price: number;
}

export interface ServiceRecord {
  id: string;
  name: string;
  description: string;
  duration: number | null;
  price: number;
  category: string;
  serviceType: string[];
  requiresAppointment: boolean;
  depositAmount: number;
  pricingModel: 'fixed' | 'deposit_then_final';
  variants: Variant[];
  optionGroups: OptionGroup[];
  images: string[];
  isActive: boolean;
  ortakServiceId: string | null;
  rating: number;
  reviewCount: number;
}

export interface ProductRecord {
  id: string;
  name: string;
  description: string;
  price: number;
  category: string;
  barcode: string;
  images: string[];
  deliveryOptions: string[];
  stock: number | null;
  isAvailable: boolean;
  isActive: boolean;
  unitType: string;
  variants: Variant[];
  optionGroups: OptionGroup[];
  ortakProductId: string | null;
  rating: number;
  reviewCount: number;
}

/** A service with every member at its default; `id` must be given. */
export const blankService = (id: string, patch: Partial<ServiceRecord> = {}): ServiceRecord => ({
  id,
  name: '',
  description: '',
  duration: null,
  price: 0,
  category: 'Diger',
  serviceType: [],
  requiresAppointment: true,
  depositAmount: 0,
  pricingModel: 'fixed',
  variants: [],
  optionGroups: [],
  images: [],
  isActive: true,
  ortakServiceId: null,
  rating: 0,
  reviewCount: 0,
  ...patch,
});

export const blankProduct = (id: string, patch: Partial<ProductRecord> = {}): ProductRecord => ({
  id,
  name: '',
  description: '',
  price: 0,
  category: 'Genel',
  barcode: '',
  images: [],
  deliveryOptions: [],
  stock: null,
  isAvailable: true,
  isActive: true,
  unitType: 'piece',
  variants: [],
  optionGroups: [],
  ortakProductId: null,
  rating: 0,
  reviewCount: 0,
  ...patch,
});

export const MSG = {
  oneVariant: 'Varyantlı kayıt için en az 2 varyant gerekir',
  servicePrice: "Fiyat 0'dan büyük olmalı (veya en az 2 varyant ya da kapora sonrası nihai tutar modeli)",
  productPrice: "Fiyat 0'dan büyük olmalı (veya en az 2 varyant)",
  wholeStock: 'Bu satış biriminde stok tam sayı olmalı',
  cargo: 'Kargo gönderimi bu işletmede açık değil',
  groupName: 'Tüm grupların adı olmalı.',
  groupOptions: (name: string) => `"${name}" grubuna en az bir seçenek ekleyin.`,
  optionName: (name: string) => `"${name}" grubundaki tüm seçeneklerin adı olmalı.`,
} as const;

const round3 = (n: number) => Math.round(n * 1000) / 1000;

/** Pictures: the list, with a single `image` added when it is not already in it. */
export function mergePictures(images: string[] | undefined, image: string | undefined): string[] {
  const list = [...(images ?? [])];
  if (image && !list.includes(image)) list.push(image);
  return list;
}

/** A radio group has no maximum; a checkbox group keeps its own. */
function tidyGroups(groups: OptionGroup[]): OptionGroup[] {
  return groups.map((g) => ({ ...g, maxSelections: g.type === 'checkbox' ? (g.maxSelections ?? null) : null }));
}

/** What the stored service becomes: no deposit without an appointment, default category, tidy groups. */
export function normaliseService(s: ServiceRecord): ServiceRecord {
  return {
    ...s,
    category: s.category.trim() || 'Diger',
    depositAmount: s.requiresAppointment ? s.depositAmount : 0,
    duration: s.duration ? s.duration : null,
    optionGroups: tidyGroups(s.optionGroups),
  };
}

/** Stock in the sale unit: whole numbers for counted units, three decimals for measured ones. */
export function normaliseProduct(p: ProductRecord): ProductRecord {
  const counted = COUNTED_UNITS.includes(p.unitType);
  return {
    ...p,
    category: p.category.trim() || 'Genel',
    stock: p.stock == null ? null : counted ? p.stock : round3(p.stock),
    optionGroups: tidyGroups(p.optionGroups),
  };
}

/** The first rule a service breaks, or null. */
export function serviceProblem(s: ServiceRecord, cargoEnabled: boolean): string | null {
  if (s.variants.length === 1) return MSG.oneVariant;
  if (!(s.price > 0 || s.variants.length >= 2 || s.pricingModel === 'deposit_then_final')) return MSG.servicePrice;
  if (!cargoEnabled && s.serviceType.includes('cargo')) return MSG.cargo;
  return null;
}

export function productProblem(p: ProductRecord, cargoEnabled: boolean): string | null {
  if (p.variants.length === 1) return MSG.oneVariant;
  if (!(p.price > 0 || p.variants.length >= 2)) return MSG.productPrice;
  if (p.stock != null && COUNTED_UNITS.includes(p.unitType) && !Number.isInteger(p.stock)) return MSG.wholeStock;
  if (!cargoEnabled && p.deliveryOptions.includes('cargo')) return MSG.cargo;
  return null;
}

/** The option-group dialog's own checks, in its order, so a save from anywhere gets the same message. */
export function modifierProblem(groups: OptionGroup[]): string | null {
  for (const g of groups) {
    if (!g.name.trim()) return MSG.groupName;
    if (g.options.length === 0) return MSG.groupOptions(g.name.trim());
    if (g.options.some((o) => !o.name.trim())) return MSG.optionName(g.name.trim());
  }
  return null;
}
