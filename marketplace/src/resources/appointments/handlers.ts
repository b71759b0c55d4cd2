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
import { DEFAULT_DURATION, blocks, canMove, overlaps, pickStaff, spanOf, withinHours, type DayHours } from './rules.js';
import type { blockBody, bookBody, createBody, statusBody } from './schema.js';

export const SLOT_TAKEN = 'Bu saat dolu; başka bir saat seçin';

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
}

/**
 * Checks a slot and books it in one write transaction, taken before the first read (BEGIN IMMEDIATE), so two
 * bookings of one slot, from this process or another on the same file, can never both see it free.
 */
function place(ctx: AppContext, p: Placement) {
  const { db } = ctx;
  const id = newId();
  db.transaction(() => {
    const service = q.findServiceByName(db, p.businessId, p.serviceName);
    const duration = service?.duration ?? DEFAULT_DURATION;
    const span = spanOf(p.time, duration);
    if (span.end > 24 * 60) throw conflict('Randevu aynı gün içinde bitmeli');
    const hours = parseJson<unknown>(q.hoursFor(db, p.businessId, p.branchId), null);
    if (Array.isArray(hours) && !withinHours(hours as DayHours[], p.date, span)) throw conflict('Bu saat çalışma saatleri dışında');
    if (q.listBlocked(db, p.businessId, p.branchId, p.date).some((b) => blocks(b, span))) throw conflict('Bu saat randevuya kapatılmış');
    // A member is busy wherever they work; an unassigned booking holds a place at its own branch only.
    const overlapping = q.holdingOnDay(db, p.businessId, p.date).filter((x) => overlaps(spanOf(x.time, x.duration), span));
    const holding = overlapping.filter((x) => x.branchId === p.branchId);
    const staff = bookableStaff(db, p.businessId, p.branchId);
    let staffId: string | null = null;
    if (staff.working) {
      if (p.staffId !== undefined && !staff.ids.includes(p.staffId)) throw conflict('Bu çalışan şu anda randevu almıyor');
      const busy = new Set(overlapping.map((x) => x.staffId));
      staffId = pickStaff(
        staff.ids.filter((s) => !busy.has(s)),
        holding.filter((x) => x.staffId === null).length,
        p.staffId,
      );
      if (!staffId) throw conflict(SLOT_TAKEN);
    } else {
      if (p.staffId !== undefined) throw conflict('Bu çalışan şu anda randevu almıyor');
      if (holding.length > 0) throw conflict(SLOT_TAKEN);
    }
    const { customer, ...rest } = p;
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
  return appointment;
}

/** A booking taken by the business itself (telephone, walk-in): confirmed at once unless it says otherwise. */
export function create(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof createBody>) {
  const appointment = place(ctx, {
    businessId: a.business.id,
    branchId: a.branchId ?? listBranches(ctx.db, a.business.id)[0]?.id ?? null,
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
  return { appointment };
}

export function book(ctx: AppContext, user: UserRow, body: z.infer<typeof bookBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  const branches = listBranches(ctx.db, business.id);
  if (body.branchId !== undefined && !branches.some((b) => b.id === body.branchId)) throw badRequest('Şube bu işletmeye ait değil');
  const now = ctx.clock.now();
  const today = businessDay(now);
  if (body.date < today || (body.date === today && body.time < businessTime(now))) throw badRequest('Geçmiş bir saate randevu alınamaz');
  const appointment = place(ctx, {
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

export const listBlocked = (ctx: AppContext, a: BusinessAccess, date: string) => ({
  blockedTimes: q.listBlocked(ctx.db, a.business.id, a.branchId, date),
});

/** A branch manager blocks their own branch; the business's full-access staff block every branch. */
export function block(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof blockBody>) {
  const startTime = body.allDay ? null : (body.startTime ?? null);
  const endTime = body.allDay ? null : (body.endTime ?? null);
  if (!body.allDay) {
    if (!startTime) throw badRequest('Eksik veya geçersiz alan: startTime');
    if (!endTime) throw badRequest('Eksik veya geçersiz alan: endTime');
    if (startTime >= endTime) throw badRequest('Bitiş saati başlangıçtan sonra olmalı');
  }
  const id = newId();
  q.insertBlocked(ctx.db, {
    id,
    businessId: a.business.id,
    branchId: a.branchId,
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
