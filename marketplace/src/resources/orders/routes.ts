import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { clientAddress, currentUser, endpoint, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorOrderRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/orders',
    endpoint({ query: s.listQuery }, ({ req, query }) => h.list(ctx, requireBusiness(req), query.status)),
  );
  r.patch(
    '/orders',
    endpoint({ body: s.updateBody }, ({ req, body }) => h.update(ctx, requireBusiness(req), body)),
  );
  return r;
}

/** Customer side: any signed-in account may order from an active business. */
export function customerOrderRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/api/orders',
    requireAuth(ctx),
    endpoint({ body: s.placeBody, status: 201 }, ({ req, body }) => h.place(ctx, currentUser(req), body, clientAddress(req))),
  );
  // The business's staff (for a table order) or the order's customer asks for a link; its page's button pays.
  r.post(
    '/api/orders/generate-payment-link',
    requireAuth(ctx),
    endpoint({ body: s.paymentLinkBody }, ({ req, body }) => h.paymentLink(ctx, req, currentUser(req), body)),
  );
  r.get('/pay/:token', (req, res) => h.showPaymentLink(ctx, res, String(req.params.token)));
  r.post('/pay/:token', (req, res) => h.payByLink(ctx, res, String(req.params.token)));
  return r;
}
