import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';
import type { Source } from './places.js';

export interface OutsideReview {
  author: string;
  rating: number | null;
  text: string;
  date: string;
}

interface SiteRow {
  id: string;
  business_id: string;
  user_name: string;
  rating: number;
  comment: string;
  reply: string | null;
  reply_date: string | null;
  created_at: string;
}
export const toSiteReview = (r: SiteRow) => ({
  _id: r.id,
  id: r.id,
  userName: r.user_name,
  rating: r.rating,
  comment: r.comment,
  createdAt: r.created_at,
  reply: r.reply ?? undefined,
  replyDate: r.reply_date ?? undefined,
});

export const listSiteReviews = (db: Db, businessId: string) =>
  (prep(db, 'SELECT * FROM site_reviews WHERE business_id = ? ORDER BY created_at DESC, id').all(businessId) as SiteRow[]).map(
    toSiteReview,
  );

export const findSiteReview = (db: Db, id: string) => prep(db, 'SELECT * FROM site_reviews WHERE id = ?').get(id) as SiteRow | undefined;

export const replySiteReview = (db: Db, id: string, reply: string, at: string) =>
  prep(db, 'UPDATE site_reviews SET reply = ?, reply_date = ? WHERE id = ?').run(reply, at, id);

export function insertSiteReview(
  db: Db,
  r: {
    id: string;
    businessId: string;
    userId: string | null;
    userName: string;
    rating: number;
    comment: string;
    reply?: string | null;
    replyDate?: string | null;
    createdAt: string;
  },
) {
  prep(
    db,
    'INSERT INTO site_reviews (id, business_id, user_id, user_name, rating, comment, reply, reply_date, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)',
  ).run(r.id, r.businessId, r.userId, r.userName, r.rating, r.comment, r.reply ?? null, r.replyDate ?? null, r.createdAt);
}

interface CatalogRow {
  id: string;
  business_id: string;
  review_type: string;
  target_type: string;
  target_id: string;
  target_name: string;
  user_name: string;
  rating: number;
  comment: string;
  reply: string | null;
  created_at: string;
}
const toCatalogReview = (r: CatalogRow) => ({
  id: r.id,
  reviewType: r.review_type,
  targetType: r.target_type,
  targetId: r.target_id,
  targetName: r.target_name,
  userName: r.user_name,
  rating: r.rating,
  comment: r.comment,
  reply: r.reply ?? undefined,
  createdAt: r.created_at,
});

/**
 * With `@branch`, only reviews of what that branch offers: its own items, the shared items it offers, and the
 * packages of that branch or of every branch.
 */
const AT_BRANCH = `(@branch IS NULL
   OR (target_type = 'product' AND (target_id IN (SELECT id FROM products WHERE business_id = @businessId AND branch_id = @branch)
        OR target_id IN (SELECT item_id FROM branch_catalog_ties WHERE branch_id = @branch AND kind = 'product')))
   OR (target_type = 'service' AND (target_id IN (SELECT id FROM services WHERE business_id = @businessId AND branch_id = @branch)
        OR target_id IN (SELECT item_id FROM branch_catalog_ties WHERE branch_id = @branch AND kind = 'service')))
   OR (target_type = 'package' AND target_id IN
        (SELECT id FROM service_packages WHERE business_id = @businessId AND (branch_id IS NULL OR branch_id = @branch))))`;

export const listCatalogReviews = (
  db: Db,
  f: {
    businessId: string;
    branch: string | null;
    reviewType: string | null;
    targetType: string | null;
    targetId: string | null;
    limit: number;
  },
) =>
  (
    prep(
      db,
      `SELECT * FROM catalog_reviews WHERE business_id = @businessId AND (@reviewType IS NULL OR review_type = @reviewType)
         AND (@targetType IS NULL OR target_type = @targetType) AND (@targetId IS NULL OR target_id = @targetId) AND ${AT_BRANCH}
       ORDER BY created_at DESC, id LIMIT @limit`,
    ).all(f) as CatalogRow[]
  ).map(toCatalogReview);

