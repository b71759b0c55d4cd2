import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';
import type { AppliesTo, CouponType, DiscountType } from './rules.js';

interface CampaignRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  name: string;
  description: string;
  discount_type: DiscountType;
  discount_value: number;
  min_order_amount: number;
  start_date: string;
  end_date: string;
  applies_to: AppliesTo;
  max_usage_count: number | null;
  usage_count: number;
  is_active: number;
  coupon_type: CouponType;
  coupon_code: string | null;
  created_at: string;
  updated_at: string;
}

export const toCampaign = (r: CampaignRow) => ({
  campaignId: r.id,
  _id: r.id,
  businessId: r.business_id,
  branchId: r.branch_id,
  name: r.name,
  description: r.description,
  discountType: r.discount_type,
  discountValue: r.discount_value,
  minOrderAmount: r.min_order_amount,
  startDate: r.start_date,
  endDate: r.end_date,
  appliesTo: r.applies_to,
  maxUsageCount: r.max_usage_count,
  usageCount: r.usage_count,
  isActive: r.is_active === 1,
  couponType: r.coupon_type,
  couponCode: r.coupon_code ?? undefined,
  createdAt: r.created_at,
});
export type Campaign = ReturnType<typeof toCampaign>;

export const listCampaigns = (db: Db, businessId: string) =>
  (prep(db, 'SELECT * FROM campaigns WHERE business_id = ? ORDER BY created_at DESC, rowid DESC').all(businessId) as CampaignRow[]).map(
    toCampaign,
  );

export const findCampaign = (db: Db, id: string) => {
  const r = prep(db, 'SELECT * FROM campaigns WHERE id = ?').get(id) as CampaignRow | undefined;
  return r ? toCampaign(r) : undefined;
};

// Codes are found by their key (`codeKey`: dotted and dotless capital I alike), so "indirim", "İNDİRİM" and
// "INDIRIM" name the same campaign whatever keyboard typed them.
export const findByCode = (db: Db, businessId: string, key: string) => {
  const r = prep(db, "SELECT * FROM campaigns WHERE business_id = ? AND coupon_type = 'code' AND REPLACE(coupon_code, 'İ', 'I') = ?").get(
    businessId,
    key,
  ) as CampaignRow | undefined;
  return r ? toCampaign(r) : undefined;
};

export const codeTaken = (db: Db, businessId: string, key: string, exceptId: string | null) =>
  !!prep(db, "SELECT 1 FROM campaigns WHERE business_id = ? AND REPLACE(coupon_code, 'İ', 'I') = ? AND id IS NOT ?").get(
    businessId,
    key,
    exceptId,
  );

export interface CampaignWrite {
  branchId: string | null;
  name: string;
  description: string;
  discountType: DiscountType;
  discountValue: number;
  minOrderAmount: number;
  startDate: string;
  endDate: string;
  appliesTo: AppliesTo;
  maxUsageCount: number | null;
  isActive: boolean;
  couponType: CouponType;
  couponCode: string | null;
}

export function insertCampaign(db: Db, id: string, businessId: string, c: CampaignWrite, now: string, usageCount = 0) {
  prep(
    db,
    `INSERT INTO campaigns (id, business_id, branch_id, name, description, discount_type, discount_value, min_order_amount,
       start_date, end_date, applies_to, max_usage_count, usage_count, is_active, coupon_type, coupon_code, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    id,
    businessId,
    c.branchId,
    c.name,
    c.description,
    c.discountType,
    c.discountValue,
    c.minOrderAmount,
    c.startDate,
    c.endDate,
    c.appliesTo,
    c.maxUsageCount,
    usageCount,
    c.isActive ? 1 : 0,
    c.couponType,
    c.couponCode,
    now,
    now,
  );
}

export function updateCampaign(db: Db, id: string, c: CampaignWrite, now: string) {
  prep(
    db,
    `UPDATE campaigns SET branch_id = ?, name = ?, description = ?, discount_type = ?, discount_value = ?, min_order_amount = ?,
       start_date = ?, end_date = ?, applies_to = ?, max_usage_count = ?, is_active = ?, coupon_type = ?, coupon_code = ?, updated_at = ?
     WHERE id = ?`,
  ).run(
    c.branchId,
    c.name,
    c.description,
    c.discountType,
    c.discountValue,
    c.minOrderAmount,
    c.startDate,
    c.endDate,
    c.appliesTo,
    c.maxUsageCount,
    c.isActive ? 1 : 0,
    c.couponType,
    c.couponCode,
    now,
    id,
  );
}

export const deleteCampaign = (db: Db, id: string) => prep(db, 'DELETE FROM campaigns WHERE id = ?').run(id);

/** Coupons a customer may pick (or that apply by themselves) and that run at `nowIso`; typed codes stay unlisted. */
export const listedCoupons = (db: Db, businessId: string) =>
  (
    prep(
      db,
      `SELECT * FROM campaigns WHERE business_id = ? AND is_active = 1 AND coupon_type IN ('selectable', 'none')
        AND (max_usage_count IS NULL OR usage_count < max_usage_count) ORDER BY created_at DESC, rowid DESC`,
    ).all(businessId) as CampaignRow[]
  ).map(toCampaign);

export const usedBy = (db: Db, campaignId: string, userId: string) =>
  !!prep(db, 'SELECT 1 FROM campaign_uses WHERE campaign_id = ? AND user_id = ?').get(campaignId, userId);

/** Counts one use unless the limit is reached meanwhile; false when it was. */
export const countUse = (db: Db, campaignId: string, now: string) =>
  prep(
    db,
    `UPDATE campaigns SET usage_count = usage_count + 1, updated_at = ?
      WHERE id = ? AND (max_usage_count IS NULL OR usage_count < max_usage_count)`,
  ).run(now, campaignId).changes === 1;

export const insertUse = (db: Db, u: { campaignId: string; orderId: string; userId: string | null; usedAt: string }) =>
  prep(db, 'INSERT INTO campaign_uses (campaign_id, order_id, user_id, used_at) VALUES (?, ?, ?, ?)').run(
    u.campaignId,
    u.orderId,
    u.userId,
    u.usedAt,
  );
