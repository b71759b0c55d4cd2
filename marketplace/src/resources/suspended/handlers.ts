import { DONATIONS_LIMITED, spend } from '../../core/limits.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { parseJson } from '../../core/db.js';
import { conflict, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import {
  findBusinessBySlug,
  listBusinessesFor,
  resolveAccess,
  toBusiness,
  type BusinessAccess,
  type BusinessRow,
} from '../businesses/queries.js';
import { requireWholeBusiness } from '../businesses/handlers.js';
import { catalogFields } from '../catalog/handlers.js';
import { readGlobalSettings } from '../global-settings/queries.js';
import * as q from './queries.js';
import type * as s from './schema.js';

export const HISTORY_PAGE_SIZE = 20;

function businessBySlug(ctx: AppContext, slug: string): BusinessRow {
  const business = findBusinessBySlug(ctx.db, slug);
  if (!business) throw notFound('İşletme bulunamadı');
  return business;
}

/**
 * The business named by the slug, when the caller runs it as a whole; unknown and foreign slugs get the same 403.
 * The fund and its donors belong to the whole business (a donation names no branch), so a branch manager neither
 * hands it out nor reads its history.
 */
function staffAccess(ctx: AppContext, user: UserRow, slug: string): BusinessAccess {
  const business = findBusinessBySlug(ctx.db, slug);
  const access = business ? resolveAccess(ctx.db, user, business.id) : null;
  if (!access) throw forbidden();
  requireWholeBusiness(access);
  return access;
}

/** Donations and hand-outs need the platform's switch and the business's own. */
const featureOn = (ctx: AppContext, business: BusinessRow) =>
  readGlobalSettings(ctx.db).suspendedProduct !== false &&
  parseJson<Record<string, boolean>>(business.features, {}).suspendedProduct === true;

function requireOpenFund(ctx: AppContext, business: BusinessRow) {
  if (q.isFrozen(ctx.db, business.id)) throw conflict('Kumbara yönetici tarafından donduruldu');
  if (!featureOn(ctx, business)) throw conflict('Askıda ürün özelliği kapalı');
}

function fundOf(ctx: AppContext, businessId: string) {
  const items = q.fundItems(ctx.db, businessId);
  return {
    frozenByAdmin: q.isFrozen(ctx.db, businessId),
    totalDonations: items.reduce((n, i) => n + i.donated, 0),
    totalDispensed: items.reduce((n, i) => n + i.dispensed, 0),
    items,
  };
}

/** The fund is public: the marketplace's site shows it to donors. */
export const fund = (ctx: AppContext, slug: string) => ({ fund: fundOf(ctx, businessBySlug(ctx, slug).id) });

export function history(ctx: AppContext, user: UserRow, slug: string, query: z.infer<typeof s.historyQuery>) {
  const { business } = staffAccess(ctx, user, slug);
  const offset = (query.page - 1) * HISTORY_PAGE_SIZE;
  const donations = query.type === 'dispenses' ? [] : q.donationsPage(ctx.db, business.id, HISTORY_PAGE_SIZE + 1, offset);
  const dispenses = query.type === 'donations' ? [] : q.dispensesPage(ctx.db, business.id, HISTORY_PAGE_SIZE + 1, offset);
  return {
    donations: donations.slice(0, HISTORY_PAGE_SIZE),
    dispenses: dispenses.slice(0, HISTORY_PAGE_SIZE),
    hasMore: donations.length > HISTORY_PAGE_SIZE || dispenses.length > HISTORY_PAGE_SIZE,
  };
}

/** Lines naming one product twice count as one line of their sum. */
function mergeLines(items: { productId: string; quantity: number }[]) {
  const sum = new Map<string, number>();
  for (const i of items) sum.set(i.productId, (sum.get(i.productId) ?? 0) + i.quantity);
  return [...sum].map(([productId, quantity]) => ({ productId, quantity }));
}

/**
 * Records a hand-out. The check against the fund and the write happen in one immediate transaction, so
 * racing hand-outs can never take the fund below zero.
 */
export function dispense(ctx: AppContext, user: UserRow, slug: string, body: z.infer<typeof s.dispenseBody>) {
  const { business } = staffAccess(ctx, user, slug);
  requireOpenFund(ctx, business);
  const lines = mergeLines(body.items);
  const id = newId();
  ctx.db
    .transaction(() => {
      const items = q.fundItems(ctx.db, business.id);
      const taken = lines.map((l) => {
        const item = items.find((i) => i.productId === l.productId);
        if (!item) throw conflict('Bu ürün kumbarada yok');
        if (l.quantity > item.available) throw conflict('Kumbarada yeterli ürün yok');
        return { ...l, productName: item.productName };
      });
      q.insertDispense(ctx.db, {
        id,
        businessId: business.id,
        note: body.note,
        photoUrl: body.photoUrl ? body.photoUrl : null,
        createdBy: user.id,
        createdAt: ctx.clock.now().toISOString(),
        items: taken,
      });
    })
    .immediate();
  return { dispense: q.dispensesPage(ctx.db, business.id, 1, 0)[0], fund: fundOf(ctx, business.id) };
}

/** A customer's donation (payment is outside this stand-in): only products the business marked donatable. */
export function donate(ctx: AppContext, user: UserRow, slug: string, body: z.infer<typeof s.donateBody>) {
  const business = businessBySlug(ctx, slug);
  if (business.is_active !== 1) throw notFound('İşletme bulunamadı');
  requireOpenFund(ctx, business);
  spend(ctx.limits.donationsByAccount, user.id, DONATIONS_LIMITED);
  const now = ctx.clock.now().toISOString();
  const lines = mergeLines(body.items).map((l) => {
    const product = q.findProduct(ctx.db, business.id, l.productId);
    if (!product) throw notFound('Ürün bulunamadı');
    if (product.suspendable !== 1) throw conflict('Bu ürün askıya alınamaz');
    return { ...l, productName: product.name };
  });
  const donorName = body.anonymous ? null : body.donorName || user.name;
  ctx.db.transaction(() => {
    for (const l of lines)
      q.insertDonation(ctx.db, { id: newId(), businessId: business.id, ...l, donorName, donorUserId: user.id, createdAt: now });
  })();
  return { fund: fundOf(ctx, business.id) };
}

/**
 * The suspended-products page's writes: the feature switches and the donation flags. The business is the one
 * named by `businessId`, else the caller's first.
 */
export function updateBusiness(
  ctx: AppContext,
  user: UserRow,
  named: BusinessAccess | undefined,
  body: z.infer<typeof s.businessUpdateBody>,
) {
  const access = named ?? listBusinessesFor(ctx.db, user)[0];
  if (!access) throw notFound('İşletme bulunamadı');
  requireWholeBusiness(access);
  const id = access.business.id;
  ctx.db.transaction(() => {
    if (body.features) q.setFeatures(ctx.db, id, body.features);
    for (const [list, shared] of [
      [body.defaultProducts, true],
      [body.products, false],
    ] as const) {
      if (!list) continue;
      const unique = new Map(list.map((p) => [p.id, p]));
      if (q.setSuspendable(ctx.db, id, shared, [...unique.values()]) !== unique.size) throw notFound('Ürün bulunamadı');
    }
  })();
  const fresh = resolveAccess(ctx.db, user, id)!;
  return { business: { ...toBusiness(ctx.db, fresh), ...catalogFields(ctx.db, fresh) } };
}
