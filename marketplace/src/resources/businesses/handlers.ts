import type { AppContext } from '../../core/context.js';
import type { UserRow } from '../auth/queries.js';
import { catalogFields } from '../catalog/handlers.js';
import { listBusinessesFor, toBusiness, type BusinessAccess } from './queries.js';

/** The caller's businesses; a business named in the query comes first and carries its catalog. */
export function listBusinesses(ctx: AppContext, user: UserRow, named?: BusinessAccess) {
  const all = listBusinessesFor(ctx.db, user).map((a) => toBusiness(ctx.db, a));
  if (!named) return { businesses: all };
  const first = { ...toBusiness(ctx.db, named), ...catalogFields(ctx.db, named) };
  return { businesses: [first, ...all.filter((b) => b.id !== named.business.id)] };
}
