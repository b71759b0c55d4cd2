import type { AppContext } from '../../core/context.js';
import { businessDay } from '../../core/day.js';
import { conflict, forbidden, notFound } from '../../core/errors.js';
import { reachesBranch, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';

export const list = (ctx: AppContext, a: BusinessAccess) => ({ staff: q.listStaff(ctx.db, a.business.id, a.branchId) });

/** A branch manager reaches their branch's members and those of the whole business. */
function ownMember(ctx: AppContext, a: BusinessAccess, id: string) {
  const found = q.findStaff(ctx.db, a.business.id, id);
  if (!found || (found.branchId !== undefined && !reachesBranch(a, found.branchId))) throw notFound('Çalışan bulunamadı');
  return found;
}

/**
 * Only a member who has joined can be switched on or off for booking. A member of the whole business works at
 * every branch, so switching them is the whole business's decision.
 */
export function switchActive(ctx: AppContext, a: BusinessAccess, id: string, isActive: boolean) {
  const member = ownMember(ctx, a, id);
  if (member.branchId === undefined && a.branchId)
    throw forbidden('Tüm şubelerde çalışan bir çalışanı yalnızca işletme sahibi ve yöneticileri değiştirebilir');
  if (member.status !== 'active') throw conflict('Yalnızca aktif çalışanlar randevuya açılıp kapatılabilir');
  q.setStaffActive(ctx.db, a.business.id, id, isActive);
  return { staff: q.findStaff(ctx.db, a.business.id, id)! };
}

export function appointments(ctx: AppContext, a: BusinessAccess, id: string, period: q.StaffPeriod, limit: number) {
  ownMember(ctx, a, id);
  // A branch manager sees the member's bookings at their own branch only.
  return { appointments: q.memberAppointments(ctx.db, a.business.id, a.branchId, id, period, businessDay(ctx.clock.now()), limit) };
}