export const catalogTargets = (db: Db, businessId: string, branch: string | null) =>
  prep(
    db,
    `SELECT target_type AS targetType, target_id AS targetId, MAX(target_name) AS targetName, COUNT(*) AS reviewCount
       FROM catalog_reviews WHERE business_id = @businessId AND ${AT_BRANCH}
      GROUP BY target_type, target_id ORDER BY reviewCount DESC, targetName`,
  ).all({ businessId, branch }) as { targetType: string; targetId: string; targetName: string; reviewCount: number }[];

export const findCatalogReview = (db: Db, id: string) =>
  prep(db, 'SELECT id, business_id, review_type FROM catalog_reviews WHERE id = ?').get(id) as
    { id: string; business_id: string; review_type: string } | undefined;

export const replyCatalogReview = (db: Db, id: string, reply: string, at: string) =>
  prep(db, 'UPDATE catalog_reviews SET reply = ?, reply_date = ? WHERE id = ?').run(reply, at, id);

export function insertCatalogReview(
  db: Db,
  r: {
    id: string;
    businessId: string;
    reviewType: string;
    targetType: string;
    targetId: string;
    targetName: string;
    userName: string;
    rating: number;
    comment: string;
    reply?: string | null;
    createdAt: string;
  },
) {
  prep(
    db,
    `INSERT INTO catalog_reviews (id, business_id, review_type, target_type, target_id, target_name, user_name, rating, comment, reply, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    r.id,
    r.businessId,
    r.reviewType,
    r.targetType,
    r.targetId,
    r.targetName,
    r.userName,
    r.rating,
    r.comment,
    r.reply ?? null,
    r.createdAt,
  );
}

/** What the stand-in source shows for a place, or undefined for a place it does not know. */
export function sourcePlace(db: Db, source: Source, key: string) {
  const row = prep(db, 'SELECT rating, total_reviews, reviews FROM review_source_places WHERE source = ? AND place_key = ?').get(
    source,
    key,
  ) as { rating: number; total_reviews: number; reviews: string } | undefined;
  return row && { rating: row.rating, totalReviews: row.total_reviews, reviews: parseJson<OutsideReview[]>(row.reviews, []) };
}

export function putSourcePlace(db: Db, source: Source, key: string, p: { rating: number; totalReviews: number; reviews: OutsideReview[] }) {
  prep(
    db,
    `INSERT INTO review_source_places (source, place_key, rating, total_reviews, reviews) VALUES (?, ?, ?, ?, ?)
     ON CONFLICT(source, place_key) DO UPDATE SET rating = excluded.rating, total_reviews = excluded.total_reviews, reviews = excluded.reviews`,
  ).run(source, key, p.rating, p.totalReviews, JSON.stringify(p.reviews));
}

/** Keeps a gathered set: the source's figures, and each review once however often it is gathered. */
export function saveOutside(
  db: Db,
  businessId: string,
  source: Source,
  url: string,
  at: string,
  p: { rating: number; totalReviews: number; reviews: OutsideReview[] },
  newId: () => string,
) {
  prep(
    db,
    `INSERT INTO external_review_meta (business_id, source, url, rating, total_reviews, fetched_at) VALUES (?, ?, ?, ?, ?, ?)
     ON CONFLICT(business_id, source) DO UPDATE SET url = excluded.url, rating = excluded.rating, total_reviews = excluded.total_reviews, fetched_at = excluded.fetched_at`,
  ).run(businessId, source, url, p.rating, p.totalReviews, at);
  const add = prep(
    db,
    'INSERT OR IGNORE INTO external_reviews (id, business_id, source, author, rating, text, date) VALUES (?, ?, ?, ?, ?, ?, ?)',
  );
  for (const r of p.reviews) add.run(newId(), businessId, source, r.author, r.rating, r.text, r.date);
}

export function savedOutside(db: Db, businessId: string, source: Source, limit: number) {
  const meta = prep(db, 'SELECT rating, total_reviews, fetched_at FROM external_review_meta WHERE business_id = ? AND source = ?').get(
    businessId,
    source,
  ) as { rating: number | null; total_reviews: number | null; fetched_at: string } | undefined;
  const reviews = prep(
    db,
    'SELECT author, rating, text, date FROM external_reviews WHERE business_id = ? AND source = ? ORDER BY date DESC, id LIMIT ?',
  ).all(businessId, source, limit) as OutsideReview[];
  return { meta: meta ? { rating: meta.rating, totalReviews: meta.total_reviews, fetchedAt: meta.fetched_at } : null, reviews };
}
