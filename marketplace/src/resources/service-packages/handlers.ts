import { checkOpenPackageBookings } from '../../core/open-requests.js';
import { requireCan } from '../../core/permissions.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, conflict, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, reachesBranch, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import { customerFor } from '../customers/handlers.js';
import { notify } from '../notifications/handlers.js';
import { listStaff } from '../staff/queries.js';
import * as q from './queries.js';
import { JOB_CATEGORIES, applyAction, isRemote } from './rules.js';
import type { actionBody, bookBody, packageBody } from './schema.js';

export const jobCategories = () => ({ categories: JOB_CATEGORIES });

/**
 * A branch manager also sees the packages offered at every branch (their customers book them), each marked with
 * whether the caller may change it, so the page offers no button the server would refuse.
 */
export const listPackages = (ctx: AppContext, a: BusinessAccess) => ({
  packages: q.listPackages(ctx.db, a.business.id, a.branchId).map((p) => ({ ...p, canManage: !a.branchId || p.branchId === a.branchId })),
});

/** A branch manager works only on their branch's packages (not on those offered at every branch). */
function ownPackage(ctx: AppContext, a: BusinessAccess, id: string) {
  const found = q.findPackage(ctx.db, a.business.id, id);
  if (!found || (a.branchId && found.branchId !== a.branchId)) throw notFound('Paket bulunamadı');
  return found;
}

/** Checks what the form sent against the business's own branches, staff and the known categories. */
function fieldsOf(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof packageBody>): q.PackageFields {
  const category = JOB_CATEGORIES.find((c) => c.id === body.category);
  if (!category) throw badRequest('Bilinmeyen kategori');
  let branchId = body.branchId ?? null;
  if (branchId && !listBranches(ctx.db, a.business.id).some((b) => b.id === branchId)) throw badRequest('Şube bu işletmeye ait değil');
  if (a.branchId) {
    if (branchId && branchId !== a.branchId) throw badRequest('Yalnızca kendi şubeniz için paket oluşturabilirsiniz');
    branchId = a.branchId;
  }
  const staff = new Set(listStaff(ctx.db, a.business.id, null).map((s) => s.id));
  const assigned = body.staffAssignable ? [...new Set(body.assignedStaffIds)] : [];
  if (assigned.some((s) => !staff.has(s))) throw badRequest('Çalışan bu işletmeye ait değil');
  const remote = isRemote(body.fulfillmentMode);
  const hints = remote && body.remoteInputHints ? body.remoteInputHints : null;
  return {
    branchId,
    title: body.title,
    description: body.description || null,
    fixedPrice: body.fixedPrice,
    isActive: body.isActive,
    fulfillmentMode: body.fulfillmentMode,
    category: category.id,
    categoryName: body.categoryName || category.name,
    image: body.image || null,
    deliveryDays: body.deliveryDays ?? null,
    revisionCount: body.revisionCount ?? null,
    remoteInputHints: hints && (hints.briefPlaceholder || hints.referenceLabel) ? hints : null,
    staffAssignable: body.staffAssignable,
    assignedStaffIds: assigned,
  };
}

export function createPackage(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof packageBody>) {
  const id = newId();
  q.insertPackage(ctx.db, { ...fieldsOf(ctx, a, body), id, businessId: a.business.id, createdAt: ctx.clock.now().toISOString() });
  return { package: q.findPackage(ctx.db, a.business.id, id)! };
}

export function updatePackage(ctx: AppContext, a: BusinessAccess, id: string, body: z.infer<typeof packageBody>) {
  ownPackage(ctx, a, id);
  q.updatePackage(ctx.db, a.business.id, id, fieldsOf(ctx, a, body), ctx.clock.now().toISOString());
  return { package: q.findPackage(ctx.db, a.business.id, id)! };
}

export function setActive(ctx: AppContext, a: BusinessAccess, id: string, isActive: boolean) {
  ownPackage(ctx, a, id);
  q.setPackageActive(ctx.db, a.business.id, id, isActive, ctx.clock.now().toISOString());
  return { package: q.findPackage(ctx.db, a.business.id, id)! };
}

