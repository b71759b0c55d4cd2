import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import type { UserRow } from '../auth/queries.js';
import { findUserByEmail } from '../auth/queries.js';
import { branchOf, requireWholeBusiness } from '../businesses/handlers.js';
import { insertMember, resolveAccess, toBusiness, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';
import type * as s from './schema.js';

const managerOut = (m: q.ManagerRow) => ({
  branchId: m.branch_id,
  userId: m.user_id,
  name: m.name,
  email: m.email,
  phone: m.phone ?? undefined,
  role: m.manager_role,
  branchName: m.branch_name,
});

/** The business's branches as the caller sees them (a branch manager: their own). */
export const listBranches = (ctx: AppContext, user: UserRow, a: BusinessAccess) => ({
  branches: toBusiness(ctx.db, resolveAccess(ctx.db, user, a.business.id)!).branches,
});

/** A branch manager is told only about their own branch's managers. */
export const listManagers = (ctx: AppContext, a: BusinessAccess) => ({
  managers: q
    .listManagers(ctx.db, a.business.id)
    .filter((m) => !a.branchId || m.branch_id === a.branchId)
    .map(managerOut),
});

/** Gives an existing account the right to run one branch; an account runs at most one branch per business. */
export function addManager(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.managerAdd>) {
  requireWholeBusiness(a);
  const branch = branchOf(ctx, a, body.branchId);
  const user = findUserByEmail(ctx.db, body.email);
  if (!user || user.is_active !== 1) throw notFound('Bu e-posta ile kayıtlı kullanıcı bulunamadı');
  if (user.id === a.business.owner_id) throw conflict('İşletme sahibi zaten tüm şubelere erişebilir');
  if (user.role === 'admin') throw badRequest('Platform yöneticisi şube yetkilisi yapılamaz');
  ctx.db.transaction(() => {
    const member = resolveAccess(ctx.db, user, a.business.id);
    if (member) throw conflict('Bu kullanıcı zaten bu işletmede yetkili');
    insertMember(ctx.db, { businessId: a.business.id, userId: user.id, role: 'branchAdmin', branchId: branch.id });
    q.setManagerRole(ctx.db, a.business.id, user.id, body.role);
    q.grantManagerRole(ctx.db, user);
  })();
  const added = q.listManagers(ctx.db, a.business.id).find((m) => m.user_id === user.id)!;
  return { manager: managerOut(added) };
}

/** Takes the branch from the manager and ends their open connections at once. */
export function removeManager(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.managerRemove>) {
  requireWholeBusiness(a);
  const branch = branchOf(ctx, a, body.branchId);
  const removed = ctx.db.transaction(() => {
    const n = q.deleteManager(ctx.db, a.business.id, branch.id, body.userId);
    if (n > 0) q.revokeManagerRole(ctx.db, body.userId);
    return n;
  })();
  if (removed === 0) throw notFound('Yetkili bulunamadı');
  ctx.events.disconnectUser(body.userId);
  return { success: true };
}

/**
 * Deletes a branch other than the head office. Its own catalog items, shared-catalog ties, blocked times
 * and managers go with it (their connections are closed); its own staff, packages and campaigns are stopped, so
 * none of them becomes the whole business's; orders, appointments and chats keep their history without a branch.
 */
export function deleteBranch(ctx: AppContext, user: UserRow, a: BusinessAccess, body: z.infer<typeof s.branchDelete>) {
  requireWholeBusiness(a);
  const branch = branchOf(ctx, a, body.id);
  if (branch.is_main === 1) throw conflict('Merkez şube silinemez');
  const managers = q.managerUserIds(ctx.db, branch.id);
  ctx.db.transaction(() => {
    q.retireBranchRecords(ctx.db, branch.id);
    q.deleteBranchRow(ctx.db, branch.id);
    for (const m of managers) q.revokeManagerRole(ctx.db, m);
  })();
  for (const m of managers) ctx.events.disconnectUser(m);
  return { branches: toBusiness(ctx.db, resolveAccess(ctx.db, user, a.business.id)!).branches };
}
