import { BEYOND_HORIZON, beyondHorizon } from '../../core/calendar.js';
import { checkOpenAppointments } from '../../core/open-requests.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { parseJson } from '../../core/db.js';
import { businessDay, businessTime } from '../../core/day.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, type BusinessAccess } from '../businesses/queries.js';
import { customerFor } from '../customers/handlers.js';
import { notify } from '../notifications/handlers.js';
import { bookableStaff } from '../staff/queries.js';
import * as q from './queries.js';
import {
  DAY_MINUTES,
  DEFAULT_DURATION,
  blockedSpan,
  blocks,
  canMove,
  overlaps,
  pickStaff,
  spanOf,
  withinHours,
  type DayHours,
} from './rules.js';
import type { blockBody, bookBody, createBody, statusBody } from './schema.js';

export const SLOT_TAKEN = 'Bu saat dolu; başka bir saat seçin';
export const OUTSIDE_HOURS = 'Bu saat çalışma saatleri dışında';
export const SLOT_BLOCKED = 'Bu saat randevuya kapatılmış';
export const NOBODY_BOOKABLE = 'Şu anda randevu alan çalışan yok';
export const OVERLAPS = 'Bu saatte başka bir randevu var';

export const listDay = (ctx: AppContext, a: BusinessAccess, date?: string) => ({
  appointments: q.listDay(ctx.db, a.business.id, a.branchId, date ?? businessDay(ctx.clock.now())),
});

/** A branch manager works only on their branch's appointments. */
function ownAppointment(ctx: AppContext, a: BusinessAccess, id: string) {
  const found = q.findAppointment(ctx.db, a.business.id, id);
  if (!found || (a.branchId && found.branchId !== a.branchId)) throw notFound('Randevu bulunamadı');
  return found;
}

function announce(ctx: AppContext, event: 'new-appointment' | 'appointment-update', appointment: ReturnType<typeof ownAppointment>) {
  ctx.events.toBusiness(appointment.businessId, appointment.branchId ?? null, event, { businessId: appointment.businessId, appointment });
}

export function setStatus(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof statusBody>) {
  const before = ownAppointment(ctx, a, body.appointmentId);
  if (!canMove(before.status, body.status)) throw conflict('Randevu bu duruma geçirilemez');
  q.setStatus(ctx.db, a.business.id, body.appointmentId, body.status, ctx.clock.now().toISOString());
  const appointment = q.findAppointment(ctx.db, a.business.id, body.appointmentId)!;
  announce(ctx, 'appointment-update', appointment);
  return { appointment };
}

interface Placement {
  businessId: string;
  branchId: string | null;
  serviceName: string;
  date: string;
  time: string;
  note?: string;
  staffId?: string;
  /** The customer record to link, made only once the slot is taken (a refused booking writes nothing). */
  customer: (() => string) | null;
  customerName: string;
  phone: string | null;
  status: string;
  /**
   * The business entering a booking it took itself: the hours, its own blocks and a full slot are told back as
   * warnings instead of refusing it (blocks keep customers out; the operator decided on the telephone).
   */
  operator: boolean;
}

/**
 * Checks a slot and books it in one write transaction, taken before the first read (BEGIN IMMEDIATE), so two
 * bookings of one slot, from this process or another on the same file, can never both see it free.
 */
function place(ctx: AppContext, p: Placement) {
  const { db } = ctx;
  const id = newId();
  const warnings: string[] = [];
  // A customer is refused; the operator is told and the booking stands.
  const object = (message: string) => {
    if (!p.operator) throw conflict(message);
    if (!warnings.includes(message)) warnings.push(message);
  };
  db.transaction(() => {
    const service = q.findServiceByName(db, p.businessId, p.serviceName);
    const duration = service?.duration ?? DEFAULT_DURATION;
    const span = spanOf(p.time, duration);
    if (span.end > DAY_MINUTES) throw conflict('Randevu aynı gün içinde bitmeli');
    const hours = parseJson<unknown>(q.hoursFor(db, p.businessId, p.branchId), null);
    if (Array.isArray(hours) && !withinHours(hours as DayHours[], p.date, span)) object(OUTSIDE_HOURS);
    if (q.listBlocked(db, p.businessId, p.branchId, p.date).some((b) => blocks(b, span))) object(SLOT_BLOCKED);
    // A member is busy wherever they work; an unassigned booking holds a place at its own branch only.
    const overlapping = q.holdingOnDay(db, p.businessId, p.date).filter((x) => overlaps(spanOf(x.time, x.duration), span));
    const holding = overlapping.filter((x) => x.branchId === p.branchId);
    const staff = bookableStaff(db, p.businessId, p.branchId);
    let staffId: string | null = null;
    if (p.staffId !== undefined && !staff.ids.includes(p.staffId)) throw conflict('Bu çalışan şu anda randevu almıyor');
    if (staff.working && staff.ids.length === 0) {
      // Everyone is switched off for booking: that is the reason, not a full slot.
      object(NOBODY_BOOKABLE);
    } else if (staff.working) {
      const busy = new Set(overlapping.map((x) => x.staffId));
      staffId = pickStaff(
        staff.ids.filter((s) => !busy.has(s)),
        holding.filter((x) => x.staffId === null).length,
        p.staffId,
      );
      if (!staffId) {
        object(p.operator ? OVERLAPS : SLOT_TAKEN);
        // The operator's booking keeps the member they named, busy or not.
        staffId = p.staffId ?? null;
      }
    } else if (holding.length > 0) {
      object(p.operator ? OVERLAPS : SLOT_TAKEN);
    }
    const { customer, operator: _operator, ...rest } = p;
    q.insertAppointment(db, {
      ...rest,
      customerId: customer ? customer() : null,
      id,
      staffId,
      duration,
      servicePrice: service?.price ?? null,
      note: p.note || null,
      createdAt: ctx.clock.now().toISOString(),
    });
  }).immediate();
  const appointment = q.findAppointment(db, p.businessId, id)!;
  announce(ctx, 'new-appointment', appointment);
  return { appointment, warnings };
}

