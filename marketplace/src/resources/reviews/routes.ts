import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor routes: saved and gathered outside reviews, catalog and package reviews. */
export function vendorReviewRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/external-reviews/saved',
    endpoint({ query: s.savedQuery }, ({ query, req }) => h.saved(ctx, requireBusiness(req), query)),
  );
  r.post(
    '/external-reviews/scrape',
    endpoint({ body: s.scrapeBody }, ({ body }) => h.scrape(ctx, body)),
  );
  r.post(
    '/external-reviews/save',
    endpoint({ body: s.saveBody }, ({ body, req }) => h.save(ctx, requireBusiness(req), body)),
  );
  r.get(
    '/catalog-reviews',
    endpoint({ query: s.catalogQuery }, ({ query, req }) => h.catalogReviews(ctx, requireBusiness(req), query)),
  );
  r.patch(
    '/catalog-reviews/:id/reply',
    endpoint({ body: s.catalogReplyBody }, ({ body, req }) => h.replyCatalog(ctx, currentUser(req), String(req.params.id), body)),
  );
  return r;
}

/** The site's reviews: read by anyone, written by signed-in customers, answered by the business. */
export function siteReviewRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/reviews',
    endpoint({ query: s.siteListQuery }, ({ query }) => h.siteReviews(ctx, query.businessId)),
  );
  r.post(
    '/api/reviews',
    requireAuth(ctx),
    endpoint({ body: s.siteReviewBody, status: 201 }, ({ body, req }) => h.addSite(ctx, currentUser(req), body)),
  );
  r.put(
    '/api/reviews',
    requireAuth(ctx),
    endpoint({ body: s.siteReplyBody }, ({ body, req }) => h.replySite(ctx, currentUser(req), body)),
  );
  return r;
}
