import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function dashboardRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/dashboard',
    endpoint({ query: s.summaryQuery }, ({ req }) => h.summary(ctx, requireBusiness(req))),
  );
  return r;
}
