import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { businessDay } from '../../core/day.js';
import { notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, type BusinessAccess } from '../businesses/queries.js';
import { customerFor } from '../customers/queries.js';
import { notify } from '../notifications/handlers.js';
import * as q from './queries.js';
import type { bookBody, statusBody } from './schema.js';

export const listDay = (ctx: AppContext, a: BusinessAccess, date?: string) => ({
  appointments: q.listDay(ctx.db, a.business.id, a.branchId, date ?? businessDay(ctx.clock.now())),
});

export function setStatus(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof statusBody>) {
  const found = q.findAppointment(ctx.db, a.business.id, body.appointmentId);
  if (!found || (a.branchId && found.branchId !== a.branchId)) throw notFound('Randevu bulunamadı');
  q.setStatus(ctx.db, a.business.id, body.appointmentId, body.status, ctx.clock.now().toISOString());
  const appointment = q.findAppointment(ctx.db, a.business.id, body.appointmentId)!;
  ctx.events.toBusiness(a.business.id, appointment.branchId ?? null, 'appointment-update', { businessId: a.business.id, appointment });
  return { appointment };
}

export function book(ctx: AppContext, user: UserRow, body: z.infer<typeof bookBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  const now = ctx.clock.now().toISOString();
  const id = newId();
  ctx.db.transaction(() => {
    q.insertAppointment(ctx.db, {
      id,
      businessId: business.id,
      branchId: listBranches(ctx.db, business.id)[0]?.id ?? null,
      customerId: customerFor(ctx.db, business.id, user, newId(), now),
      customerName: user.name,
      phone: user.phone,
      serviceName: body.serviceName,
      date: body.date,
      time: body.time,
      status: 'pending',
      note: body.note || null,
      createdAt: now,
    });
  })();
  const appointment = q.findAppointment(ctx.db, business.id, id)!;
  ctx.events.toBusiness(business.id, appointment.branchId ?? null, 'new-appointment', { businessId: business.id, appointment });
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'appointment',
    title: 'Yeni randevu',
    body: `${appointment.customerName} · ${appointment.serviceName} · ${appointment.date} ${appointment.time}`,
  });
  return { appointment };
}
