import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorAppointmentRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/appointments',
    endpoint({ query: s.listQuery }, ({ req, query }) => h.listDay(ctx, requireBusiness(req), query.date)),
  );
  r.patch(
    '/appointments',
    endpoint({ body: s.statusBody }, ({ req, body }) => h.setStatus(ctx, requireBusiness(req), body)),
  );
  return r;
}

/** Customer side: any signed-in account may book at an active business. */
export function customerAppointmentRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/api/appointments',
    requireAuth(ctx),
    endpoint({ body: s.bookBody, status: 201 }, ({ req, body }) => h.book(ctx, currentUser(req), body)),
  );
  return r;
}
