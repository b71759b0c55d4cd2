import { WHOLE_BUSINESS_ONLY, requireCan } from '../../core/permissions.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { parseJson } from '../../core/db.js';
import { badRequest, conflict, forbidden, notFound } from '../../core/errors.js';
import type { UserRow } from '../auth/queries.js';
import { catalogFields, replaceCustomCategories } from '../catalog/handlers.js';
import { categoriesVersion } from '../catalog/queries.js';
import { replaceBusinessCategories } from '../categories/queries.js';
import { checkCategories } from '../categories/rules.js';
import {
  findBusinessBySlug,
  insertBranch,
  listBusinessesFor,
  reachesBranch,
  resolveAccess,
  toBusiness,
  type BusinessAccess,
} from './queries.js';
import { nextBranchPosition, setBranchActive } from '../branches/queries.js';
import { newId } from '../../core/ids.js';
import * as q from './profile.js';
import { replaceBranchTables, setAutoReleaseMinutes, tablesVersion } from '../qr-menu/queries.js';
import { normaliseTable } from '../qr-menu/rules.js';
import { announceTables, releaseTables } from '../qr-menu/handlers.js';
import { replaceDeliveryZones } from '../delivery-zones/queries.js';
import type * as s from './schema.js';

/**
 * The caller's businesses; the one named by `businessId` (already checked by the guard) comes first and alone
 * carries its catalog, so the list read at every sign-in stays light.
 */
export function listBusinesses(ctx: AppContext, user: UserRow, named: BusinessAccess | undefined) {
  const all = listBusinessesFor(ctx.db, user);
  if (!named) return { businesses: all.map((a) => toBusiness(ctx.db, a)) };
  const first = { ...toBusiness(ctx.db, named), ...catalogFields(ctx.db, named) };
  return { businesses: [first, ...all.filter((a) => a.business.id !== named.business.id).map((a) => toBusiness(ctx.db, a))] };
}

/** A branch manager runs one branch: business-wide writes are not theirs. */
export function requireWholeBusiness(access: BusinessAccess) {
  if (access.branchId) throw forbidden(WHOLE_BUSINESS_ONLY);
}

const json = (v: unknown) => (v === undefined ? undefined : JSON.stringify(v));

function profileChanges(body: z.infer<typeof s.branchUpdate> | z.infer<typeof s.businessUpdate>) {
  return {
    name: body.name,
    description: body.description,
    phone: body.phone,
    email: body.email,
    whatsapp: body.whatsapp,
    address: body.address,
    coverImage: body.coverImage,
    logo: body.logo,
    city: body.city,
    district: body.district,
    locationLat: body.location?.lat,
    locationLng: body.location?.lng,
    workingHours: json(body.workingHours),
    features: json(body.features),
  };
}

export function updateBusiness(ctx: AppContext, user: UserRow, access: BusinessAccess, body: z.infer<typeof s.businessUpdate>) {
  // The category names alone are the catalog's; anything else is the business's profile.
  const categoriesOnly = Object.entries(body).every(([k, v]) => k === 'customCategories' || k === 'customCategoriesVersion' || v === undefined);
  requireCan(access, categoriesOnly ? 'sharedCatalog' : 'business');
  if (Object.values(body).every((v) => v === undefined)) throw badRequest('Eksik veya geçersiz alan: gövde');
  const id = access.business.id;
  if (body.slug !== undefined && q.slugTaken(ctx.db, body.slug, id)) throw conflict('Bu bağlantı adı başka bir işletmede kullanılıyor');
  const picks =
    body.categoryIds !== undefined
      ? checkCategories(ctx.db, body.categoryIds, body.primaryCategoryId)
      : body.categoryId !== undefined
        ? checkCategories(ctx.db, [body.categoryId], body.categoryId)
        : null;
  let customCategories: string[] | undefined;
  ctx.db.transaction(() => {
    if (body.customCategories !== undefined) customCategories = replaceCustomCategories(ctx.db, access, body.customCategories, body.customCategoriesVersion);
    q.updateBusinessProfile(ctx.db, id, {
      ...profileChanges(body),
      slug: body.slug,
      website: body.website,
      instagram: body.socialMedia?.instagram,
      facebook: body.socialMedia?.facebook,
      gallery: json(body.gallery),
    });
    if (picks) replaceBusinessCategories(ctx.db, id, picks.ids, picks.primary);
    if (body.deliveryNeighborhoods !== undefined)
      replaceDeliveryZones(ctx.db, id, body.deliveryNeighborhoods, body.deliveryZoneSettings ?? []);
  })();
  const business = toBusiness(ctx.db, resolveAccess(ctx.db, user, id)!);
  return customCategories
    ? { business, success: true, customCategories, customCategoriesVersion: categoriesVersion(customCategories) }
    : { business };
}

/** The branch must be one of the business's, and one the caller may run. */
export function branchOf(ctx: AppContext, access: BusinessAccess, branchId: string) {
  const branch = q.findBranchOf(ctx.db, access.business.id, branchId);
  if (!branch) throw notFound('Şube bulunamadı');
  if (!reachesBranch(access, branch.id)) throw forbidden('Bu şubeye erişim yetkiniz yok');
  return branch;
}

