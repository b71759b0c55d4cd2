import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** The station's side, mounted under the vendor guard. */
export function vendorRideRoutes(ctx: AppContext): Router {
  const r = Router();
  // Names no business: the waiting requests of every station the caller runs.
  r.get(
    '/rides/requests',
    endpoint({ query: s.requestsQuery }, ({ req, query }) => h.listRequests(ctx, currentUser(req), req.access, query.status)),
  );
  r.get(
    '/rides/drivers',
    endpoint({ query: s.driversQuery }, ({ req }) => h.listDrivers(ctx, requireBusiness(req))),
  );
  r.post(
    '/rides/:id/assign',
    endpoint({ body: s.assignBody }, ({ req, body }) => h.assign(ctx, requireBusiness(req), parseOr400(s.rideParams, req.params).id, body)),
  );
  return r;
}

/** The customer's side: asking for a taxi. */
export function rideRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/api/rides/requests',
    requireAuth(ctx),
    endpoint({ body: s.newRequest, status: 201 }, ({ req, body }) => h.createRequest(ctx, currentUser(req), body)),
  );
  return r;
}
