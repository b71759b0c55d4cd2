import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

interface SubscriptionRow {
  id: string;
  business_id: string;
  plan: string;
  status: string;
  monthly_fee: number;
  discount: number;
  start_date: string;
  end_date: string | null;
  auto_renew: number;
}

export function findSubscription(db: Db, businessId: string) {
  const s = prep(db, 'SELECT * FROM subscriptions WHERE business_id = ?').get(businessId) as SubscriptionRow | undefined;
  if (!s) return null;
  const addons = prep(db, 'SELECT addon_id, start_date, end_date FROM subscription_addons WHERE subscription_id = ? ORDER BY addon_id').all(
    s.id,
  ) as { addon_id: string; start_date: string | null; end_date: string | null }[];
  return {
    _id: s.id,
    businessId: s.business_id,
    plan: s.plan,
    status: s.status,
    monthlyFee: s.monthly_fee,
    discount: s.discount,
    startDate: s.start_date,
    endDate: s.end_date,
    autoRenew: s.auto_renew === 1,
    activeAddons: addons.map((a) => a.addon_id),
    activeAddonDetails: addons.map((a) => ({
      addonId: a.addon_id,
      ...(a.start_date ? { startDate: a.start_date } : {}),
      ...(a.end_date ? { endDate: a.end_date } : {}),
    })),
  };
}

export function insertSubscription(
  db: Db,
  s: {
    id: string;
    businessId: string;
    plan: string;
    status: string;
    monthlyFee: number;
    discount: number;
    startDate: string;
    endDate: string | null;
    autoRenew: boolean;
    addons: { addonId: string; startDate?: string; endDate?: string }[];
  },
): void {
  prep(
    db,
    `INSERT INTO subscriptions (id, business_id, plan, status, monthly_fee, discount, start_date, end_date, auto_renew)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(s.id, s.businessId, s.plan, s.status, s.monthlyFee, s.discount, s.startDate, s.endDate, s.autoRenew ? 1 : 0);
  const add = prep(db, 'INSERT INTO subscription_addons (subscription_id, addon_id, start_date, end_date) VALUES (?, ?, ?, ?)');
  for (const a of s.addons) add.run(s.id, a.addonId, a.startDate ?? null, a.endDate ?? null);
}

interface PackageRow {
  slug: string;
  type: string;
  name: string;
  description: string;
  monthly_price: number;
}

export const listPackages = (db: Db) =>
  (prep(db, 'SELECT slug, type, name, description, monthly_price FROM packages ORDER BY position').all() as PackageRow[]).map((p) => ({
    _id: p.slug,
    slug: p.slug,
    type: p.type,
    name: parseJson<Record<string, string>>(p.name, {}),
    description: parseJson<Record<string, string>>(p.description, {}),
    monthlyPrice: p.monthly_price,
  }));
