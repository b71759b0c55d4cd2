import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Mounted under the vendor guard. */
export function businessRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/businesses',
    endpoint({ query: s.businessesQuery }, ({ req }) => h.listBusinesses(ctx, currentUser(req), req.access)),
  );
  return r;
}
