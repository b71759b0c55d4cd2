import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** The room catalogue and the desk's settings, mounted under the vendor guard. */
export function vendorHotelRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/resources',
    endpoint({ query: s.businessQuery }, ({ req }) => h.getRooms(ctx, requireBusiness(req))),
  );
  r.put(
    '/resources',
    endpoint({ query: s.businessQuery, body: s.roomsBody }, ({ req, body }) => h.putRooms(ctx, requireBusiness(req), body)),
  );
  r.get(
    '/hotel-reservation-settings',
    endpoint({ query: s.businessQuery }, ({ req }) => h.getSettings(ctx, requireBusiness(req))),
  );
  r.patch(
    '/hotel-reservation-settings',
    endpoint({ query: s.businessQuery, body: s.settingsBody }, ({ req, body }) => h.patchSettings(ctx, requireBusiness(req), body)),
  );
  return r;
}

/** The hotel named by its slug: its public record, and the desk's stays and folios (signed in, the hotel's own staff). */
export function hotelRoutes(ctx: AppContext): Router {
  const r = Router();
  const desk = (req: Parameters<typeof currentUser>[0]) => {
    const { slug } = parseOr400(s.slugParams, req.params);
    return h.deskAccess(ctx, currentUser(req), slug);
  };
  const stayId = (req: Parameters<typeof currentUser>[0]) => parseOr400(s.stayParams, req.params).id;
  r.get(
    '/api/businesses/:slug',
    endpoint({}, ({ req }) => h.publicBusiness(ctx, parseOr400(s.slugParams, req.params).slug)),
  );
  r.get(
    '/api/businesses/:slug/stays',
    requireAuth(ctx),
    endpoint({ query: s.staysQuery }, ({ req, query }) => h.listStays(ctx, desk(req), query.status)),
  );
  r.post(
    '/api/businesses/:slug/stays',
    requireAuth(ctx),
    endpoint({ status: 201 }, ({ req }) => {
      const access = desk(req);
      return h.createStay(ctx, access, parseOr400(s.newStay, req.body));
    }),
  );
  r.get(
    '/api/businesses/:slug/stays/:id/folio',
    requireAuth(ctx),
    endpoint({}, ({ req }) => h.folio(ctx, desk(req), stayId(req))),
  );
  r.post(
    '/api/businesses/:slug/stays/:id/folio',
    requireAuth(ctx),
    endpoint({}, ({ req }) => {
      const access = desk(req);
      return h.closeFolio(ctx, access, stayId(req), parseOr400(s.closeFolio, req.body).paymentMethod);
    }),
  );
  r.post(
    '/api/businesses/:slug/stays/:id/charges',
    requireAuth(ctx),
    endpoint({ status: 201 }, ({ req }) => {
      const access = desk(req);
      return h.chargeStay(ctx, access, stayId(req), parseOr400(s.chargeBody, req.body));
    }),
  );
  return r;
}
