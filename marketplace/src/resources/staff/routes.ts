import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, parseOr400, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Vendor side, mounted under the vendor guard. */
export function vendorStaffRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/staff',
    endpoint({ query: s.listQuery }, ({ req }) => h.list(ctx, requireBusiness(req))),
  );
  r.patch(
    '/staff/:id',
    endpoint({ query: s.listQuery, body: s.switchBody }, ({ req, body }) =>
      h.switchActive(ctx, requireBusiness(req), parseOr400(s.memberParams, req.params).id, body.isActive),
    ),
  );
  r.get(
    '/staff/:id/appointments',
    endpoint({ query: s.appointmentsQuery }, ({ req, query }) =>
      h.appointments(ctx, requireBusiness(req), parseOr400(s.memberParams, req.params).id, query.period, query.limit),
    ),
  );
  return r;
}
