import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth, requireBusiness } from '../../core/http.js';
import { localise } from '../../core/messages.js';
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
  r.post(
    '/appointments',
    endpoint({ body: s.createBody, status: 201 }, ({ req, body }) => {
      const made = h.create(ctx, requireBusiness(req), body);
      return { ...made, warnings: made.warnings.map((w) => localise(w, req.get('accept-language'))) };
    }),
  );
  r.get(
    '/appointments/blocked',
    endpoint({ query: s.blockedQuery }, ({ req, query }) => h.listBlocked(ctx, requireBusiness(req), query.date)),
  );
  r.post(
    '/appointments/blocked',
    endpoint({ body: s.blockBody, status: 201 }, ({ req, body }) => h.block(ctx, requireBusiness(req), body)),
  );
  r.delete(
    '/appointments/blocked',
    endpoint({ query: s.unblockQuery }, ({ req, query }) => h.unblock(ctx, requireBusiness(req), query.id)),
  );
  return r;
}

/** Customer side: any signed-in account may book at an active business and call off its own bookings. */
export function customerAppointmentRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/api/appointments',
    requireAuth(ctx),
    endpoint({ body: s.bookBody, status: 201 }, ({ req, body }) => h.book(ctx, currentUser(req), body)),
  );
  r.post(
    '/api/appointments/:id/cancel',
    requireAuth(ctx),
    endpoint({}, ({ req }) => h.cancelOwn(ctx, currentUser(req), parseOr400(s.cancelParams, req.params).id)),
  );
  return r;
}
