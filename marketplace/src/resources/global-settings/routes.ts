import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function globalSettingsRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/admin/global-settings',
    requireAuth(ctx),
    endpoint({}, () => h.getGlobalSettings(ctx)),
  );
  r.put(
    '/api/admin/global-settings',
    requireAuth(ctx),
    endpoint({ body: s.updateBody }, ({ req, body }) => h.updateGlobalSettings(ctx, currentUser(req), body)),
  );
  return r;
}
