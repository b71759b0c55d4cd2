import type { Db } from '../../core/db.js';
import { badRequest } from '../../core/errors.js';
import { findSelectable } from './queries.js';

export const MAX_CATEGORIES = 3;

/**
 * The server's own check of a business's picks: one to three selectable categories, at most one per group.
 * Repeats are kept once; the primary must be one of them (else the first is). Throws 400 with the reason.
 */
export function checkCategories(db: Db, ids: string[], primary: string | undefined): { ids: string[]; primary: string } {
  if (ids.length === 0) throw badRequest('En az bir kategori seçmelisiniz.');
  if (ids.length > MAX_CATEGORIES) throw badRequest('En fazla 3 kategori seçebilirsiniz.');
  const kept: string[] = [];
  const groups = new Set<string>();
  for (const id of ids) {
    if (kept.includes(id)) continue;
    const c = findSelectable(db, id);
    if (!c) throw badRequest(`Geçersiz kategori: ${id}`);
    if (groups.has(c.parent_id)) throw badRequest('Aynı üst kategoriden yalnızca bir alt kategori seçilebilir.');
    groups.add(c.parent_id);
    kept.push(id);
  }
  return { ids: kept, primary: primary && kept.includes(primary) ? primary : kept[0] };
}
