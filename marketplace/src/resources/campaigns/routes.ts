import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { clientAddress, currentUser, endpoint, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. Edits and deletions name the campaign alone. */
export function vendorCampaignRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/campaigns',
    endpoint({ query: s.listQuery }, ({ req }) => h.list(ctx, requireBusiness(req))),
  );
  r.post(
    '/campaigns',
    endpoint({ body: s.createBody, status: 201 }, ({ req, body }) => h.create(ctx, requireBusiness(req), body)),
  );
  r.put(
    '/campaigns',
    endpoint({ query: s.idQuery, body: s.editBody }, ({ req, query, body }) => h.edit(ctx, currentUser(req), query, body)),
  );
  r.delete(
    '/campaigns',
    endpoint({ query: s.idQuery }, ({ req, query }) => h.remove(ctx, currentUser(req), query)),
  );
  return r;
}

/** Coupons, for any signed-in account: the business's listed coupons and the check of a typed code. */
export function couponRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/coupons',
    requireAuth(ctx),
    endpoint({ query: s.couponListQuery }, ({ req, query }) => h.coupons(ctx, currentUser(req), query.businessId, query.branchId)),
  );
  r.post(
    '/api/coupons',
    requireAuth(ctx),
    endpoint({ body: s.couponCheckBody }, ({ req, body }) => h.checkCode(ctx, currentUser(req), body, clientAddress(req))),
  );
  return r;
}
