import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorCustomerRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/customers',
    endpoint({ query: s.listQuery }, ({ req }) => h.list(ctx, requireBusiness(req))),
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
