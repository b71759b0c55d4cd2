import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';
import { answerCache } from '../../core/answers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorCustomerRoutes(ctx: AppContext): Router {
  const r = Router();
  const kept = answerCache(ctx.db);
  r.get(
    '/customers',
    endpoint({ query: s.listQuery }, ({ req, res }) => {
      const access = requireBusiness(req);
      return kept(req, res, () => h.list(ctx, access));
    }),
  );
  r.patch(
    '/customers/block',
    endpoint({ body: s.blockBody }, ({ req, body }) => h.setBlocked(ctx, requireBusiness(req), body, true)),
  );
  r.patch(
    '/customers/unblock',
    endpoint({ body: s.blockBody }, ({ req, body }) => h.setBlocked(ctx, requireBusiness(req), body, false)),
  );
  return r;
}
