import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function notificationRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/user/notifications',
    requireAuth(ctx),
    endpoint({ query: s.listQuery }, ({ req, query }) => h.list(ctx, currentUser(req), query.limit)),
  );
  r.put(
    '/api/user/notifications',
    requireAuth(ctx),
    endpoint({ body: s.markBody }, ({ req, body }) => h.mark(ctx, currentUser(req), body)),
  );
  return r;
}
