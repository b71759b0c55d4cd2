import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';
import { publicBase } from '../upload/handlers.js';
import { answerCache } from '../../core/answers.js';
import { releaseTables } from '../qr-menu/handlers.js';

/** Mounted under the vendor guard. */
export function businessRoutes(ctx: AppContext): Router {
  const r = Router();
  const kept = answerCache(ctx.db);
  r.get(
    '/businesses',
    endpoint({ query: s.businessesQuery }, ({ req, res }) => {
      const user = currentUser(req);
      const named = req.access;
      // Tables whose time ran out since the last sweep are shown free (a write, so before the answer is looked up).
      releaseTables(ctx);
      return kept(req, res, () => h.listBusinesses(ctx, user, named));
    }),
  );
  r.put(
    '/businesses',
    endpoint({ query: s.businessQuery, body: s.businessUpdate }, ({ req, body }) =>
      h.updateBusiness(ctx, currentUser(req), requireBusiness(req), body),
    ),
  );
  r.patch(
    '/businesses/branches',
    endpoint({ query: s.businessQuery, body: s.branchUpdate }, ({ req, body }) =>
      h.updateBranch(ctx, currentUser(req), requireBusiness(req), body),
    ),
  );
  r.get(
    '/payment-settings',
    endpoint({ query: s.paymentQuery }, ({ req, query }) => h.getPaymentSettings(ctx, requireBusiness(req), query.branchId)),
  );
  r.put(
    '/payment-settings',
    endpoint({ body: s.paymentUpdate }, ({ req, body }) => h.putPaymentSettings(ctx, requireBusiness(req), body)),
  );
  r.get(
    '/external-reviews/photos',
    endpoint({ query: s.photosQuery }, ({ req, query }) => h.reviewPhotos(ctx, requireBusiness(req), query.limit, publicBase(ctx, req))),
  );
  return r;
}

/** Outside the vendor prefix: the business is named by its slug in the path. */
export function businessModuleRoutes(ctx: AppContext): Router {
  const r = Router();
  r.patch(
    '/api/businesses/:slug/modules',
    requireAuth(ctx),
    endpoint({ body: s.modulesBody }, ({ req, body }) => {
      const { slug } = s.slugParams.parse(req.params);
      return h.saveModules(ctx, currentUser(req), slug, body.modules);
    }),
  );
  return r;
}
