import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import type { Db } from '../../core/db.js';
import { HttpError, badRequest, conflict, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import { checkWindows } from '../../core/limits.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import * as q from './queries.js';
import { MSG, campaignProblem, codeKey, couponRefusal, discountKurus, normaliseCode, type BasketLine } from './rules.js';
import type { couponCheckBody, createBody, editBody, idQuery } from './schema.js';

export const list = (ctx: AppContext, a: BusinessAccess) => ({ campaigns: q.listCampaigns(ctx.db, a.business.id) });

/** Campaigns hold for the whole business, so a branch manager reads them but does not change them. */
function mayChange(a: BusinessAccess) {
  if (a.branchId) throw forbidden(MSG.ownersOnly);
}

type Fields = z.infer<typeof editBody>;

/** The record a write leaves, checked by the form's rules; a code is kept only for the "code" kind, in capitals. */
function checked(ctx: AppContext, businessId: string, base: q.CampaignWrite, input: Fields, exceptId: string | null): q.CampaignWrite {
  const next: q.CampaignWrite = {
    branchId: input.branchId !== undefined ? (input.branchId ?? null) : base.branchId,
    name: (input.name ?? base.name).trim(),
    description: (input.description ?? base.description).trim(),
    discountType: input.discountType ?? base.discountType,
    discountValue: input.discountValue ?? base.discountValue,
    minOrderAmount: input.minOrderAmount ?? base.minOrderAmount,
    startDate: input.startDate ?? base.startDate,
    endDate: input.endDate ?? base.endDate,
    appliesTo: input.appliesTo ?? base.appliesTo,
    maxUsageCount: input.maxUsageCount !== undefined ? (input.maxUsageCount ?? null) : base.maxUsageCount,
    isActive: input.isActive ?? base.isActive,
    couponType: input.couponType ?? base.couponType,
    couponCode: null,
  };
  const code = input.couponCode !== undefined ? input.couponCode : base.couponCode;
  next.couponCode = next.couponType === 'code' && code ? normaliseCode(code) : null;
  const problem = campaignProblem(next);
  if (problem) throw badRequest(problem);
  if (next.branchId && !listBranches(ctx.db, businessId).some((b) => b.id === next.branchId)) {
    throw badRequest('Şube bu işletmeye ait değil');
  }
  if (next.couponCode && q.codeTaken(ctx.db, businessId, codeKey(next.couponCode), exceptId)) throw conflict(MSG.codeTaken);
  return next;
}

const BLANK: q.CampaignWrite = {
  branchId: null,
  name: '',
  description: '',
  discountType: 'percentage',
  discountValue: 0,
  minOrderAmount: 0,
  startDate: '',
  endDate: '',
  appliesTo: 'all',
  maxUsageCount: null,
  isActive: true,
  couponType: 'none',
  couponCode: null,
};

export function create(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof createBody>) {
  mayChange(a);
  const record = checked(ctx, a.business.id, BLANK, body, null);
  const id = newId();
  q.insertCampaign(ctx.db, id, a.business.id, record, ctx.clock.now().toISOString());
  return { campaign: q.findCampaign(ctx.db, id) };
}

/** The campaign a request names by id alone, after checking the caller's right to its business. */
function ownCampaign(ctx: AppContext, user: UserRow, query: z.infer<typeof idQuery>) {
  const campaign = q.findCampaign(ctx.db, query.id);
  if (!campaign || (query.businessId && query.businessId !== campaign.businessId)) throw notFound(MSG.notFound);
  const access = resolveAccess(ctx.db, user, campaign.businessId);
  if (!access) throw notFound(MSG.notFound);
  mayChange(access);
  return campaign;
}

export function edit(ctx: AppContext, user: UserRow, query: z.infer<typeof idQuery>, body: Fields) {
  const campaign = ownCampaign(ctx, user, query);
  if (body.businessId && body.businessId !== campaign.businessId) throw notFound(MSG.notFound);
  const base: q.CampaignWrite = { ...campaign, couponCode: campaign.couponCode ?? null };
  const record = checked(ctx, campaign.businessId, base, body, campaign.campaignId);
  q.updateCampaign(ctx.db, campaign.campaignId, record, ctx.clock.now().toISOString());
  return { campaign: q.findCampaign(ctx.db, campaign.campaignId) };
}

export function remove(ctx: AppContext, user: UserRow, query: z.infer<typeof idQuery>) {
  const campaign = ownCampaign(ctx, user, query);
  q.deleteCampaign(ctx.db, campaign.campaignId);
  return { ok: true };
}

// ---- coupons -----------------------------------------------------------------------------------------

const toCoupon = (c: q.Campaign) => ({
  campaignId: c.campaignId,
  name: c.name,
  discountType: c.discountType,
  discountValue: c.discountValue,
  minOrderAmount: c.minOrderAmount,
  appliesTo: c.appliesTo,
  couponType: c.couponType,
  branchId: c.branchId,
  ...(c.couponCode ? { couponCode: c.couponCode } : {}),
});

function activeBusiness(db: Db, businessId: string) {
  const business = findBusiness(db, businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  return business;
}

/** Whether the caller runs the business (staff ring up walk-in sales: the one-use-per-customer rule is not theirs). */
const isStaff = (db: Db, user: UserRow, businessId: string) => !!resolveAccess(db, user, businessId);

/** The coupons a customer may pick: running campaigns that are listed or apply by themselves. */
export function coupons(ctx: AppContext, user: UserRow, businessId: string, branchId?: string) {
  activeBusiness(ctx.db, businessId);
  const now = ctx.clock.now();
  const staff = isStaff(ctx.db, user, businessId);
  const list = q
    .listedCoupons(ctx.db, businessId)
    .filter((c) => branchId === undefined || atItsBranch(c, branchId))
    .filter((c) => couponRefusal(c, now, !staff && q.usedBy(ctx.db, c.campaignId, user.id)) === null);
  return { coupons: list.map(toCoupon) };
}

export const COUPON_TRIES = 'Çok fazla geçersiz kupon kodu denendi. Lütfen biraz sonra tekrar deneyin.';

/**
 * Runs a step that checks a typed code, counting wrong codes per account and per address as failed sign-ins
 * are counted, so that codes cannot be guessed by trying them all.
 */
export function guardCouponTries<T>(ctx: AppContext, userId: string, address: string, step: () => T): T {
  const { couponByAccount, couponByAddress } = ctx.limits;
  checkWindows(COUPON_TRIES, [couponByAccount, userId], [couponByAddress, address]);
  try {
    return step();
  } catch (err) {
    if (err instanceof HttpError && err.message === MSG.invalidCoupon) {
      couponByAccount.record(userId);
      couponByAddress.record(address);
    }
    throw err;
  }
}

/** A branch-only campaign is given at its branch alone. */
const atItsBranch = (c: q.Campaign, branchId: string | null | undefined) => !c.branchId || c.branchId === branchId;

/** A typed code: the code campaign it names, when it may be used now (and, when a branch is named, there). */
export function checkCode(ctx: AppContext, user: UserRow, body: z.infer<typeof couponCheckBody>, address: string) {
  return guardCouponTries(ctx, user.id, address, () => checkCodeNow(ctx, user, body));
}

function checkCodeNow(ctx: AppContext, user: UserRow, body: z.infer<typeof couponCheckBody>) {
  activeBusiness(ctx.db, body.businessId);
  const key = codeKey(body.code);
  const campaign = key ? q.findByCode(ctx.db, body.businessId, key) : undefined;
  if (!campaign) throw notFound(MSG.invalidCoupon);
  if (body.branchId !== undefined && !atItsBranch(campaign, body.branchId)) throw conflict(MSG.otherBranch);
  const staff = isStaff(ctx.db, user, body.businessId);
  const refusal = couponRefusal(campaign, ctx.clock.now(), !staff && q.usedBy(ctx.db, campaign.campaignId, user.id));
  if (refusal) throw conflict(refusal);
  return { coupon: toCoupon(campaign) };
}

export interface Redemption {
  campaign: q.Campaign;
  discountKurus: number;
}

/**
 * The discount a campaign gives a basket, checked as at the counter or the shop: the named campaign of this
 * business, its code when it has one, its dates, switch and limit, and the customer's own earlier use. Call it
 * inside the order's transaction and `recordUse` after the order is written.
 */
export function redeem(
  db: Db,
  now: Date,
  c: {
    businessId: string;
    branchId: string | null;
    campaignId: string;
    couponCode?: string;
    customerUserId: string | null;
    lines: BasketLine[];
  },
): Redemption {
  const campaign = q.findCampaign(db, c.campaignId);
  if (!campaign || campaign.businessId !== c.businessId) throw badRequest(MSG.invalidCoupon);
  if (campaign.couponType === 'code' && codeKey(c.couponCode ?? '') !== codeKey(campaign.couponCode ?? ''))
    throw badRequest(MSG.invalidCoupon);
  if (!atItsBranch(campaign, c.branchId)) throw conflict(MSG.otherBranch);
  const refusal = couponRefusal(campaign, now, !!c.customerUserId && q.usedBy(db, campaign.campaignId, c.customerUserId));
  if (refusal) throw conflict(refusal);
  return { campaign, discountKurus: discountKurus(campaign, c.lines) };
}

/** Counts a discount given: one use of the campaign (refused when its limit was reached meanwhile). */
export function recordUse(db: Db, r: Redemption, orderId: string, userId: string | null, now: string) {
  if (r.discountKurus <= 0) return;
  if (!q.countUse(db, r.campaign.campaignId, now)) throw new HttpError(409, MSG.exhausted);
  q.insertUse(db, { campaignId: r.campaign.campaignId, orderId, userId, usedAt: now });
}
