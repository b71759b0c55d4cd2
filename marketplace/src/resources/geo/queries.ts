import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';
import type { CityLayout } from './layout.js';

/** Replaces a city's boundaries. `cleanName` is the name as the panel shows it (no "Mah." suffix). */
export function replaceCity(db: Db, citySlug: string, city: CityLayout): void {
  prep(db, 'DELETE FROM geo_districts WHERE city_slug = ?').run(citySlug);
  prep(db, 'DELETE FROM geo_neighborhoods WHERE city_slug = ?').run(citySlug);
  const d = prep(db, 'INSERT INTO geo_districts (city_slug, name, position, geometry) VALUES (?, ?, ?, ?)');
  city.districts.forEach((x, i) => d.run(citySlug, x.name, i, JSON.stringify(x.geometry)));
  const n = prep(db, 'INSERT INTO geo_neighborhoods (city_slug, district, name, clean_name, position, geometry) VALUES (?, ?, ?, ?, ?, ?)');
  city.neighborhoods.forEach((x, i) => n.run(citySlug, x.district, `${x.name} Mah.`, x.name, i, JSON.stringify(x.geometry)));
}

export const cityDistricts = (db: Db, citySlug: string) =>
  prep(db, 'SELECT name, geometry FROM geo_districts WHERE city_slug = ? ORDER BY position').all(citySlug) as {
    name: string;
    geometry: string;
  }[];

export const cityNeighborhoods = (db: Db, citySlug: string) =>
  prep(db, 'SELECT district, name, clean_name, geometry FROM geo_neighborhoods WHERE city_slug = ? ORDER BY position').all(citySlug) as {
    district: string;
    name: string;
    clean_name: string;
    geometry: string;
  }[];
