import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import { reachesBranch, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';
import { matchCustomer } from './rules.js';
import type { createBody, listQuery, statusBody } from './schema.js';

function toServiceOrder(r: q.ServiceOrderRow, history: q.HistoryRow[]) {
  return {
    _id: r.id,
    id: r.id,
    orderNumber: r.order_number,
    branchId: r.branch_id,
    customerName: r.customer_name,
    customerPhone: r.customer_phone ?? '',
    ...(r.customer_email ? { customerEmail: r.customer_email } : {}),
    isGuest: r.is_guest === 1,
    serviceName: r.service_name,
    servicePrice: r.service_price,
    status: r.status,
    note: r.note ?? '',
    vendorNote: r.vendor_note ?? '',
    ...(r.estimated_completion_date ? { estimatedCompletionDate: r.estimated_completion_date } : {}),
    statusHistory: history.map((h) => ({ status: h.status, ...(h.note ? { note: h.note } : {}), updatedAt: h.updated_at })),
    createdAt: r.created_at,
    updatedAt: r.updated_at,
  };
}

function answer(ctx: AppContext, a: BusinessAccess, rows: q.ServiceOrderRow[]) {
  const history = q.historyOf(
    ctx.db,
    a.business.id,
    rows.map((r) => r.id),
  );
  return rows.map((r) => toServiceOrder(r, history.get(r.id) ?? []));
}

/** A page unless the caller asks for fewer; the list is never answered whole, so thousands of jobs stay quick. */
export const SERVICE_PAGE = 200;

const fold = (v: string | null | undefined) => (v ?? '').toLocaleLowerCase('tr');
const cursorOf = (r: q.ServiceOrderRow) => `${r.created_at}~${r.id}`;

/**
 * One page of the jobs the filter and the search match, newest first, with the counts by status of every job the
 * filter matches (not only the page's; the search does not change them), and the cursor of the next page (null at
 * the end). Only the page's jobs carry their history.
 */
export function listServiceOrders(ctx: AppContext, a: BusinessAccess, query: z.infer<typeof listQuery>) {
  const all = q.listServiceOrders(ctx.db, a.business.id, a.branchId, query.status ?? null);
  const counts: Record<string, number> = { total: all.length };
  for (const r of all) counts[r.status] = (counts[r.status] ?? 0) + 1;
  const needle = fold(query.q);
  const matching = needle ? all.filter((r) => [r.customer_name, r.order_number, r.service_name].some((v) => fold(v).includes(needle))) : all;
  let from = 0;
  if (query.cursor) {
    const at = matching.findIndex((r) => cursorOf(r) === query.cursor);
    // A job gone since (deleted or moved out of the filter) ends the old page where the next one would start.
    from = at >= 0 ? at + 1 : matching.findIndex((r) => cursorOf(r) < query.cursor!);
    if (from < 0) from = matching.length;
  }
  const page = matching.slice(from, from + (query.limit ?? SERVICE_PAGE));
  const last = page.at(-1);
  return {
    serviceOrders: answer(ctx, a, page),
    counts,
    nextCursor: last && from + page.length < matching.length ? cursorOf(last) : null,
  };
}

/** A job of another business, or of a branch the caller does not run, is not found. */
function ownOrder(ctx: AppContext, a: BusinessAccess, id: string) {
  const row = q.findServiceOrder(ctx.db, a.business.id, id);
  if (!row || !reachesBranch(a, row.branch_id)) throw notFound('Servis talebi bulunamadı');
  return row;
}

const blankToNull = (v: string | null | undefined) => (v === undefined ? undefined : v === null || v === '' ? null : v);

export function changeStatus(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof statusBody>) {
  const row = ownOrder(ctx, a, body.orderId);
  const at = ctx.clock.now().toISOString();
  ctx.db.transaction(() => {
    q.updateServiceOrder(ctx.db, row.id, {
      status: body.status,
      vendorNote: blankToNull(body.vendorNote),
      estimatedCompletionDate: blankToNull(body.estimatedCompletionDate),
      at,
    });
    // The history records every change of status and every note given with one.
    if (body.status !== row.status || body.statusNote)
      q.insertHistory(ctx.db, { id: newId(), orderId: row.id, status: body.status, note: body.statusNote || null, at });
  })();
  return { serviceOrder: answer(ctx, a, [q.findServiceOrder(ctx.db, a.business.id, row.id)!])[0] };
}

/**
 * The registered customer a desk search names: only the business's own customers. Any other marketplace account
 * stays out of reach (its name and phone are not the business's to read), so such a person is entered as a guest.
 */
function registeredCustomer(ctx: AppContext, a: BusinessAccess, search: string) {
  if (!search.trim()) throw badRequest('Kayıtlı müşteri için e-posta veya telefon girin');
  const found = matchCustomer(q.businessCustomers(ctx.db, a.business.id), search);
  if (!found) throw notFound(NOT_A_CUSTOMER);
  return found;
}

export const NOT_A_CUSTOMER = 'Bu bilgilerle kayıtlı müşteriniz yok; kişiyi misafir olarak ekleyin';

export function createServiceOrder(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof createBody>) {
  const now = ctx.clock.now().toISOString();
  const guest = body.customerType === 'guest';
  if (guest && !body.guestCustomerName) throw badRequest('Misafir müşterinin adı gerekli');
  const id = newId();
  ctx.db.transaction(() => {
    const customer = guest ? null : registeredCustomer(ctx, a, body.customerSearch ?? '');
    q.insertServiceOrder(ctx.db, {
      id,
      businessId: a.business.id,
      branchId: a.branchId,
      orderNumber: q.nextOrderNumber(ctx.db, a.business.id),
      customerId: customer?.id ?? null,
      customerName: customer ? customer.name : body.guestCustomerName!,
      customerPhone: customer ? customer.phone : body.guestCustomerPhone || null,
      customerEmail: customer ? customer.email : body.guestCustomerEmail || null,
      isGuest: guest,
      serviceName: body.serviceName,
      servicePrice: body.servicePrice,
      status: body.initialStatus,
      note: body.note || null,
      estimatedCompletionDate: body.estimatedCompletionDate || null,
      createdAt: now,
    });
    q.insertHistory(ctx.db, { id: newId(), orderId: id, status: body.initialStatus, note: null, at: now });
  })();
  return { serviceOrder: answer(ctx, a, [q.findServiceOrder(ctx.db, a.business.id, id)!])[0] };
}
