import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorPosRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/pos',
    endpoint({ body: s.saleBody, status: 201 }, ({ req, body }) => h.sell(ctx, requireBusiness(req), body)),
  );
  return r;
}
