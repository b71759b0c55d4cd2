import { requireCan } from '../../core/permissions.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import type { Db } from '../../core/db.js';
import { badRequest, conflict, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import { listBranches, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';
import type * as s from './schema.js';
import {
  blankProduct,
  blankService,
  mergePictures,
  modifierProblem,
  normaliseProduct,
  normaliseService,
  productProblem,
  serviceProblem,
  type ProductRecord,
  type ServiceRecord,
} from './rules.js';

const cargoEnabled = (a: BusinessAccess) => {
  try {
    return JSON.parse(a.business.features)?.cargo === true;
  } catch {
    return false;
  }
};

/**
 * The place a request names. A business with branches needs one of its branches (a branch manager only
 * theirs); a business without branches takes none.
 */
export function branchOf(db: Db, a: BusinessAccess, branchId: string | null | undefined): string | null {
  const branches = listBranches(db, a.business.id);
  const wanted = branchId?.trim() || null;
  if (branches.length === 0) {
    if (wanted) throw badRequest('Bu işletmenin şubesi yok');
    return null;
  }
  if (!wanted) throw badRequest('Eksik veya geçersiz alan: branchId');
  if (!branches.some((b) => b.id === wanted)) throw notFound('Şube bulunamadı');
  if (a.branchId && a.branchId !== wanted) throw forbidden('Bu şubeye erişim yetkiniz yok');
  return wanted;
}

// The shared catalog and its categories reach every branch: whole-business access, or a role that includes them.
const requireFullAccess = (a: BusinessAccess) => requireCan(a, 'sharedCatalog');

// ---- records as the panel reads them ---------------------------------------------------------------

const serviceOut = ({ branchId: _b, catalog: _c, ...sv }: q.StoredService & { catalog?: string }) => ({
  ...sv,
  _id: sv.id,
  duration: sv.duration ?? undefined,
  ortakServiceId: sv.ortakServiceId ?? undefined,
  hasModifiers: sv.optionGroups.length > 0,
  image: sv.images[0],
});

const productOut = ({ branchId: _b, catalog: _c, ...p }: q.StoredProduct & { catalog?: string }) => ({
  ...p,
  _id: p.id,
  stock: p.stock ?? undefined,
  ortakProductId: p.ortakProductId ?? undefined,
  hasModifiers: p.optionGroups.length > 0,
  image: p.images[0],
});

/** The catalog members of the business record; a branch manager sees their branch alone. */
export function catalogFields(db: Db, a: BusinessAccess) {
  const id = a.business.id;
  const branchIds = listBranches(db, id)
    .map((b) => b.id)
    .filter((b) => !a.branchId || b === a.branchId);
  const services = q.allServices(db, id);
  const products = q.allProducts(db, id);
  const ties = q.listTies(db, id);
  const customCategories = q.listCategories(db, id);
  return {
    services: services.filter((x) => x.catalog === 'own' && !x.branchId).map(serviceOut),
    products: products.filter((x) => x.catalog === 'own' && !x.branchId).map(productOut),
    branchServices: branchIds.map((b) => ({
      branchId: b,
      services: services.filter((x) => x.catalog === 'own' && x.branchId === b).map(serviceOut),
    })),
    branchProducts: branchIds.map((b) => ({
      branchId: b,
      products: products.filter((x) => x.catalog === 'own' && x.branchId === b).map(productOut),
    })),
    branchOrtakServiceIds: branchIds.map((b) => ({
      branchId: b,
      serviceIds: ties.filter((t) => t.branch_id === b && t.kind === 'service').map((t) => t.item_id),
    })),
    branchOrtakProductIds: branchIds.map((b) => ({
      branchId: b,
      productIds: ties.filter((t) => t.branch_id === b && t.kind === 'product').map((t) => t.item_id),
    })),
    defaultServices: services.filter((x) => x.catalog === 'shared').map(serviceOut),
    defaultProducts: products.filter((x) => x.catalog === 'shared').map(productOut),
    customCategories,
    customCategoriesVersion: q.categoriesVersion(customCategories),
    customProductCategories: [] as string[],
    customServiceCategories: [] as string[],
  };
}

// ---- building records from input -------------------------------------------------------------------

const defined = <T extends object>(o: T) => Object.fromEntries(Object.entries(o).filter(([, v]) => v !== undefined)) as Partial<T>;

function applyService(base: ServiceRecord, input: s.ServiceInput, cargo: boolean): ServiceRecord {
  const { image, images, duration, ...rest } = input;
  const next = normaliseService({
    ...base,
    ...defined(rest),
    ...(duration !== undefined ? { duration: duration ?? null } : {}),
    images: images !== undefined || image ? mergePictures(images ?? base.images, image || undefined) : base.images,
  });
  // Cargo switched off for the business refuses only a cargo option newly asked for: one the record already
  // carries stays as it is, so an old entry never blocks its own edits or a whole shared list.
  const problem = serviceProblem(next, cargo || base.serviceType.includes('cargo'));
  if (problem) throw badRequest(problem);
  return next;
}

function applyProduct(base: ProductRecord, input: s.ProductInput, cargo: boolean): ProductRecord {
  const { image, images, stock, ...rest } = input;
  const next = normaliseProduct({
    ...base,
    ...defined(rest),
    ...(stock !== undefined ? { stock: stock ?? null } : {}),
    images: images !== undefined || image ? mergePictures(images ?? base.images, image || undefined) : base.images,
  });
  const problem = productProblem(next, cargo || base.deliveryOptions.includes('cargo'));
  if (problem) throw badRequest(problem);
  return next;
}

/** An own item of the named place, or 404 (shared entries and other branches' items are not reachable here). */
function ownService(db: Db, a: BusinessAccess, branchId: string | null, id: string) {
  const found = q.findService(db, a.business.id, id);
  if (!found || found.catalog !== 'own' || found.branchId !== branchId) throw notFound();
  return found;
}

function ownProduct(db: Db, a: BusinessAccess, branchId: string | null, id: string) {
  const found = q.findProduct(db, a.business.id, id);
  if (!found || found.catalog !== 'own' || found.branchId !== branchId) throw notFound();
  return found;
}

function sharedEntry(db: Db, kind: q.Kind, businessId: string, id: string) {
  const found = kind === 'service' ? q.findService(db, businessId, id) : q.findProduct(db, businessId, id);
  if (!found || found.catalog !== 'shared') throw notFound(kind === 'service' ? 'Ortak hizmet bulunamadı' : 'Ortak ürün bulunamadı');
  return found;
}

// ---- services ----------------------------------------------------------------------------------------

export function addService(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.addService>) {
  const { businessId: _b, branchId: rawBranch, ortakServiceId, ...input } = body;
  const branchId = branchOf(ctx.db, a, rawBranch);
  return ctx.db.transaction(() => {
    let base = blankService(newId());
    if (ortakServiceId) {
      const shared = sharedEntry(ctx.db, 'service', a.business.id, ortakServiceId) as q.StoredService;
      if (branchId && q.branchCopyId(ctx.db, 'service', a.business.id, branchId, ortakServiceId))
        throw conflict('Bu ortak hizmet şubede zaten var');
      base = { ...shared, id: base.id, ortakServiceId, rating: 0, reviewCount: 0 };
    }
    const record = applyService(base, input, cargoEnabled(a));
    q.insertCatalogService(ctx.db, a.business.id, { catalog: 'own', branchId }, record, ctx.clock.now().toISOString());
    return { service: serviceOut(q.findService(ctx.db, a.business.id, record.id)!) };
  })();
}

export function editService(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.editService>) {
  const { businessId: _b, branchId: rawBranch, serviceId, ...input } = body;
  const branchId = branchOf(ctx.db, a, rawBranch);
  return ctx.db.transaction(() => {
    const record = applyService(ownService(ctx.db, a, branchId, serviceId), input, cargoEnabled(a));
    q.updateCatalogService(ctx.db, a.business.id, record);
    return { service: serviceOut(q.findService(ctx.db, a.business.id, serviceId)!) };
  })();
}

/** Deletes an own item; for a shared entry the branch offers unchanged, the branch stops offering it. */
export function deleteItem(ctx: AppContext, a: BusinessAccess, kind: q.Kind, query: z.infer<typeof s.deleteQuery>) {
  const branchId = branchOf(ctx.db, a, query.branchId);
  ctx.db.transaction(() => {
    const found = kind === 'service' ? q.findService(ctx.db, a.business.id, query.id) : q.findProduct(ctx.db, a.business.id, query.id);
    if (found && found.catalog === 'own' && found.branchId === branchId) q.deleteItem(ctx.db, kind, a.business.id, query.id);
    else if (!(branchId && q.deleteTie(ctx.db, branchId, kind, query.id))) throw notFound();
  })();
  return { success: true };
}

export function saveModifiers(ctx: AppContext, a: BusinessAccess, kind: q.Kind, id: string, body: z.infer<typeof s.modifiersBody>) {
  const problem = modifierProblem(body.optionGroups);
  if (problem) throw badRequest(problem);
  const branchId = branchOf(ctx.db, a, body.branchId);
  return ctx.db.transaction(() => {
    if (kind === 'service') {
      const record = applyService(ownService(ctx.db, a, branchId, id), { optionGroups: body.optionGroups }, true);
      q.updateCatalogService(ctx.db, a.business.id, record);
      return { success: true, service: serviceOut(q.findService(ctx.db, a.business.id, id)!) };
    }
    const record = applyProduct(ownProduct(ctx.db, a, branchId, id), { optionGroups: body.optionGroups }, true);
    q.updateCatalogProduct(ctx.db, a.business.id, record);
    return { success: true, product: productOut(q.findProduct(ctx.db, a.business.id, id)!) };
  })();
}

// ---- products ----------------------------------------------------------------------------------------

export function addProduct(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.addProduct>) {
  const { businessId: _b, branchId: rawBranch, ortakProductId, ...input } = body;
  const branchId = branchOf(ctx.db, a, rawBranch);
  return ctx.db.transaction(() => {
    let base = blankProduct(newId());
    if (ortakProductId) {
      const shared = sharedEntry(ctx.db, 'product', a.business.id, ortakProductId) as q.StoredProduct;
      if (branchId && q.branchCopyId(ctx.db, 'product', a.business.id, branchId, ortakProductId))
        throw conflict('Bu ortak ürün şubede zaten var');
      base = { ...shared, id: base.id, ortakProductId, rating: 0, reviewCount: 0 };
    }
    const record = applyProduct(base, input, cargoEnabled(a));
    q.insertCatalogProduct(ctx.db, a.business.id, { catalog: 'own', branchId }, record, ctx.clock.now().toISOString());
    return { product: productOut(q.findProduct(ctx.db, a.business.id, record.id)!) };
  })();
}

export function editProduct(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.editProduct>) {
  const { businessId: _b, branchId: rawBranch, productId, ...input } = body;
  const branchId = branchOf(ctx.db, a, rawBranch);
  return ctx.db.transaction(() => {
    const record = applyProduct(ownProduct(ctx.db, a, branchId, productId), input, cargoEnabled(a));
    q.updateCatalogProduct(ctx.db, a.business.id, record);
    return { product: productOut(q.findProduct(ctx.db, a.business.id, productId)!) };
  })();
}

// ---- shared catalog ----------------------------------------------------------------------------------

export const STALE_SHARED = 'Ortak katalog siz düzenlerken değişti; güncel listeyle yeniden deneyin.';

export function getShared(ctx: AppContext, a: BusinessAccess) {
  return {
    defaultServices: q.sharedServices(ctx.db, a.business.id).map(serviceOut),
    defaultProducts: q.sharedProducts(ctx.db, a.business.id).map(productOut),
    version: q.sharedVersion(ctx.db, a.business.id),
  };
}

/** Writes a whole shared list: entries keep their stored members the write leaves out; missing entries go. */
export function putShared(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.sharedCatalogBody>) {
  requireFullAccess(a);
  const id = a.business.id;
  const cargo = cargoEnabled(a);
  const now = ctx.clock.now().toISOString();
  const unique = (ids: string[]) => {
    if (new Set(ids).size !== ids.length) throw badRequest('Ortak katalogda aynı kimlik iki kez var');
  };
  ctx.db.transaction(() => {
    // A list read before another write would delete or undo what its sender never saw.
    if (body.version !== undefined && body.version !== q.sharedVersion(ctx.db, id)) throw conflict(STALE_SHARED);
    if (body.defaultServices) {
      unique(body.defaultServices.map((e) => e.id));
      body.defaultServices.forEach(({ id: entryId, ...input }, position) => {
        const stored = q.findService(ctx.db, id, entryId);
        if (stored && stored.catalog === 'shared') {
          q.updateCatalogService(ctx.db, id, applyService(stored, input, cargo), position);
        } else {
          if (q.idTaken(ctx.db, 'service', entryId)) throw conflict(`Kimlik kullanımda: ${entryId}`);
          q.insertCatalogService(ctx.db, id, { catalog: 'shared' }, applyService(blankService(entryId), input, cargo), now, position);
        }
      });
      q.deleteSharedExcept(
        ctx.db,
        'service',
        id,
        body.defaultServices.map((e) => e.id),
      );
    }
    if (body.defaultProducts) {
      unique(body.defaultProducts.map((e) => e.id));
      body.defaultProducts.forEach(({ id: entryId, ...input }, position) => {
        const stored = q.findProduct(ctx.db, id, entryId);
        if (stored && stored.catalog === 'shared') {
          q.updateCatalogProduct(ctx.db, id, applyProduct(stored, input, cargo), position);
        } else {
          if (q.idTaken(ctx.db, 'product', entryId)) throw conflict(`Kimlik kullanımda: ${entryId}`);
          q.insertCatalogProduct(ctx.db, id, { catalog: 'shared' }, applyProduct(blankProduct(entryId), input, cargo), now, position);
        }
      });
      q.deleteSharedExcept(
        ctx.db,
        'product',
        id,
        body.defaultProducts.map((e) => e.id),
      );
    }
  })();
  const shared = getShared(ctx, a);
  return {
    ...(body.defaultServices ? { defaultServices: shared.defaultServices } : {}),
    ...(body.defaultProducts ? { defaultProducts: shared.defaultProducts } : {}),
    version: shared.version,
  };
}

/**
 * A branch-only version of a shared entry: the branch's copy (made from the entry when it has none) takes
 * the overrides, and the branch stops offering the entry unchanged. The shared entry itself never changes.
 */
export function customizeForBranch(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.customizeBody>) {
  const branchId = branchOf(ctx.db, a, body.branchId)!;
  const id = a.business.id;
  const cargo = cargoEnabled(a);
  const now = ctx.clock.now().toISOString();
  return ctx.db.transaction(() => {
    const copyId = q.branchCopyId(ctx.db, body.type, id, branchId, body.itemId);
    let result;
    if (body.type === 'service') {
      const shared = sharedEntry(ctx.db, 'service', id, body.itemId) as q.StoredService;
      const base = copyId
        ? q.findService(ctx.db, id, copyId)!
        : { ...shared, id: newId(), ortakServiceId: body.itemId, rating: 0, reviewCount: 0 };
      const record = applyService(base, body.overrides, cargo);
      if (copyId) q.updateCatalogService(ctx.db, id, record);
      else q.insertCatalogService(ctx.db, id, { catalog: 'own', branchId }, record, now);
      result = { service: serviceOut(q.findService(ctx.db, id, record.id)!) };
    } else {
      const shared = sharedEntry(ctx.db, 'product', id, body.itemId) as q.StoredProduct;
      const base = copyId
        ? q.findProduct(ctx.db, id, copyId)!
        : { ...shared, id: newId(), ortakProductId: body.itemId, rating: 0, reviewCount: 0 };
      const record = applyProduct(base, body.overrides, cargo);
      if (copyId) q.updateCatalogProduct(ctx.db, id, record);
      else q.insertCatalogProduct(ctx.db, id, { catalog: 'own', branchId }, record, now);
      result = { product: productOut(q.findProduct(ctx.db, id, record.id)!) };
    }
    q.deleteTie(ctx.db, branchId, body.type, body.itemId);
    return { success: true, ...result };
  })();
}

/**
 * Makes a branch's own item a shared entry; the branch goes on offering it unchanged. Answers the new shared
 * list with the branch lists and the branches' shared ties of that kind.
 */
export function addFromBranch(ctx: AppContext, a: BusinessAccess, kind: q.Kind, branchIdIn: string, itemId: string) {
  requireFullAccess(a);
  const branchId = branchOf(ctx.db, a, branchIdIn)!;
  ctx.db.transaction(() => {
    if (kind === 'service') ownService(ctx.db, a, branchId, itemId);
    else ownProduct(ctx.db, a, branchId, itemId);
    q.makeItemShared(ctx.db, kind, a.business.id, itemId);
    const position = q.listTies(ctx.db, a.business.id).filter((t) => t.branch_id === branchId && t.kind === kind).length;
    q.insertTie(ctx.db, { businessId: a.business.id, branchId, kind, itemId, position });
  })();
  const f = catalogFields(ctx.db, a);
  return kind === 'service'
    ? { defaultServices: f.defaultServices, branchServices: f.branchServices, branchOrtakServiceIds: f.branchOrtakServiceIds }
    : { defaultProducts: f.defaultProducts, branchProducts: f.branchProducts, branchOrtakProductIds: f.branchOrtakProductIds };
}

export const STALE_CATEGORIES = 'Kategoriler siz düzenlerken değişti; güncel listeyle yeniden deneyin.';

/**
 * The catalog's own categories, replaced whole (part of the business update); call inside its transaction. A list
 * made from an older version would bring back what another write removed, so it is refused.
 */
export function replaceCustomCategories(db: Db, a: BusinessAccess, customCategories: string[], version?: string): string[] {
  requireFullAccess(a);
  if (version !== undefined && version !== q.categoriesVersion(q.listCategories(db, a.business.id))) throw conflict(STALE_CATEGORIES);
  const names = [...new Set(customCategories.map((n) => n.trim()))];
  q.replaceCategories(db, a.business.id, names);
  return names;
}

// ---- public barcode look-up --------------------------------------------------------------------------

export function lookUpBarcode(ctx: AppContext, code: string) {
  const row = q.findBarcode(ctx.db, code);
  if (!row) return { found: false };
  return {
    found: true,
    product: {
      barcode: row.code,
      brand: row.brand,
      nameTr: row.name_tr ?? undefined,
      nameEn: row.name_en ?? undefined,
      images: JSON.parse(row.images) as string[],
      category: row.category,
    },
  };
}
