import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import { languageOf } from './period.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function analyticsRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/analytics',
    endpoint({ query: s.analyticsQuery }, ({ query, req }) =>
      h.analytics(ctx, requireBusiness(req), query, languageOf(req.get('accept-language'))),
    ),
  );
  return r;
}
