import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export interface FundItem {
  productId: string;
  productName: string;
  donated: number;
  dispensed: number;
  available: number;
}

/**
 * The fund per product, in the order of their first donation: units donated and handed out. Products that were
 * deleted stay in the fund under the name they were last donated with.
 */
export function fundItems(db: Db, businessId: string): FundItem[] {
  const rows = prep(
    db,
    `WITH d AS (SELECT product_id, SUM(quantity) AS n, MIN(created_at) AS first_at, MAX(rowid) AS last_row
                  FROM suspended_donations WHERE business_id = ? GROUP BY product_id),
          x AS (SELECT i.product_id, SUM(i.quantity) AS n FROM suspended_dispense_items i
                  JOIN suspended_dispenses s ON s.id = i.dispense_id WHERE s.business_id = ? GROUP BY i.product_id)
     SELECT d.product_id, d.n AS donated, COALESCE(x.n, 0) AS dispensed, COALESCE(p.name, last.product_name) AS name
       FROM d LEFT JOIN x ON x.product_id = d.product_id
              LEFT JOIN products p ON p.id = d.product_id AND p.business_id = ?
              JOIN suspended_donations last ON last.rowid = d.last_row
      ORDER BY d.first_at, d.product_id`,
  ).all(businessId, businessId, businessId) as { product_id: string; donated: number; dispensed: number; name: string }[];
  return rows.map((r) => ({
    productId: r.product_id,
    productName: r.name,
    donated: r.donated,
    dispensed: r.dispensed,
    available: Math.max(0, r.donated - r.dispensed),
  }));
}

export const isFrozen = (db: Db, businessId: string) =>
  (prep(db, 'SELECT suspended_fund_frozen AS f FROM businesses WHERE id = ?').get(businessId) as { f: number } | undefined)?.f === 1;

export const setFrozen = (db: Db, businessId: string, frozen: boolean) =>
  prep(db, 'UPDATE businesses SET suspended_fund_frozen = ? WHERE id = ?').run(frozen ? 1 : 0, businessId);

/** A product of the business, with whether customers may donate it. */
export const findProduct = (db: Db, businessId: string, productId: string) =>
  prep(db, 'SELECT id, name, suspendable FROM products WHERE business_id = ? AND id = ?').get(businessId, productId) as
    { id: string; name: string; suspendable: number } | undefined;

export function insertDonation(
  db: Db,
  d: {
    id: string;
    businessId: string;
    productId: string;
    productName: string;
    quantity: number;
    donorName: string | null;
    donorUserId: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO suspended_donations (id, business_id, product_id, product_name, quantity, donor_name, donor_user_id, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(d.id, d.businessId, d.productId, d.productName, d.quantity, d.donorName, d.donorUserId, d.createdAt);
}

export function insertDispense(
  db: Db,
  d: {
    id: string;
    businessId: string;
    note: string;
    photoUrl: string | null;
    createdBy: string | null;
    createdAt: string;
    items: { productId: string; productName: string; quantity: number }[];
  },
): void {
  prep(db, 'INSERT INTO suspended_dispenses (id, business_id, note, photo_url, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
    d.id,
    d.businessId,
    d.note,
    d.photoUrl,
    d.createdBy,
    d.createdAt,
  );
  const add = prep(
    db,
    'INSERT INTO suspended_dispense_items (dispense_id, position, product_id, product_name, quantity) VALUES (?, ?, ?, ?, ?)',
  );
  d.items.forEach((i, n) => add.run(d.id, n, i.productId, i.productName, i.quantity));
}

/** One page of donations, newest first; one row more than asked tells whether another page follows. */
export const donationsPage = (db: Db, businessId: string, limit: number, offset: number) =>
  prep(
    db,
    `SELECT id AS _id, donor_name AS donorName, product_name AS productName, quantity, created_at AS createdAt
       FROM suspended_donations WHERE business_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?`,
  ).all(businessId, limit, offset) as { _id: string; donorName: string | null; productName: string; quantity: number; createdAt: string }[];

export function dispensesPage(db: Db, businessId: string, limit: number, offset: number) {
  const rows = prep(
    db,
    `SELECT id AS _id, note, photo_url AS photoUrl, created_at AS createdAt
       FROM suspended_dispenses WHERE business_id = ? ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?`,
  ).all(businessId, limit, offset) as { _id: string; note: string; photoUrl: string | null; createdAt: string }[];
  const items = prep(
    db,
    'SELECT product_id AS productId, product_name AS productName, quantity FROM suspended_dispense_items WHERE dispense_id = ? ORDER BY position',
  );
  return rows.map((r) => ({ ...r, items: items.all(r._id) as { productId: string; productName: string; quantity: number }[] }));
}

/** Sets the donation flag of the listed products of one catalog part; answers how many of them exist there. */
export function setSuspendable(db: Db, businessId: string, shared: boolean, flags: { id: string; suspendable: boolean }[]): number {
  const set = prep(
    db,
    shared
      ? "UPDATE products SET suspendable = ? WHERE business_id = ? AND id = ? AND catalog = 'shared'"
      : "UPDATE products SET suspendable = ? WHERE business_id = ? AND id = ? AND catalog = 'own' AND branch_id IS NULL",
  );
  let found = 0;
  for (const f of flags) found += set.run(f.suspendable ? 1 : 0, businessId, f.id).changes;
  return found;
}

export const setFeatures = (db: Db, businessId: string, features: Record<string, boolean>) =>
  prep(db, 'UPDATE businesses SET features = ? WHERE id = ?').run(JSON.stringify(features), businessId);
