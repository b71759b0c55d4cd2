import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';
import { listPackages } from './queries.js';

export function subscriptionRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/subscription',
    endpoint({ query: s.subscriptionQuery }, ({ req }) => h.getSubscription(ctx, requireBusiness(req))),
  );
  return r;
}

/** The marketplace's price list is public, like its pricing page. */
export function packageRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/packages',
    endpoint({}, () => ({ packages: listPackages(ctx.db) })),
  );
  return r;
}
