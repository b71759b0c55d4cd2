import type { AppContext } from '../../core/context.js';
import type { BusinessAccess } from '../businesses/queries.js';
import { findSubscription } from './queries.js';

/** `subscription` is null for a business that never subscribed. */
export const getSubscription = (ctx: AppContext, access: BusinessAccess) => ({
  subscription: findSubscription(ctx.db, access.business.id),
});
