import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { parseJson } from '../../core/db.js';
import { badRequest, conflict, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusinessBySlug, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import { findOrder, insertOrder, nextOrderNumber } from '../orders/queries.js';
import { requireWholeBusiness } from '../businesses/handlers.js';
import * as q from './queries.js';
import type * as s from './schema.js';

export const OCCUPIED = 'Bu odada zaten aktif konaklama var.';

/** Folio money travels as lira but is summed in kuruş, so a balance never drifts. */
const lira = (kurus: number) => kurus / 100;
const kurus = (tl: number) => Math.round(tl * 100);

/** The public record of a hotel: its name and the rooms its board draws (no prices of the desk's own). */
export function publicBusiness(ctx: AppContext, slug: string) {
  const b = findBusinessBySlug(ctx.db, slug);
  if (!b || b.is_active !== 1) throw notFound('İşletme bulunamadı');
  const rooms = q.listRooms(ctx.db, b.id).map((r) => ({
    id: r.id,
    name: r.name,
    status: r.status,
    type: r.type,
    capacity: r.capacity,
    pricePerUnit: r.pricePerUnit,
    image: r.image,
    amenities: r.amenities,
  }));
  return {
    business: { _id: b.id, id: b.id, name: b.name, slug: b.slug, businessType: b.business_type, businessTypeConfig: { rooms } },
  };
}

/** Stays are the desk's records: the caller must run the whole hotel (unknown and foreign hotels look alike). */
export function deskAccess(ctx: AppContext, user: UserRow, slug: string): BusinessAccess {
  const b = findBusinessBySlug(ctx.db, slug);
  const access = b ? resolveAccess(ctx.db, user, b.id) : null;
  if (!access) throw forbidden();
  requireWholeBusiness(access);
  return access;
}

export const listStays = (ctx: AppContext, a: BusinessAccess, status: string | undefined) => ({
  stays: q.listStays(ctx.db, a.business.id, status).map(q.toStay),
});

/** Registers a guest in house; the room must exist, be open, and hold no other guest (checked and written at once). */
export function createStay(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.newStay>) {
  const id = newId();
  const businessId = a.business.id;
  const write = ctx.db.transaction(() => {
    const room = q.findRoom(ctx.db, businessId, body.roomId);
    if (!room) throw badRequest('Oda bulunamadı');
    if (room.status !== 'available') throw badRequest('Oda şu anda kullanıma kapalı');
    if (q.activeStayInRoom(ctx.db, businessId, body.roomId)) throw conflict(OCCUPIED);
    q.insertStay(ctx.db, {
      id,
      business_id: businessId,
      room_id: body.roomId,
      guest_name: body.guestName,
      guest_phone: body.guestPhone || null,
      check_in_date: body.checkInDate,
      check_out_date: body.checkOutDate,
      notes: body.notes || null,
      status: 'active',
      created_at: ctx.clock.now().toISOString(),
    });
  });
  try {
    write.immediate();
  } catch (err) {
    // The index is the last word: a guest written by another connection meanwhile is the same refusal.
    if ((err as { code?: string }).code === 'SQLITE_CONSTRAINT_UNIQUE') throw conflict(OCCUPIED);
    throw err;
  }
  return { stay: q.toStay(q.findStay(ctx.db, businessId, id)!) };
}

function ownStay(ctx: AppContext, a: BusinessAccess, id: string) {
  const stay = q.findStay(ctx.db, a.business.id, id);
  if (!stay) throw notFound('Konaklama bulunamadı');
  return stay;
}

function folioOf(ctx: AppContext, stay: q.StayRow) {
  const charges = q.stayCharges(ctx.db, stay.id);
  const payments = q.stayPayments(ctx.db, stay.id);
  const total = charges.reduce((n, c) => n + c.total_kurus, 0);
  const paid = payments.reduce((n, p) => n + p.amount_kurus, 0);
  return {
    stay: q.toStay(stay),
    folio: {
      total: lira(total),
      paid: lira(paid),
      balance: lira(total - paid),
      currency: 'TRY',
      orders: charges.map((c) => ({
        _id: c.id,
        orderNumber: c.order_number,
        totalAmount: lira(c.total_kurus),
        status: c.status,
        createdAt: c.created_at,
      })),
      payments: payments.map((p) => ({ _id: p.id, method: p.method, amount: lira(p.amount_kurus), createdAt: p.created_at })),
    },
  };
}

export const folio = (ctx: AppContext, a: BusinessAccess, id: string) => folioOf(ctx, ownStay(ctx, a, id));

/** Check-out: the open balance is paid with the given method and the stay leaves the house, in one write. */
export function closeFolio(ctx: AppContext, a: BusinessAccess, id: string, method: string) {
  const now = ctx.clock.now().toISOString();
  ctx.db
    .transaction(() => {
      const stay = ownStay(ctx, a, id);
      if (stay.status !== 'active') throw conflict('Bu konaklamanın folyosu zaten kapalı');
      const total = q.stayCharges(ctx.db, id).reduce((n, c) => n + c.total_kurus, 0);
      const paid = q.stayPayments(ctx.db, id).reduce((n, p) => n + p.amount_kurus, 0);
      if (total - paid > 0) q.insertPayment(ctx.db, { id: newId(), stay_id: id, method, amount_kurus: total - paid, created_at: now });
      q.markStayOrdersPaid(ctx.db, id, now);
      if (!q.checkOut(ctx.db, id, now)) throw conflict('Bu konaklamanın folyosu zaten kapalı');
    })
    .immediate();
  return folioOf(ctx, ownStay(ctx, a, id));
}

/** A room-service order charged to a guest in house: an order of the hotel that names the stay. */
export function chargeStay(ctx: AppContext, a: BusinessAccess, id: string, body: z.infer<typeof s.chargeBody>) {
  const now = ctx.clock.now().toISOString();
  const orderId = newId();
  let roomName = '';
  ctx.db
    .transaction(() => {
      const stay = ownStay(ctx, a, id);
      if (stay.status !== 'active') throw conflict('Yalnızca konaklayan misafirin hesabına yazılabilir');
      roomName = q.findRoom(ctx.db, a.business.id, stay.room_id)?.name ?? stay.room_id;
      insertOrder(ctx.db, {
        id: orderId,
        businessId: a.business.id,
        branchId: null,
        orderNumber: nextOrderNumber(ctx.db, a.business.id),
        customerId: null,
        customerName: stay.guest_name,
        status: 'delivered',
        items: body.items.map((i) => ({ productName: i.productName, quantity: i.quantity, unitPrice: kurus(i.unitPrice) / 100 })),
        totalKurus: body.items.reduce((n, i) => n + kurus(i.unitPrice) * i.quantity, 0),
        deliveryType: 'room_service',
        paymentMethod: 'room_charge',
        contextType: 'room',
        tableName: roomName,
        orderSource: 'app',
        createdAt: now,
      });
      q.setOrderStay(ctx.db, orderId, id);
    })
    .immediate();
  const order = findOrder(ctx.db, a.business.id, orderId)!;
  ctx.events.toBusiness(a.business.id, null, 'new-order', { businessId: a.business.id, order });
  return { order };
}

const DEFAULT_SETTINGS: q.SettingsRow = {
  deposit_amount_kurus: 0,
  deposit_percent: 0,
  check_in_time: '14:00',
  check_out_time: '11:00',
  facilities: '[]',
};

const toSettings = (r: q.SettingsRow) => ({
  reservationDepositAmount: lira(r.deposit_amount_kurus),
  reservationDepositPercent: r.deposit_percent,
  checkInTime: r.check_in_time,
  checkOutTime: r.check_out_time,
  facilities: parseJson<string[]>(r.facilities, []),
});

export const getSettings = (ctx: AppContext, a: BusinessAccess) => toSettings(q.findSettings(ctx.db, a.business.id) ?? DEFAULT_SETTINGS);

export function patchSettings(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.settingsBody>) {
  requireWholeBusiness(a);
  q.saveSettings(ctx.db, a.business.id, {
    deposit_amount_kurus: kurus(body.reservationDepositAmount),
    deposit_percent: body.reservationDepositPercent,
    check_in_time: body.checkInTime,
    check_out_time: body.checkOutTime,
    facilities: JSON.stringify([...new Set(body.facilities)]),
  });
  return getSettings(ctx, a);
}

export const getRooms = (ctx: AppContext, a: BusinessAccess) => ({ resources: q.listRooms(ctx.db, a.business.id) });

/** The whole list replaces the old one; a room sent without an id gets one, so it can be told apart from then on. */
export function putRooms(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof s.roomsBody>) {
  requireWholeBusiness(a);
  const rooms = body.resources.map((r) => ({ ...r, id: r.id || newId() }) as q.Room);
  ctx.db.transaction(() => q.replaceRooms(ctx.db, a.business.id, rooms))();
  return { resources: q.listRooms(ctx.db, a.business.id) };
}
