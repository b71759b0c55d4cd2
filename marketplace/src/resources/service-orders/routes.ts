import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Service tracking, mounted under the vendor guard. */
export function serviceOrderRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/service-orders',
    endpoint({ query: s.listQuery }, ({ req, query }) => h.listServiceOrders(ctx, requireBusiness(req), query)),
  );
  r.patch(
    '/service-orders',
    endpoint({ body: s.statusBody }, ({ req, body }) => h.changeStatus(ctx, requireBusiness(req), body)),
  );
  r.post(
    '/service-orders',
    endpoint({ query: s.businessQuery, body: s.createBody, status: 201 }, ({ req, body }) =>
      h.createServiceOrder(ctx, requireBusiness(req), body),
    ),
  );
  return r;
}
