import { createHash } from 'node:crypto';
import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';
import type { ProductRecord, ServiceRecord } from './rules.js';

export type Kind = 'service' | 'product';
/** Where an item lives: a branch, a business without branches (null), or the shared catalog. */
export type Place = { catalog: 'own'; branchId: string | null } | { catalog: 'shared' };

interface ServiceRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  catalog: string;
  name: string;
  description: string;
  duration: number;
  price: number;
  category: string;
  service_type: string;
  requires_appointment: number;
  deposit_amount: number;
  pricing_model: string;
  variants: string;
  option_groups: string;
  images: string;
  is_active: number;
  ortak_service_id: string | null;
  rating: number;
  review_count: number;
}

interface ProductRow {
  id: string;
  suspendable: number;
  business_id: string;
  branch_id: string | null;
  catalog: string;
  name: string;
  description: string;
  price: number;
  category: string;
  barcode: string;
  images: string;
  delivery_options: string;
  stock: number | null;
  is_available: number;
  is_active: number;
  unit_type: string;
  variants: string;
  option_groups: string;
  ortak_product_id: string | null;
  rating: number;
  review_count: number;
}

const toService = (r: ServiceRow): ServiceRecord & { branchId: string | null } => ({
  id: r.id,
  name: r.name,
  description: r.description,
  duration: r.duration > 0 ? r.duration : null,
  price: r.price,
  category: r.category,
  serviceType: parseJson(r.service_type, []),
  requiresAppointment: r.requires_appointment === 1,
  depositAmount: r.deposit_amount,
  pricingModel: r.pricing_model === 'deposit_then_final' ? 'deposit_then_final' : 'fixed',
  variants: parseJson(r.variants, []),
  optionGroups: parseJson(r.option_groups, []),
  images: parseJson(r.images, []),
  isActive: r.is_active === 1,
  ortakServiceId: r.ortak_service_id,
  rating: r.rating,
  reviewCount: r.review_count,
  branchId: r.branch_id,
});

const toProduct = (r: ProductRow): ProductRecord & { branchId: string | null; suspendable: boolean } => ({
  id: r.id,
  name: r.name,
  description: r.description,
  price: r.price,
  category: r.category,
  barcode: r.barcode,
  images: parseJson(r.images, []),
  deliveryOptions: parseJson(r.delivery_options, []),
  stock: r.stock,
  isAvailable: r.is_available === 1,
  isActive: r.is_active === 1,
  unitType: r.unit_type,
  variants: parseJson(r.variants, []),
  optionGroups: parseJson(r.option_groups, []),
  ortakProductId: r.ortak_product_id,
  rating: r.rating,
  reviewCount: r.review_count,
  branchId: r.branch_id,
  suspendable: r.suspendable === 1,
});

export type StoredService = ReturnType<typeof toService>;
export type StoredProduct = ReturnType<typeof toProduct>;

/** Every service of a business in catalog order (shared entries, then own items by place). */
export const allServices = (db: Db, businessId: string) =>
  (
    prep(db, 'SELECT * FROM services WHERE business_id = ? ORDER BY catalog DESC, branch_id, position, rowid').all(
      businessId,
    ) as (ServiceRow & {
      catalog: string;
    })[]
  ).map((r) => ({ ...toService(r), catalog: r.catalog }));

export const allProducts = (db: Db, businessId: string) =>
  (
    prep(db, 'SELECT * FROM products WHERE business_id = ? ORDER BY catalog DESC, branch_id, position, rowid').all(
      businessId,
    ) as ProductRow[]
  ).map((r) => ({ ...toProduct(r), catalog: r.catalog }));

/** The shared entries alone (the shared-catalog request reads only these). */
export const sharedServices = (db: Db, businessId: string) =>
  (
    prep(db, "SELECT * FROM services WHERE business_id = ? AND catalog = 'shared' ORDER BY position, rowid").all(businessId) as ServiceRow[]
  ).map(toService);

