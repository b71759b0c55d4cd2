import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Mounted under the vendor guard: the page's writes to the business (named by `businessId` when given). */
export function vendorSuspendedRoutes(ctx: AppContext): Router {
  const r = Router();
  r.put(
    '/businesses/update',
    endpoint({ body: s.businessUpdateBody }, ({ req, body }) => h.updateBusiness(ctx, currentUser(req), req.access, body)),
  );
  return r;
}

/** The fund, named by the business's slug: public to read, its history and hand-outs for the business's staff. */
export function suspendedFundRoutes(ctx: AppContext): Router {
  const r = Router();
  const slugOf = (params: unknown) => parseOr400(s.slugParams, params).slug;
  r.get(
    '/api/businesses/:slug/suspended-fund',
    endpoint({}, ({ req }) => h.fund(ctx, slugOf(req.params))),
  );
  r.get(
    '/api/businesses/:slug/suspended-fund/history',
    requireAuth(ctx),
    endpoint({ query: s.historyQuery }, ({ req, query }) => h.history(ctx, currentUser(req), slugOf(req.params), query)),
  );
  r.post(
    '/api/businesses/:slug/suspended-fund/dispense',
    requireAuth(ctx),
    endpoint({ body: s.dispenseBody, status: 201 }, ({ req, body }) => h.dispense(ctx, currentUser(req), slugOf(req.params), body)),
  );
  r.post(
    '/api/businesses/:slug/suspended-fund/donate',
    requireAuth(ctx),
    endpoint({ body: s.donateBody, status: 201 }, ({ req, body }) => h.donate(ctx, currentUser(req), slugOf(req.params), body)),
  );
  return r;
}
