import type { AppContext } from '../../core/context.js';
import type { UserRow } from '../auth/queries.js';
import { listBusinessesFor, toBusiness } from './queries.js';

export function listBusinesses(ctx: AppContext, user: UserRow) {
  return { businesses: listBusinessesFor(ctx.db, user).map((a) => toBusiness(ctx.db, a)) };
}