/**
 * The shared catalog's version: a digest of every stored shared row of the business, so any write to it (this
 * page, another window, the branches page) gives a new one. A whole-list write names the version it was made from.
 */
export function sharedVersion(db: Db, businessId: string): string {
  const hash = createHash('sha256');
  for (const table of ['services', 'products'] as const) {
    for (const row of prep(db, `SELECT * FROM ${table} WHERE business_id = ? AND catalog = 'shared' ORDER BY id`).all(businessId)) {
      hash.update(JSON.stringify(row));
    }
  }
  return hash.digest('hex').slice(0, 20);
}

export const sharedProducts = (db: Db, businessId: string) =>
  (
    prep(db, "SELECT * FROM products WHERE business_id = ? AND catalog = 'shared' ORDER BY position, rowid").all(businessId) as ProductRow[]
  ).map(toProduct);

export function findService(db: Db, businessId: string, id: string) {
  const r = prep(db, 'SELECT * FROM services WHERE business_id = ? AND id = ?').get(businessId, id) as ServiceRow | undefined;
  return r ? { ...toService(r), catalog: r.catalog } : undefined;
}

export function findProduct(db: Db, businessId: string, id: string) {
  const r = prep(db, 'SELECT * FROM products WHERE business_id = ? AND id = ?').get(businessId, id) as ProductRow | undefined;
  return r ? { ...toProduct(r), catalog: r.catalog } : undefined;
}

/** Whether an id is taken anywhere (ids are global keys; a client-made shared id must not reach another business's row). */
export const idTaken = (db: Db, kind: Kind, id: string) =>
  !!prep(db, `SELECT 1 FROM ${kind === 'service' ? 'services' : 'products'} WHERE id = ?`).get(id);

const nextPosition = (db: Db, table: 'services' | 'products', businessId: string) =>
  (prep(db, `SELECT COALESCE(MAX(position), -1) + 1 AS p FROM ${table} WHERE business_id = ?`).get(businessId) as { p: number }).p;

