/**
 * The delivery-zone rules as plain functions. Neighbourhood ids are what the server stores: the slug rule must
 * stay exactly as it is, or selections saved earlier no longer match.
 */

/** Neighbourhood slug: only the lower-case Turkish letters (and İ, ı) are replaced; capital Ö Ü Ş Ğ Ç are dropped. */
export function neighborhoodSlug(text: string): string {
  return text
    .replace(/[İı]/g, 'i')
    .replace(/ö/g, 'o')
    .replace(/ü/g, 'u')
    .replace(/ş/g, 's')
    .replace(/ğ/g, 'g')
    .replace(/ç/g, 'c')
    .toLowerCase()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9-]/g, '');
}

const CITY_LETTERS: Record<string, string> = {
  İ: 'i', ı: 'i', Î: 'i', î: 'i', Ğ: 'g', ğ: 'g', Ü: 'u', ü: 'u', Û: 'u', û: 'u', Ş: 's', ş: 's', Ö: 'o', ö: 'o', Ç: 'c', ç: 'c', Â: 'a', â: 'a',
};

/** The city's plain ASCII slug for the boundaries request. */
export function citySlug(city: string): string {
  return city
    .replace(/[İıÎîĞğÜüÛûŞşÖöÇçÂâ]/g, (c) => CITY_LETTERS[c])
    .toLowerCase()
    .replace(/\s+/g, '-')
    .replace(/[^a-z0-9-]/g, '');
}

export type Position = [number, number];
export interface Geometry {
  type: string;
  coordinates: unknown;
}
export interface Feature {
  type?: string;
  properties?: Record<string, unknown> | null;
  geometry?: Geometry | null;
}
export interface FeatureCollection {
  type?: string;
  features?: Feature[];
}

export interface Neighborhood {
  id: string;
  district: string;
  name: string;
}

const prop = (f: Feature, key: string) => {
  const v = f.properties?.[key];
  return typeof v === 'string' ? v : '';
};
const featuresOf = (c: FeatureCollection | null | undefined): Feature[] => (Array.isArray(c?.features) ? c!.features!.filter((f) => !!f && typeof f === 'object') : []);

/** One neighbourhood per feature, in feature order. */
export function deriveNeighborhoods(c: FeatureCollection | null | undefined): Neighborhood[] {
  return featuresOf(c).map((f) => {
    const district = prop(f, 'district');
    const name = prop(f, 'cleanName') || prop(f, 'name');
    return { district, name, id: `${neighborhoodSlug(district)}-${neighborhoodSlug(name)}` };
  });
}

const collator = new Intl.Collator('tr');
/** The district features' names, in Turkish order. */
export const districtNames = (c: FeatureCollection | null | undefined) => featuresOf(c).map((f) => prop(f, 'name')).sort(collator.compare);

export interface Group {
  district: string;
  /** Every neighbourhood of the district. */
  all: Neighborhood[];
  /** Those the search leaves. */
  shown: Neighborhood[];
}

/**
 * The neighbourhoods of the selected districts grouped by district in order of first appearance. A search keeps the
 * neighbourhoods whose name contains it, or the whole group when the district's name does; empty groups go.
 */
export function groupNeighborhoods(all: Neighborhood[], selectedDistricts: string[], search: string): { groups: Group[]; total: number } {
  const chosen = new Set(selectedDistricts);
  const byDistrict = new Map<string, Neighborhood[]>();
  for (const n of all) {
    if (!chosen.has(n.district)) continue;
    let list = byDistrict.get(n.district);
    if (!list) byDistrict.set(n.district, (list = []));
    list.push(n);
  }
  const s = search.toLocaleLowerCase('tr');
  let total = 0;
  const groups: Group[] = [];
  for (const [district, list] of byDistrict) {
    total += list.length;
    const shown = !s || district.toLocaleLowerCase('tr').includes(s) ? list : list.filter((n) => n.name.toLocaleLowerCase('tr').includes(s));
    if (shown.length > 0) groups.push({ district, all: list, shown });
  }
  return { groups, total };
}

export const toggleId = (selected: string[], id: string) => (selected.includes(id) ? selected.filter((x) => x !== id) : [...selected, id]);
/** A district's "all": every neighbourhood of it, also those the search hides. */
export const addIds = (selected: string[], ids: string[]) => [...selected, ...ids.filter((id) => !selected.includes(id))];
export const removeIds = (selected: string[], ids: string[]) => {
  const drop = new Set(ids);
  return selected.filter((id) => !drop.has(id));
};
/** "Select all": every neighbourhood of the selected districts, and nothing else. */
export const selectAllIds = (all: Neighborhood[], selectedDistricts: string[]) => {
  const chosen = new Set(selectedDistricts);
  return [...new Set(all.filter((n) => chosen.has(n.district)).map((n) => n.id))];
};

export interface Price {
  minOrderAmount: number;
  deliveryFee: number;
}
export type Prices = Record<string, Price>;

