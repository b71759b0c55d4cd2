import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, parseOr400, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** The car park's spaces, reservations and blocked times, mounted under the vendor guard. */
export function parkingRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/parking',
    endpoint({ query: s.loadQuery }, ({ req, query }) => h.load(ctx, requireBusiness(req), query.date)),
  );
  r.patch(
    '/parking',
    endpoint({ body: s.setupBody }, ({ req, body }) => h.setup(ctx, requireBusiness(req), body)),
  );
  // One path takes both kinds of entry; the body's `type` says which.
  r.post(
    '/parking',
    endpoint({ status: 201 }, ({ req }) => {
      const access = requireBusiness(req);
      const kind = (req.body as { type?: unknown } | null)?.type;
      if (kind === 'reservation') return h.reserve(ctx, access, parseOr400(s.reservationBody, req.body));
      if (kind === 'block') return h.block(ctx, access, parseOr400(s.blockBody, req.body));
      return parseOr400(s.reservationBody.or(s.blockBody), req.body);
    }),
  );
  r.delete(
    '/parking',
    endpoint({ query: s.removeQuery }, ({ req, query }) => h.remove(ctx, requireBusiness(req), query)),
  );
  return r;
}