/** Bookings keep their own copy of the package, so deleting it leaves them as they were. */
export function deletePackage(ctx: AppContext, a: BusinessAccess, id: string) {
  ownPackage(ctx, a, id);
  q.deletePackage(ctx.db, a.business.id, id);
  return { ok: true };
}

/** A branch manager is listed only the requests of their own branch: those are the ones they can answer. */
export const listBookings = (ctx: AppContext, a: BusinessAccess, status?: string) => ({
  bookings: q.listBookings(ctx.db, a.business.id, a.branchId, status ?? null).filter((b) => !a.branchId || b.branchId === a.branchId),
});

function announce(ctx: AppContext, booking: q.Booking) {
  ctx.events.toBusiness(booking.businessId, booking.branchId ?? null, 'new-business-service-booking', {
    businessId: booking.businessId,
    booking,
  });
}

/** A signed-in customer books a published package; the business hears of it at once. */
export function book(ctx: AppContext, user: UserRow, body: z.infer<typeof bookBody>) {
  const pkg = q.findPackageAnywhere(ctx.db, body.packageId);
  const business = pkg && findBusiness(ctx.db, pkg.businessId);
  if (!pkg || !pkg.isActive || !business || business.is_active !== 1) throw notFound('Paket bulunamadı');
  checkOpenPackageBookings(ctx.db, business.id, user.id);
  const now = ctx.clock.now().toISOString();
  const id = newId();
  ctx.db.transaction(() => {
    q.insertBooking(ctx.db, {
      id,
      businessId: business.id,
      branchId: pkg.branchId ?? null,
      packageId: pkg._id,
      customerId: customerFor(ctx.db, business.id, user, newId(), now),
      customerUserId: user.id,
      customerName: user.name,
      snapshot: { title: pkg.title, image: pkg.image, fixedPrice: pkg.fixedPrice, revisionCount: pkg.revisionCount },
      status: 'pending',
      fulfillmentMode: pkg.fulfillmentMode,
      city: body.city || null,
      district: body.district || null,
      brief: body.brief || null,
      createdAt: now,
    });
  })();
  const booking = q.findBooking(ctx.db, id)!;
  announce(ctx, booking);
  notify(ctx, {
    userId: business.owner_id,
    businessId: business.id,
    type: 'package',
    title: 'Yeni paket talebi',
    body: `${booking.customerName} · ${pkg.title}`,
  });
  return { booking };
}

/**
 * The business answers a booking. The route names no business, so access is checked against the booking's
 * own: a foreign or unknown booking is the same 404, so ids cannot be probed.
 */
export function act(ctx: AppContext, user: UserRow, id: string, body: z.infer<typeof actionBody>) {
  const before = q.findBooking(ctx.db, id);
  const access = before && resolveAccess(ctx.db, user, before.businessId);
  if (!before || !access || !reachesBranch(access, before.branchId ?? null)) throw notFound('Paket talebi bulunamadı');
  requireCan(access, 'daily');
  const from = { status: before.status, deliveryStatus: before.deliveryStatus ?? null };
  const next = applyAction({ ...from, fulfillmentMode: before.fulfillmentMode }, body.action);
  if ('refused' in next) throw conflict(next.refused);
  const extra =
    body.action === 'reject'
      ? { rejectReason: body.rejectReason || null }
      : body.action === 'deliver'
        ? { deliverableUrls: body.deliverableUrls, deliveryNote: body.deliveryNote || null }
        : {};
  if (!q.answerBooking(ctx.db, id, from, { ...next, ...extra }, ctx.clock.now().toISOString()))
    throw conflict('Talep bu arada değişti; listeyi yenileyin');
  return { booking: q.findBooking(ctx.db, id)! };
}

/** The provider account the business needs before remote work can be paid for; "none" until it applies. */
export const providerStatus = (a: BusinessAccess) => ({ status: a.business.iyzico_status ?? 'none' });
