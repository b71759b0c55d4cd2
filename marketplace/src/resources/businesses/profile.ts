import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

/**
 * Writes of the settings page. Column names come only from these fixed maps (never from the request);
 * values are always bound parameters.
 */
const BUSINESS_COLUMNS = {
  name: 'name',
  slug: 'slug',
  description: 'description',
  phone: 'phone',
  email: 'email',
  whatsapp: 'whatsapp',
  address: 'address',
  website: 'website',
  instagram: 'instagram',
  facebook: 'facebook',
  coverImage: 'cover_image',
  logo: 'logo',
  city: 'city',
  district: 'district',
  locationLat: 'location_lat',
  locationLng: 'location_lng',
  workingHours: 'working_hours',
  features: 'features',
  gallery: 'gallery',
} as const;

const BRANCH_COLUMNS = {
  name: 'name',
  description: 'description',
  phone: 'phone',
  email: 'email',
  whatsapp: 'whatsapp',
  address: 'address',
  coverImage: 'cover_image',
  logo: 'logo',
  city: 'city',
  district: 'district',
  locationLat: 'location_lat',
  locationLng: 'location_lng',
  workingHours: 'working_hours',
  features: 'features',
} as const;

export type BusinessChanges = Partial<Record<keyof typeof BUSINESS_COLUMNS, string | number | null>>;
export type BranchChanges = Partial<Record<keyof typeof BRANCH_COLUMNS, string | number | null>>;

function update(db: Db, table: 'businesses' | 'branches', columns: Record<string, string>, id: string, changes: Record<string, unknown>) {
  const keys = Object.keys(changes).filter((k) => Object.prototype.hasOwnProperty.call(columns, k) && changes[k] !== undefined);
  if (keys.length === 0) return;
  const set = keys.map((k) => `${columns[k]} = ?`).join(', ');
  prep(db, `UPDATE ${table} SET ${set} WHERE id = ?`).run(...keys.map((k) => changes[k]), id);
}

export const updateBusinessProfile = (db: Db, id: string, changes: BusinessChanges) =>
  update(db, 'businesses', BUSINESS_COLUMNS, id, changes);
export const updateBranchProfile = (db: Db, id: string, changes: BranchChanges) => update(db, 'branches', BRANCH_COLUMNS, id, changes);

export const slugTaken = (db: Db, slug: string, exceptId: string) =>
  !!prep(db, 'SELECT 1 FROM businesses WHERE slug = ? AND id <> ?').get(slug, exceptId);

export const findBranchOf = (db: Db, businessId: string, branchId: string) =>
  prep(db, 'SELECT id, features, payment_settings, is_main FROM branches WHERE id = ? AND business_id = ?').get(branchId, businessId) as
    { id: string; features: string; payment_settings: string | null; is_main: number } | undefined;

export const setModules = (db: Db, businessId: string, modules: Record<string, boolean>) =>
  prep(db, 'UPDATE businesses SET modules = ? WHERE id = ?').run(JSON.stringify(modules), businessId);

export function setPaymentSettings(db: Db, businessId: string, branchId: string | null, settings: object): void {
  const text = JSON.stringify(settings);
  if (branchId) prep(db, 'UPDATE branches SET payment_settings = ? WHERE id = ? AND business_id = ?').run(text, branchId, businessId);
  else prep(db, 'UPDATE businesses SET payment_settings = ? WHERE id = ?').run(text, businessId);
}

export function setProfileExtras(db: Db, businessId: string, extras: { rating?: number; iyzicoStatus?: string | null }): void {
  if (extras.rating !== undefined) prep(db, 'UPDATE businesses SET rating = ? WHERE id = ?').run(extras.rating, businessId);
  if (extras.iyzicoStatus !== undefined)
    prep(db, 'UPDATE businesses SET iyzico_status = ? WHERE id = ?').run(extras.iyzicoStatus, businessId);
}

export const listReviewPhotos = (db: Db, businessId: string, limit: number) =>
  prep(db, 'SELECT src, source FROM review_photos WHERE business_id = ? ORDER BY position LIMIT ?').all(businessId, limit) as {
    src: string;
    source: string;
  }[];

export function insertReviewPhotos(db: Db, businessId: string, photos: { id: string; src: string; source: string }[]): void {
  const add = prep(db, 'INSERT INTO review_photos (id, business_id, src, source, position) VALUES (?, ?, ?, ?, ?)');
  photos.forEach((p, i) => add.run(p.id, businessId, p.src, p.source, i));
}
