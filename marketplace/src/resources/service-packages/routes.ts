import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorServicePackageRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/business-service-packages',
    endpoint({ query: s.vendorQuery }, ({ req }) => h.listPackages(ctx, requireBusiness(req))),
  );
  r.post(
    '/business-service-packages',
    endpoint({ body: s.packageBody, status: 201 }, ({ req, body }) => h.createPackage(ctx, requireBusiness(req), body)),
  );
  // Publishing or withdrawing sends only the switch; anything more is the whole form.
  r.patch(
    '/business-service-packages/:id',
    endpoint({}, ({ req }) => {
      const id = parseOr400(s.itemParams, req.params).id;
      const keys = Object.keys((req.body as object | null) ?? {});
      if (keys.includes('isActive') && keys.every((k) => k === 'isActive' || k === 'businessId'))
        return h.setActive(ctx, requireBusiness(req), id, parseOr400(s.toggleBody, req.body).isActive);
      return h.updatePackage(ctx, requireBusiness(req), id, parseOr400(s.packageBody, req.body));
    }),
  );
  r.delete(
    '/business-service-packages/:id',
    endpoint({ query: s.vendorQuery }, ({ req }) => h.deletePackage(ctx, requireBusiness(req), parseOr400(s.itemParams, req.params).id)),
  );
  r.get(
    '/business-service-bookings',
    endpoint({ query: s.bookingsQuery }, ({ req, query }) => h.listBookings(ctx, requireBusiness(req), query.status)),
  );
  r.get(
    '/iyzico-submerchant',
    endpoint({ query: s.vendorQuery }, ({ req }) => h.providerStatus(requireBusiness(req))),
  );
  return r;
}

/** Outside the vendor guard: the job categories, a customer's booking, and the business's answer to it. */
export function servicePackageRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/job-categories',
    endpoint({}, () => h.jobCategories()),
  );
  r.post(
    '/api/business-service-bookings',
    requireAuth(ctx),
    endpoint({ body: s.bookBody, status: 201 }, ({ req, body }) => h.book(ctx, currentUser(req), body)),
  );
  r.patch(
    '/api/business-service-bookings/:id',
    requireAuth(ctx),
    endpoint({ body: s.actionBody }, ({ req, body }) => h.act(ctx, currentUser(req), parseOr400(s.itemParams, req.params).id, body)),
  );
  return r;
}
