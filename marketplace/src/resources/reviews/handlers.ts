import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, reachesBranch, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import { placeKey, type Source } from './places.js';
import * as q from './queries.js';
import type { catalogQuery, catalogReplyBody, saveBody, savedQuery, scrapeBody, siteReplyBody, siteReviewBody } from './schema.js';

/** Site reviews are public, like the site that shows them. */
export function siteReviews(ctx: AppContext, businessId: string) {
  if (!findBusiness(ctx.db, businessId)) throw notFound('İşletme bulunamadı');
  return { reviews: q.listSiteReviews(ctx.db, businessId) };
}

/** A signed-in account reviews a business; the business hears of it live ("new-review"). */
export function addSite(ctx: AppContext, user: UserRow, body: z.infer<typeof siteReviewBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business) throw notFound('İşletme bulunamadı');
  const id = newId();
  q.insertSiteReview(ctx.db, { id, businessId: business.id, userId: user.id, userName: user.name, rating: body.rating, comment: body.comment, createdAt: ctx.clock.now().toISOString() });
  const review = q.toSiteReview(q.findSiteReview(ctx.db, id)!);
  ctx.events.toBusiness(business.id, null, 'new-review', { businessId: business.id, review });
  return { review };
}

/** A review names no business: the reply is allowed to those who run the review's business as a whole. */
function mayAnswer(ctx: AppContext, user: UserRow, businessId: string) {
  const access = resolveAccess(ctx.db, user, businessId);
  if (!access || !reachesBranch(access, null)) throw forbidden();
}

export function replySite(ctx: AppContext, user: UserRow, body: z.infer<typeof siteReplyBody>) {
  const review = q.findSiteReview(ctx.db, body.reviewId);
  if (!review) throw notFound('Yorum bulunamadı');
  mayAnswer(ctx, user, review.business_id);
  q.replySiteReview(ctx.db, review.id, body.reply, ctx.clock.now().toISOString());
  return { review: q.toSiteReview(q.findSiteReview(ctx.db, review.id)!) };
}

/** One source's answer from the stand-in, as the fetch result gives it. */
function gather(ctx: AppContext, source: Source, link: string) {
  const key = placeKey(source, link);
  if (!key) return { source, count: 0, rating: null, totalReviews: null, error: 'Geçersiz bağlantı', reviews: [] };
  const place = q.sourcePlace(ctx.db, source, key);
  if (!place) return { source, count: 0, rating: null, totalReviews: null, error: 'Bu bağlantıda yorum bulunamadı', reviews: [] };
  return { source, count: place.reviews.length, rating: place.rating, totalReviews: place.totalReviews, reviews: place.reviews };
}

export function scrape(ctx: AppContext, body: z.infer<typeof scrapeBody>) {
  const links = (
    [
      ['google', body.googleUrl],
      ['yandex', body.yandexUrl],
    ] as const
  ).filter(([, l]) => l && l.trim() !== '');
  if (links.length === 0) throw badRequest('En az bir URL girin.');
  return { results: links.map(([source, link]) => gather(ctx, source, link!)) };
}

export function save(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof saveBody>) {
  if (!reachesBranch(a, null)) throw forbidden();
  const at = ctx.clock.now().toISOString();
  const saved: Record<string, number> = {};
  // Every source is gathered before anything is written, and all are written in one transaction: a link that
  // fails refuses the save whole instead of leaving the other source saved and this one not.
  const gathered = (
    (
      [
        ['google', body.googleUrl],
        ['yandex', body.yandexUrl],
      ] as const
    ).filter(([, link]) => !!link) as [Source, string][]
  ).map(([source, link]) => ({ link, ...gather(ctx, source, link) }));
  const failed = gathered.find((r) => r.error);
  if (failed) throw badRequest(`${failed.source === 'google' ? 'Google' : 'Yandex'}: ${failed.error}`);
  ctx.db.transaction(() => {
    for (const r of gathered) {
      q.saveOutside(
        ctx.db,
        a.business.id,
        r.source,
        r.link,
        at,
        { rating: r.rating!, totalReviews: r.totalReviews!, reviews: r.reviews },
        newId,
      );
      saved[r.source] = r.count;
    }
  })();
  return { ok: true, saved };
}

export function saved(ctx: AppContext, a: BusinessAccess, query: z.infer<typeof savedQuery>) {
  const { meta, reviews } = q.savedOutside(ctx.db, a.business.id, query.source, query.limit);
  return { [query.source]: meta, reviews };
}

export function catalogReviews(ctx: AppContext, a: BusinessAccess, query: z.infer<typeof catalogQuery>) {
  const pkg = query.reviewType === 'package';
  return {
    reviews: q.listCatalogReviews(ctx.db, {
      businessId: a.business.id,
      branch: a.branchId,
      reviewType: query.reviewType ?? null,
      targetType: pkg ? 'package' : (query.targetType ?? null),
      targetId: pkg ? (query.packageId ?? null) : (query.targetId ?? null),
      limit: query.limit,
    }),
    targets: q.catalogTargets(ctx.db, a.business.id, a.branchId),
  };
}

export function replyCatalog(ctx: AppContext, user: UserRow, id: string, body: z.infer<typeof catalogReplyBody>) {
  const review = q.findCatalogReview(ctx.db, id);
  if (!review) throw notFound('Yorum bulunamadı');
  mayAnswer(ctx, user, review.business_id);
  if (body.reviewType && body.reviewType !== review.review_type) throw notFound('Yorum bulunamadı');
  q.replyCatalogReview(ctx.db, id, body.reply, ctx.clock.now().toISOString());
  return { ok: true };
}
