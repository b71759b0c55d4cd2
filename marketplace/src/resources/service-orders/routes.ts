import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';
import { answerCache } from '../../core/answers.js';

/** Service tracking, mounted under the vendor guard. */
export function serviceOrderRoutes(ctx: AppContext): Router {
  const r = Router();
  const kept = answerCache(ctx.db);
  r.get(
    '/service-orders',
    endpoint({ query: s.listQuery }, ({ req, res, query }) => {
      const access = requireBusiness(req);
      return kept(req, res, () => h.listServiceOrders(ctx, access, query));
    }),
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