export function insertCatalogService(db: Db, businessId: string, place: Place, s: ServiceRecord, createdAt: string, position?: number) {
  prep(
    db,
    `INSERT INTO services (id, business_id, branch_id, catalog, name, description, duration, price, category, service_type,
       requires_appointment, deposit_amount, pricing_model, variants, option_groups, images, is_active, ortak_service_id,
       rating, review_count, position, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    s.id,
    businessId,
    place.catalog === 'own' ? place.branchId : null,
    place.catalog,
    s.name,
    s.description,
    s.duration ?? 0,
    s.price,
    s.category,
    JSON.stringify(s.serviceType),
    s.requiresAppointment ? 1 : 0,
    s.depositAmount,
    s.pricingModel,
    JSON.stringify(s.variants),
    JSON.stringify(s.optionGroups),
    JSON.stringify(s.images),
    s.isActive ? 1 : 0,
    s.ortakServiceId,
    s.rating,
    s.reviewCount,
    position ?? nextPosition(db, 'services', businessId),
    createdAt,
  );
}

export function updateCatalogService(db: Db, businessId: string, s: ServiceRecord, position?: number) {
  prep(
    db,
    `UPDATE services SET name = ?, description = ?, duration = ?, price = ?, category = ?, service_type = ?,
       requires_appointment = ?, deposit_amount = ?, pricing_model = ?, variants = ?, option_groups = ?, images = ?,
       is_active = ?, ortak_service_id = ?, position = COALESCE(?, position)
     WHERE business_id = ? AND id = ?`,
  ).run(
    s.name,
    s.description,
    s.duration ?? 0,
    s.price,
    s.category,
    JSON.stringify(s.serviceType),
    s.requiresAppointment ? 1 : 0,
    s.depositAmount,
    s.pricingModel,
    JSON.stringify(s.variants),
    JSON.stringify(s.optionGroups),
    JSON.stringify(s.images),
    s.isActive ? 1 : 0,
    s.ortakServiceId,
    position ?? null,
    businessId,
    s.id,
  );
}

export function insertCatalogProduct(db: Db, businessId: string, place: Place, p: ProductRecord, createdAt: string, position?: number) {
  prep(
    db,
    `INSERT INTO products (id, business_id, branch_id, catalog, name, description, price, category, barcode, images,
       delivery_options, stock, is_available, is_active, unit_type, variants, option_groups, ortak_product_id, rating,
       review_count, position, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    p.id,
    businessId,
    place.catalog === 'own' ? place.branchId : null,
    place.catalog,
    p.name,
    p.description,
    p.price,
    p.category,
    p.barcode,
    JSON.stringify(p.images),
    JSON.stringify(p.deliveryOptions),
    p.stock,
    p.isAvailable ? 1 : 0,
    p.isActive ? 1 : 0,
    p.unitType,
    JSON.stringify(p.variants),
    JSON.stringify(p.optionGroups),
    p.ortakProductId,
    p.rating,
    p.reviewCount,
    position ?? nextPosition(db, 'products', businessId),
    createdAt,
  );
}

export function updateCatalogProduct(db: Db, businessId: string, p: ProductRecord, position?: number) {
  prep(
    db,
    `UPDATE products SET name = ?, description = ?, price = ?, category = ?, barcode = ?, images = ?, delivery_options = ?,
       stock = ?, is_available = ?, is_active = ?, unit_type = ?, variants = ?, option_groups = ?, ortak_product_id = ?,
       position = COALESCE(?, position)
     WHERE business_id = ? AND id = ?`,
  ).run(
    p.name,
    p.description,
    p.price,
    p.category,
    p.barcode,
    JSON.stringify(p.images),
    JSON.stringify(p.deliveryOptions),
    p.stock,
    p.isAvailable ? 1 : 0,
    p.isActive ? 1 : 0,
    p.unitType,
    JSON.stringify(p.variants),
    JSON.stringify(p.optionGroups),
    p.ortakProductId,
    position ?? null,
    businessId,
    p.id,
  );
}

export const deleteItem = (db: Db, kind: Kind, businessId: string, id: string) =>
  prep(db, `DELETE FROM ${kind === 'service' ? 'services' : 'products'} WHERE business_id = ? AND id = ?`).run(businessId, id).changes;

export const deleteSharedExcept = (db: Db, kind: Kind, businessId: string, keep: string[]) => {
  const table = kind === 'service' ? 'services' : 'products';
  const link = kind === 'service' ? 'ortak_service_id' : 'ortak_product_id';
  const ids = (prep(db, `SELECT id FROM ${table} WHERE business_id = ? AND catalog = 'shared'`).all(businessId) as { id: string }[]).map(
    (r) => r.id,
  );
  const keepSet = new Set(keep);
  for (const id of ids) {
    if (keepSet.has(id)) continue;
    prep(db, `DELETE FROM ${table} WHERE business_id = ? AND id = ?`).run(businessId, id);
    prep(db, 'DELETE FROM branch_catalog_ties WHERE business_id = ? AND kind = ? AND item_id = ?').run(businessId, kind, id);
    // Branch versions made from the entry stay the branches' own items, no longer pointing at what is gone.
    prep(db, `UPDATE ${table} SET ${link} = NULL WHERE business_id = ? AND ${link} = ?`).run(businessId, id);
  }
};

export const listTies = (db: Db, businessId: string) =>
  prep(db, 'SELECT branch_id, kind, item_id FROM branch_catalog_ties WHERE business_id = ? ORDER BY position, rowid').all(businessId) as {
    branch_id: string;
    kind: Kind;
    item_id: string;
  }[];

export const hasTie = (db: Db, branchId: string, kind: Kind, itemId: string) =>
  !!prep(db, 'SELECT 1 FROM branch_catalog_ties WHERE branch_id = ? AND kind = ? AND item_id = ?').get(branchId, kind, itemId);

/** Whether a catalog item is sold at a branch (or, with no branch, at a single site): its own items, or shared ones tied there. */
export const offeredAt = (db: Db, branchId: string | null, kind: Kind, item: { id: string; catalog: string; branchId: string | null }) =>
  branchId
    ? item.catalog === 'shared'
      ? hasTie(db, branchId, kind, item.id)
      : item.branchId === branchId
    : item.catalog === 'shared' || !item.branchId;

export const insertTie = (db: Db, t: { businessId: string; branchId: string; kind: Kind; itemId: string; position: number }) =>
  prep(db, 'INSERT OR IGNORE INTO branch_catalog_ties (business_id, branch_id, kind, item_id, position) VALUES (?, ?, ?, ?, ?)').run(
    t.businessId,
    t.branchId,
    t.kind,
    t.itemId,
    t.position,
  );

export const deleteTie = (db: Db, branchId: string, kind: Kind, itemId: string) =>
  prep(db, 'DELETE FROM branch_catalog_ties WHERE branch_id = ? AND kind = ? AND item_id = ?').run(branchId, kind, itemId).changes;

/** The branch's own copy of a shared entry, if it keeps one. */
export function branchCopyId(db: Db, kind: Kind, businessId: string, branchId: string, sharedId: string): string | undefined {
  const sql =
    kind === 'service'
      ? "SELECT id FROM services WHERE business_id = ? AND branch_id = ? AND catalog = 'own' AND ortak_service_id = ?"
      : "SELECT id FROM products WHERE business_id = ? AND branch_id = ? AND catalog = 'own' AND ortak_product_id = ?";
  return (prep(db, sql).get(businessId, branchId, sharedId) as { id: string } | undefined)?.id;
}

export const listCategories = (db: Db, businessId: string) =>
  (prep(db, 'SELECT name FROM catalog_categories WHERE business_id = ? ORDER BY position').all(businessId) as { name: string }[]).map(
    (r) => r.name,
  );

/** The category list's version: a digest of the names in order, so a whole-list write made from an older one is seen. */
export const categoriesVersion = (names: string[]) => createHash('sha256').update(JSON.stringify(names)).digest('hex').slice(0, 20);

export function replaceCategories(db: Db, businessId: string, names: string[]) {
  prep(db, 'DELETE FROM catalog_categories WHERE business_id = ?').run(businessId);
  names.forEach((name, i) =>
    prep(db, 'INSERT INTO catalog_categories (business_id, name, position) VALUES (?, ?, ?)').run(businessId, name, i),
  );
}

export interface BarcodeRow {
  code: string;
  brand: string;
  name_tr: string | null;
  name_en: string | null;
  images: string;
  category: string;
}

export const findBarcode = (db: Db, code: string) => prep(db, 'SELECT * FROM barcodes WHERE code = ?').get(code) as BarcodeRow | undefined;

export const insertBarcode = (
  db: Db,
  b: { code: string; brand: string; nameTr?: string; nameEn?: string; images?: string[]; category?: string },
) =>
  prep(db, 'INSERT OR REPLACE INTO barcodes (code, brand, name_tr, name_en, images, category) VALUES (?, ?, ?, ?, ?, ?)').run(
    b.code,
    b.brand,
    b.nameTr ?? null,
    b.nameEn ?? null,
    JSON.stringify(b.images ?? []),
    b.category ?? '',
  );

/** Turns a branch's own item into a shared entry (same id, so orders and reviews keep pointing at it). */
export function makeItemShared(db: Db, kind: Kind, businessId: string, id: string) {
  const table = kind === 'service' ? 'services' : 'products';
  const { p } = prep(db, `SELECT COALESCE(MAX(position), -1) + 1 AS p FROM ${table} WHERE business_id = ? AND catalog = 'shared'`).get(
    businessId,
  ) as { p: number };
  prep(db, `UPDATE ${table} SET catalog = 'shared', branch_id = NULL, position = ? WHERE business_id = ? AND id = ?`).run(
    p,
    businessId,
    id,
  );
}