export const TABLES_CHANGED = 'Masalar bu arada değişti; güncel liste yüklendi, değişikliğinizi yeniden yapın';

/**
 * Edits the named branch, or adds one when no `id` is given (whole-business callers only). Answers the
 * branch and the business's whole new list as the caller sees it.
 */
export function updateBranch(ctx: AppContext, user: UserRow, access: BusinessAccess, body: z.infer<typeof s.branchUpdate>) {
  const { id, isActive, qrTables, qrAutoReleaseMinutes, qrTablesVersion, ...changes } = body;
  let branchId: string;
  if (id) {
    branchId = branchOf(ctx, access, id).id;
    if ([isActive, qrTables, qrAutoReleaseMinutes, ...Object.values(changes)].every((v) => v === undefined))
      throw badRequest('Eksik veya geçersiz alan: gövde');
  } else {
    requireWholeBusiness(access);
    if (!changes.name) throw badRequest('Eksik veya geçersiz alan: name');
    branchId = newId();
  }
  ctx.db.transaction(() => {
    if (!id) {
      const position = nextBranchPosition(ctx.db, access.business.id);
      insertBranch(ctx.db, {
        id: branchId,
        businessId: access.business.id,
        name: changes.name!,
        position,
        createdAt: ctx.clock.now().toISOString(),
      });
    }
    q.updateBranchProfile(ctx.db, branchId, profileChanges(changes));
    if (isActive !== undefined) setBranchActive(ctx.db, branchId, isActive);
    if (qrAutoReleaseMinutes !== undefined) setAutoReleaseMinutes(ctx.db, branchId, qrAutoReleaseMinutes);
    if (qrTables !== undefined) {
      // The list is written whole: one made before a guest's order, the automatic release or another window
      // changed the tables would silently undo that change.
      if (qrTablesVersion !== undefined && qrTablesVersion !== tablesVersion(ctx.db, branchId)) throw conflict(TABLES_CHANGED);
      const now = ctx.clock.now().toISOString();
      replaceBranchTables(
        ctx.db,
        branchId,
        qrTables.map((t) => normaliseTable(t, now)),
      );
    }
  })();
  if (qrTables !== undefined) announceTables(ctx, access.business.id, branchId);
  const { branches } = toBusiness(ctx.db, resolveAccess(ctx.db, user, access.business.id)!);
  return { branch: branches.find((b) => b.id === branchId), branches };
}

export const DEFAULT_PAYMENT_SETTINGS = { cash: { enabled: true }, online: { enabled: false } };

/** The branch the request works on: the named one, else a branch manager's own, else none (the business). */
function paymentBranch(ctx: AppContext, access: BusinessAccess, branchId: string | undefined) {
  const named = branchId ?? access.branchId;
  return named ? branchOf(ctx, access, named) : null;
}

export function getPaymentSettings(ctx: AppContext, access: BusinessAccess, branchId: string | undefined) {
  const branch = paymentBranch(ctx, access, branchId);
  // A branch without its own settings takes the business's.
  const stored = branch?.payment_settings ?? access.business.payment_settings;
  if (access.branchId) {
    // A branch manager sees which methods their branch takes; the provider's members the business keeps (and its
    // provider status) are not theirs to read.
    const settings = parseJson<{ cash?: { enabled?: boolean }; online?: { enabled?: boolean } }>(stored, DEFAULT_PAYMENT_SETTINGS);
    return {
      paymentSettings: branch?.payment_settings
        ? settings
        : { cash: { enabled: settings.cash?.enabled === true }, online: { enabled: settings.online?.enabled === true } },
    };
  }
  return {
    paymentSettings: parseJson(stored, DEFAULT_PAYMENT_SETTINGS),
    iyzicoSubMerchantStatus: access.business.iyzico_status,
  };
}

export function putPaymentSettings(ctx: AppContext, access: BusinessAccess, body: z.infer<typeof s.paymentUpdate>) {
  const branch = paymentBranch(ctx, access, body.branchId);
  q.setPaymentSettings(ctx.db, access.business.id, branch?.id ?? null, body.paymentSettings);
  return { paymentSettings: body.paymentSettings };
}

/** Stored paths on this server are answered as full addresses: the panel shows review photos as they come. */
export const reviewPhotos = (ctx: AppContext, access: BusinessAccess, limit: number, base: string) => ({
  photos: q.listReviewPhotos(ctx.db, access.business.id, limit).map((p) => ({ ...p, src: p.src.startsWith('/') ? base + p.src : p.src })),
});

/** Module switches are stored per business, found by its slug; the whole map is replaced. */
export function saveModules(ctx: AppContext, user: UserRow, slug: string, modules: Record<string, boolean>) {
  const business = findBusinessBySlug(ctx.db, slug);
  const access = business ? resolveAccess(ctx.db, user, business.id) : null;
  if (!access) throw forbidden();
  requireWholeBusiness(access);
  q.setModules(ctx.db, access.business.id, modules);
  return { modules };
}