/** The prices as the business record carries them; a missing amount is 0. */
export function pricesFrom(settings: unknown): Prices {
  const out: Prices = {};
  if (!Array.isArray(settings)) return out;
  for (const s of settings) {
    if (!s || typeof s !== 'object' || typeof (s as { neighborhoodId?: unknown }).neighborhoodId !== 'string') continue;
    const e = s as { neighborhoodId: string; minOrderAmount?: unknown; deliveryFee?: unknown };
    out[e.neighborhoodId] = { minOrderAmount: toAmount(e.minOrderAmount), deliveryFee: toAmount(e.deliveryFee) };
  }
  return out;
}

/** An entry that is not a number counts as 0. */
export function toAmount(v: unknown): number {
  const n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
  return Number.isFinite(n) ? n : 0;
}

const priceOf = (p: Prices, id: string): Price => (Object.prototype.hasOwnProperty.call(p, id) ? p[id] : { minOrderAmount: 0, deliveryFee: 0 });

export function setPrice(p: Prices, id: string, field: keyof Price, text: string): Prices {
  return { ...p, [id]: { ...priceOf(p, id), [field]: toAmount(text) } };
}

/** The bulk row: each filled field sets that amount for every selected neighbourhood; an empty one keeps it. */
export function applyBulk(p: Prices, selected: string[], minText: string, feeText: string): Prices {
  const out = { ...p };
  for (const id of selected) {
    const cur = priceOf(p, id);
    out[id] = {
      minOrderAmount: minText.trim() !== '' ? toAmount(minText) : cur.minOrderAmount,
      deliveryFee: feeText.trim() !== '' ? toAmount(feeText) : cur.deliveryFee,
    };
  }
  return out;
}

/** Whether anything differs from what was saved: the ids as sets, or any price of either table. */
export function hasUnsavedChanges(selected: string[], saved: string[], prices: Prices, savedPrices: Prices): boolean {
  if (selected.length !== saved.length) return true;
  const a = [...selected].sort();
  const b = [...saved].sort();
  if (a.some((x, i) => x !== b[i])) return true;
  for (const id of new Set([...Object.keys(prices), ...Object.keys(savedPrices)])) {
    const x = priceOf(prices, id);
    const y = priceOf(savedPrices, id);
    if (x.minOrderAmount !== y.minOrderAmount || x.deliveryFee !== y.deliveryFee) return true;
  }
  return false;
}

/** The save body: the selected ids and, in selection order, a price entry for each. */
export const saveBody = (selected: string[], prices: Prices) => ({
  deliveryNeighborhoods: selected,
  deliveryZoneSettings: selected.map((id) => ({ neighborhoodId: id, ...priceOf(prices, id) })),
});

export type Coverage = 'all' | 'some' | 'none';
export const coverage = (selectedCount: number, total: number): Coverage =>
  total > 0 && selectedCount === total ? 'all' : selectedCount > 0 ? 'some' : 'none';

/** Folding for matching shapes to names: İ and ı to i, the other Turkish letters to ASCII, lower case. */
export const fold = (s: string) =>
  s.replace(/[İı]/g, 'i').replace(/ö/g, 'o').replace(/ü/g, 'u').replace(/ş/g, 's').replace(/ğ/g, 'g').replace(/ç/g, 'c').toLowerCase();

/**
 * Finds neighbourhood shapes: the exact folded name in the folded district, else the first (in feature order) whose
 * folded name contains the name or is contained in it. Built once per boundaries answer, so a city of a thousand
 * neighbourhoods is not searched from the start for each of them.
 */
export function indexShapes(features: Feature[]): (district: string, name: string) => Feature | null {
  const exact = new Map<string, Feature>();
  const byDistrict = new Map<string, { clean: string; feature: Feature }[]>();
  for (const f of features) {
    const d = fold(prop(f, 'district'));
    const clean = fold(prop(f, 'cleanName'));
    const key = `${d}\u0000${clean}`;
    if (!exact.has(key)) exact.set(key, f);
    let list = byDistrict.get(d);
    if (!list) byDistrict.set(d, (list = []));
    list.push({ clean, feature: f });
  }
  return (district, name) => {
    const d = fold(district);
    const n = fold(name);
    return exact.get(`${d}\u0000${n}`) ?? byDistrict.get(d)?.find((e) => e.clean.includes(n) || n.includes(e.clean))?.feature ?? null;
  };
}

export const findShape = (features: Feature[], district: string, name: string) => indexShapes(features)(district, name);

/** Where a district's label goes: the average of the vertices of its first ring (the first polygon's, for several). */
export function labelPoint(g: Geometry | null | undefined): Position | null {
  if (!g || !Array.isArray(g.coordinates)) return null;
  const ring = (g.type === 'MultiPolygon' ? (g.coordinates as Position[][][])[0]?.[0] : (g.coordinates as Position[][])[0]) ?? [];
  if (!Array.isArray(ring) || ring.length === 0) return null;
  const lng = ring.reduce((s, p) => s + p[0], 0) / ring.length;
  const lat = ring.reduce((s, p) => s + p[1], 0) / ring.length;
  return Number.isFinite(lng) && Number.isFinite(lat) ? [lng, lat] : null;
}

export const districtFeatures = (c: FeatureCollection | null | undefined, names: string[]) => {
  const set = new Set(names);
  return featuresOf(c).filter((f) => set.has(prop(f, 'name')));
};
export const collectionFeatures = featuresOf;
export const featureName = (f: Feature) => prop(f, 'name');
