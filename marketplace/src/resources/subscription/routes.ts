import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function subscriptionRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/subscription',
    endpoint({ query: s.subscriptionQuery }, ({ req }) => h.getSubscription(ctx, requireBusiness(req))),
  );
  return r;
}
