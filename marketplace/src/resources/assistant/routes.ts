import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function assistantRoutes(ctx: AppContext): Router {
  const r = Router();
  r.post(
    '/assistant',
    endpoint({ body: s.assistantBody }, ({ body, req }) => h.answer(ctx, requireBusiness(req), body)),
  );
  return r;
}
