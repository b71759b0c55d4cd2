import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

interface CategoryRow {
  category_id: string;
  parent_id: string | null;
  name: string;
  sort_order: number;
  legacy_ids: string;
  scopes: string;
  is_selectable: number;
}

export interface Category {
  _id: string;
  categoryId: string;
  parentCategoryId: string | null;
  name: Record<string, string>;
  sortOrder: number;
  legacyIds: string[];
  scopes: string[];
  isSelectable: boolean;
}

const toCategory = (r: CategoryRow): Category => ({
  _id: r.category_id,
  categoryId: r.category_id,
  parentCategoryId: r.parent_id,
  name: parseJson<Record<string, string>>(r.name, {}),
  sortOrder: r.sort_order,
  legacyIds: parseJson<string[]>(r.legacy_ids, []),
  scopes: parseJson<string[]>(r.scopes, []),
  isSelectable: r.is_selectable === 1,
});

export const listCategories = (db: Db): Category[] =>
  (prep(db, 'SELECT * FROM categories ORDER BY position').all() as CategoryRow[]).map(toCategory);

/** A category that a business may pick: selectable and under a group. Undefined otherwise. */
export const findSelectable = (db: Db, id: string) =>
  prep(db, 'SELECT category_id, parent_id FROM categories WHERE category_id = ? AND is_selectable = 1 AND parent_id IS NOT NULL').get(
    id,
  ) as { category_id: string; parent_id: string } | undefined;

export function businessCategories(db: Db, businessId: string): { categoryIds: string[]; primaryCategoryId: string | null } {
  const rows = prep(db, 'SELECT category_id, is_primary FROM business_categories WHERE business_id = ? ORDER BY position').all(
    businessId,
  ) as {
    category_id: string;
    is_primary: number;
  }[];
  return {
    categoryIds: rows.map((r) => r.category_id),
    primaryCategoryId: rows.find((r) => r.is_primary === 1)?.category_id ?? rows[0]?.category_id ?? null,
  };
}

export function replaceBusinessCategories(db: Db, businessId: string, ids: string[], primary: string): void {
  prep(db, 'DELETE FROM business_categories WHERE business_id = ?').run(businessId);
  const add = prep(db, 'INSERT INTO business_categories (business_id, category_id, position, is_primary) VALUES (?, ?, ?, ?)');
  ids.forEach((id, i) => add.run(businessId, id, i, id === primary ? 1 : 0));
}
