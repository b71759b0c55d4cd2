import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint } from '../../core/http.js';
import { listCategories } from './queries.js';

/** The category tree is public: the marketplace's own site lists it too. */
export function categoryRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/categories',
    endpoint({}, () => ({ categories: listCategories(ctx.db) })),
  );
  return r;
}