/**
 * The branch a business-side write lands on: a branch manager's own; else the branch the page chose (it must be
 * the business's); else the first branch.
 */
function chosenBranch(ctx: AppContext, a: BusinessAccess, branchId: string | undefined): string | null {
  if (a.branchId) {
    if (branchId !== undefined && branchId !== a.branchId) throw notFound('Şube bulunamadı');
    return a.branchId;
  }
  const branches = listBranches(ctx.db, a.business.id);
  if (branchId === undefined) return branches[0]?.id ?? null;
  if (!branches.some((b) => b.id === branchId)) throw badRequest('Şube bu işletmeye ait değil');
  return branchId;
}

/** A booking taken by the business itself (telephone, walk-in): confirmed at once unless it says otherwise. */
export function create(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof createBody>) {
  return place(ctx, {
    operator: true,
    businessId: a.business.id,
    branchId: chosenBranch(ctx, a, body.branchId),
    serviceName: body.serviceName,
    date: body.date,
    time: body.time,
    note: body.note,
    staffId: body.staffId,
    customer: null,
    customerName: body.customerName,
    phone: body.phone || null,
    status: body.status,
  });
}

export function book(ctx: AppContext, user: UserRow, body: z.infer<typeof bookBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  const branches = listBranches(ctx.db, business.id);
  if (body.branchId !== undefined && !branches.some((b) => b.id === body.branchId)) throw badRequest('Şube bu işletmeye ait değil');
  const now = ctx.clock.now();
  const today = businessDay(now);
  if (body.date < today || (body.date === today && body.time < businessTime(now))) throw badRequest('Geçmiş bir saate randevu alınamaz');
  if (beyondHorizon(body.date, today)) throw badRequest(BEYOND_HORIZON);
  checkOpenAppointments(ctx.db, business.id, user.id, today);
  const { appointment } = place(ctx, {
    operator: false,
    businessId: business.id,
    branchId: body.branchId ?? branches[0]?.id ?? null,
    serviceName: body.serviceName,
    date: body.date,
    time: body.time,
    note: body.note,
    staffId: body.staffId,
    customer: () => customerFor(ctx.db, business.id, user, newId(), now.toISOString()),
    customerName: user.name,
    phone: user.phone,
    status: 'pending',
  });
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'appointment',
    title: 'Yeni randevu',
    body: `${appointment.customerName} · ${appointment.serviceName} · ${appointment.date} ${appointment.time}`,
  });
  return { appointment };
}

/** The customer calls off their own booking while it is still pending or confirmed. */
export function cancelOwn(ctx: AppContext, user: UserRow, id: string) {
  const before = q.findForCustomer(ctx.db, user.id, id);
  if (!before) throw notFound('Randevu bulunamadı');
  if (!canMove(before.status, 'cancelled')) throw conflict('Randevu bu duruma geçirilemez');
  q.setStatus(ctx.db, before.businessId, id, 'cancelled', ctx.clock.now().toISOString());
  const appointment = q.findAppointment(ctx.db, before.businessId, id)!;
  announce(ctx, 'appointment-update', appointment);
  const business = findBusiness(ctx.db, before.businessId)!;
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'appointment',
    title: 'Randevu iptal edildi',
    body: `${appointment.customerName} · ${appointment.serviceName} · ${appointment.date} ${appointment.time}`,
  });
  return { appointment };
}

/**
 * A branch manager also sees the periods blocked at every branch (they close their branch too), marked as not
 * theirs to remove.
 */
export const listBlocked = (ctx: AppContext, a: BusinessAccess, date: string) => ({
  blockedTimes: q
    .listBlocked(ctx.db, a.business.id, a.branchId, date)
    .map((b) => ({ ...b, canRemove: !a.branchId || b.branchId === a.branchId })),
});

/**
 * A branch manager blocks their own branch; the business's full-access staff block the branch the page chose,
 * or every branch when it names none.
 */
export function block(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof blockBody>) {
  const startTime = body.allDay ? null : (body.startTime ?? null);
  const endTime = body.allDay ? null : (body.endTime ?? null);
  if (!body.allDay) {
    if (!startTime) throw badRequest('Başlangıç saatini seçin');
    if (!endTime) throw badRequest('Bitiş saatini seçin');
    const span = blockedSpan(startTime, endTime);
    if (span.start >= span.end) throw badRequest('Bitiş saati başlangıçtan sonra olmalı');
  }
  const id = newId();
  q.insertBlocked(ctx.db, {
    id,
    businessId: a.business.id,
    branchId: a.branchId ?? (body.branchId !== undefined ? chosenBranch(ctx, a, body.branchId) : null),
    date: body.date,
    allDay: body.allDay,
    startTime,
    endTime,
    createdAt: ctx.clock.now().toISOString(),
  });
  return { blockedTime: q.findBlocked(ctx.db, a.business.id, id)! };
}

export function unblock(ctx: AppContext, a: BusinessAccess, id: string) {
  const found = q.findBlocked(ctx.db, a.business.id, id);
  if (!found || (a.branchId && found.branchId !== a.branchId)) throw notFound('Engellenen zaman bulunamadı');
  q.deleteBlocked(ctx.db, a.business.id, id);
  return { ok: true };
}
