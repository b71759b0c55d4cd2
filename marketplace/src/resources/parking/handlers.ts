import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { businessDay, businessTime } from '../../core/day.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { BusinessAccess } from '../businesses/queries.js';
import { requireWholeBusiness } from '../businesses/handlers.js';
import * as q from './queries.js';
import { blockHits, reservationStatus, slotStatusAt, toClock, toMinutes, type BlockSpan } from './rules.js';
import type * as s from './schema.js';

export const TAKEN = 'Bu park alanı seçilen saatlerde dolu';
export const BLOCKED = 'Bu park alanı seçilen saatlerde bloke';

const blockSpan = (b: q.BlockRow): BlockSpan => ({
  allSlots: b.all_slots === 1,
  slotId: b.slot_id,
  span: b.start_min === null || b.end_min === null ? null : { start: b.start_min, end: b.end_min },
});

/** Spaces with their state now, the reservations (of the day when one is named) and every blocked time. */
export function load(ctx: AppContext, a: BusinessAccess, date: string | undefined) {
  requireWholeBusiness(a);
  const id = a.business.id;
  const now = ctx.clock.now();
  const today = businessDay(now);
  const minute = toMinutes(businessTime(now));
  const todays = q
    .listReservations(ctx.db, id, today)
    .filter((r) => r.status === 'active')
    .map((r) => ({ slotId: r.slot_id, span: { start: r.start_min, end: r.end_min } }));
  const todaysBlocks = q.blocksOn(ctx.db, id, today).map(blockSpan);
  return {
    parkingHourlyRate: q.hourlyRateKurus(ctx.db, id) / 100,
    parkingSlots: q
      .listSlots(ctx.db, id)
      .map((slot) => ({ ...slot, _id: slot.id, status: slotStatusAt(slot, todays, todaysBlocks, minute) })),
    reservations: q.listReservations(ctx.db, id, date).map((r) => ({
      _id: r.id,
      slotId: r.slot_id,
      slotName: r.slot_name,
      customerName: r.customer_name,
      customerPhone: r.customer_phone,
      plateNumber: r.plate_number ?? '',
      date: r.date,
      startTime: toClock(r.start_min),
      endTime: toClock(r.end_min),
      status: reservationStatus(r.status, r.date, r.end_min, today, minute),
      createdAt: r.created_at,
    })),
    blockedTimes: q.listBlocks(ctx.db, id).map((b) => ({
      _id: b.id,
      date: b.date,
      startTime: b.start_min === null ? null : toClock(b.start_min),
      endTime: b.end_min === null ? null : toClock(b.end_min),
      reason: b.reason,
      allSlots: b.all_slots === 1,
      slotId: b.slot_id,
    })),
  };
}

/** The business's whole space list and rate; occupancy is computed, so only "blocked" is kept as a space's own state. */
export function setup(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.setupBody>) {
  requireWholeBusiness(a);
  const slots = body.parkingSlots.map((x) => ({
    id: x.id,
    name: x.name,
    type: x.type,
    status: x.status === 'blocked' ? 'blocked' : 'available',
  }));
  ctx.db.transaction(() => q.replaceSlots(ctx.db, a.business.id, slots, Math.round(body.parkingHourlyRate * 100)))();
  return { parkingSlots: load(ctx, a, undefined).parkingSlots, parkingHourlyRate: body.parkingHourlyRate };
}

/** Checks the space and its day and writes the reservation in one write transaction, so racing requests leave one. */
export function reserve(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.reservationBody>) {
  requireWholeBusiness(a);
  const id = newId();
  const businessId = a.business.id;
  const span = { start: toMinutes(body.startTime), end: toMinutes(body.endTime) };
  const write = ctx.db.transaction(() => {
    const slot = q.findSlot(ctx.db, businessId, body.slotId);
    if (!slot) throw badRequest('Park alanı bulunamadı');
    if (slot.status === 'blocked' || q.blocksOn(ctx.db, businessId, body.date).some((b) => blockHits(blockSpan(b), slot.id, span)))
      throw conflict(BLOCKED);
    if (q.clashingReservation(ctx.db, businessId, slot.id, body.date, span.start, span.end)) throw conflict(TAKEN);
    q.insertReservation(ctx.db, {
      id,
      business_id: businessId,
      slot_id: slot.id,
      slot_name: slot.name,
      customer_name: body.customerName,
      customer_phone: body.customerPhone,
      plate_number: body.plateNumber.toLocaleUpperCase('tr-TR') || null,
      date: body.date,
      start_min: span.start,
      end_min: span.end,
      status: 'active',
      created_at: ctx.clock.now().toISOString(),
    });
  });
  try {
    write.immediate();
  } catch (err) {
    // The table's own rule is the last word for a write that slipped past the check.
    if (err instanceof Error && err.message.includes('parking_overlap')) throw conflict(TAKEN);
    throw err;
  }
  return { reservation: load(ctx, a, body.date).reservations.find((r) => r._id === id) };
}

export function block(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.blockBody>) {
  requireWholeBusiness(a);
  const businessId = a.business.id;
  if (!body.allSlots && !q.findSlot(ctx.db, businessId, body.slotId!)) throw badRequest('Park alanı bulunamadı');
  const id = newId();
  const start = body.startTime == null ? 0 : toMinutes(body.startTime);
  const end = body.endTime == null ? 24 * 60 : toMinutes(body.endTime);
  // Customers holding a reservation there would arrive at a closed space: they are cancelled first, on purpose.
  const stranded = q.reservationsUnder(ctx.db, businessId, body.allSlots ? null : body.slotId!, body.date, start, end);
  if (stranded > 0) throw conflict(`Bu zamanda ${stranded} aktif rezervasyon var; engellemeden önce onları iptal edin`);
  q.insertBlock(ctx.db, {
    id,
    business_id: businessId,
    date: body.date,
    start_min: body.startTime == null ? null : toMinutes(body.startTime),
    end_min: body.endTime == null ? null : toMinutes(body.endTime),
    reason: body.reason,
    all_slots: body.allSlots ? 1 : 0,
    slot_id: body.allSlots ? null : body.slotId!,
    created_at: ctx.clock.now().toISOString(),
  });
  return { blockedTime: load(ctx, a, undefined).blockedTimes.find((b) => b._id === id) };
}

export function remove(ctx: AppContext, a: BusinessAccess, query: z.infer<typeof s.removeQuery>) {
  requireWholeBusiness(a);
  const done =
    query.type === 'reservation' ? q.deleteReservation(ctx.db, a.business.id, query.id) : q.deleteBlock(ctx.db, a.business.id, query.id);
  if (!done) throw notFound(query.type === 'reservation' ? 'Rezervasyon bulunamadı' : 'Bloke zaman bulunamadı');
  return { ok: true };
}
