/**
 * Generated area boundaries: rectangles that tile exactly. A district is one or more rectangles; its
 * neighbourhoods split them into rows of cells whose shared edges are the very same numbers, so the cells
 * cover the district without gaps or overlaps.
 */
export interface Rect {
  west: number;
  south: number;
  east: number;
  north: number;
}

export type Position = [number, number];
export type Polygon = Position[][];
export interface Geometry {
  type: 'Polygon' | 'MultiPolygon';
  coordinates: Polygon | Polygon[];
}

const round = (v: number) => Math.round(v * 1e6) / 1e6;

/** Edges from `a` to `b` in `n` equal steps; the ends are exactly `a` and `b`. */
function edges(a: number, b: number, n: number): number[] {
  return Array.from({ length: n + 1 }, (_, i) => (i === 0 ? a : i === n ? b : round(a + ((b - a) * i) / n)));
}

/** `n` cells tiling the rectangle: rows from the top, the counts spread as evenly as possible. */
export function splitRect(r: Rect, n: number): Rect[] {
  if (n <= 0) return [];
  const rows = Math.ceil(Math.sqrt(n));
  const ys = edges(r.north, r.south, rows);
  const out: Rect[] = [];
  for (let i = 0; i < rows; i++) {
    const count = Math.floor(n / rows) + (i < n % rows ? 1 : 0);
    const xs = edges(r.west, r.east, count);
    for (let j = 0; j < count; j++) out.push({ west: xs[j], east: xs[j + 1], north: ys[i], south: ys[i + 1] });
  }
  return out;
}

/** The outer ring, counter-clockwise and closed. */
export const ring = (r: Rect): Position[] => [
  [r.west, r.south],
  [r.east, r.south],
  [r.east, r.north],
  [r.west, r.north],
  [r.west, r.south],
];

export const geometryOf = (parts: Rect[]): Geometry =>
  parts.length === 1
    ? { type: 'Polygon', coordinates: [ring(parts[0])] }
    : { type: 'MultiPolygon', coordinates: parts.map((p) => [ring(p)]) };

export interface DistrictPlan {
  name: string;
  /** The district's land: one rectangle, or several (islands). */
  parts: Rect[];
  /** Neighbourhood names; `parts[i]` is shared by the neighbourhoods `partOf` gives it (all of them when absent). */
  neighborhoods: string[];
  partOf?: number[];
}

export interface CityLayout {
  districts: { name: string; geometry: Geometry }[];
  neighborhoods: { district: string; name: string; geometry: Geometry }[];
}

/** Each district's neighbourhoods tile its parts in the order given. */
export function layoutCity(plans: DistrictPlan[]): CityLayout {
  const districts: CityLayout['districts'] = [];
  const neighborhoods: CityLayout['neighborhoods'] = [];
  for (const d of plans) {
    districts.push({ name: d.name, geometry: geometryOf(d.parts) });
    d.parts.forEach((part, p) => {
      const names = d.neighborhoods.filter((_, i) => (d.partOf ? d.partOf[i] === p : true));
      splitRect(part, names.length).forEach((cell, i) =>
        neighborhoods.push({ district: d.name, name: names[i], geometry: geometryOf([cell]) }),
      );
    });
  }
  return { districts, neighborhoods };
}

/** A grid of `count` districts of `each` neighbourhoods named "<prefix> N": a synthetic city for measurements. */
export function gridCity(
  count: number,
  each: number,
  origin: { west: number; north: number } = { west: 32.5, north: 40.1 },
): DistrictPlan[] {
  const cols = Math.ceil(Math.sqrt(count));
  const w = 0.06;
  const h = 0.045;
  return Array.from({ length: count }, (_, i) => {
    const col = i % cols;
    const row = Math.floor(i / cols);
    const west = round(origin.west + col * w);
    const north = round(origin.north - row * h);
    return {
      name: `İlçe ${i + 1}`,
      parts: [{ west, east: round(west + w), north, south: round(north - h) }],
      neighborhoods: Array.from({ length: each }, (_, j) => `Mahalle ${i + 1}-${j + 1}`),
    };
  });
}
