import type { AppContext } from '../../core/context.js';
import { branchTables, releaseDueTables, tablesVersion } from './queries.js';

/** Tells the branch's people (and the whole business's staff) the branch's tables as they are now. */
export function announceTables(ctx: AppContext, businessId: string, branchId: string): void {
  ctx.events.toBusiness(businessId, branchId, 'table-status', {
    businessId,
    branchId,
    qrTables: branchTables(ctx.db, branchId),
    qrTablesVersion: tablesVersion(ctx.db, branchId),
  });
}

/** Frees every table whose release time has come and announces each branch that changed. */
export function releaseTables(ctx: AppContext): void {
  const touched = ctx.db.transaction(() => releaseDueTables(ctx.db, ctx.clock.now()))();
  for (const { businessId, branchId } of touched) announceTables(ctx, businessId, branchId);
}
