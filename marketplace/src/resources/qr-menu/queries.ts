import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';
import type { QrTable } from './rules.js';

interface TableRow {
  branch_id: string;
  id: string;
  name: string;
  status: 'empty' | 'occupied';
  occupied_at: string | null;
}

const toTable = (r: TableRow): QrTable => ({ id: r.id, name: r.name, status: r.status, occupiedAt: r.occupied_at });

/** Every table of a business's branches, keyed by branch id, each list in its saved order. */
export function tablesByBranch(db: Db, businessId: string): Map<string, QrTable[]> {
  const rows = prep(
    db,
    `SELECT t.* FROM qr_tables t JOIN branches b ON b.id = t.branch_id
      WHERE b.business_id = ? ORDER BY t.branch_id, t.position`,
  ).all(businessId) as TableRow[];
  const out = new Map<string, QrTable[]>();
  for (const r of rows) {
    const list = out.get(r.branch_id) ?? [];
    list.push(toTable(r));
    out.set(r.branch_id, list);
  }
  return out;
}

export const branchTables = (db: Db, branchId: string) =>
  (prep(db, 'SELECT * FROM qr_tables WHERE branch_id = ? ORDER BY position').all(branchId) as TableRow[]).map(toTable);

export const findTable = (db: Db, branchId: string, tableId: string) => {
  const row = prep(db, 'SELECT * FROM qr_tables WHERE branch_id = ? AND id = ?').get(branchId, tableId) as TableRow | undefined;
  return row ? toTable(row) : null;
};

const bumpVersion = (db: Db, branchId: string) =>
  prep(db, 'UPDATE branches SET qr_tables_version = qr_tables_version + 1 WHERE id = ?').run(branchId);

/** The count of changes of a branch's tables, which a whole-list write names to prove it saw the latest. */
export const tablesVersion = (db: Db, branchId: string): number =>
  (prep(db, 'SELECT qr_tables_version AS v FROM branches WHERE id = ?').get(branchId) as { v: number } | undefined)?.v ?? 0;

/** Replaces a branch's whole list (the panel always sends all of it). */
export function replaceBranchTables(db: Db, branchId: string, tables: QrTable[]): void {
  bumpVersion(db, branchId);
  prep(db, 'DELETE FROM qr_tables WHERE branch_id = ?').run(branchId);
  const add = prep(db, 'INSERT INTO qr_tables (branch_id, id, name, status, occupied_at, position) VALUES (?, ?, ?, ?, ?, ?)');
  tables.forEach((t, i) => add.run(branchId, t.id, t.name, t.status, t.occupiedAt, i));
}

/** Marks a free table occupied from `at`; false when it was occupied already. */
export function occupyTable(db: Db, branchId: string, tableId: string, at: string): boolean {
  const taken =
    prep(db, "UPDATE qr_tables SET status = 'occupied', occupied_at = ? WHERE branch_id = ? AND id = ? AND status = 'empty'").run(
      at,
      branchId,
      tableId,
    ).changes > 0;
  if (taken) bumpVersion(db, branchId);
  return taken;
}

export const setAutoReleaseMinutes = (db: Db, branchId: string, minutes: number) =>
  prep(db, 'UPDATE branches SET qr_auto_release_minutes = ? WHERE id = ?').run(minutes, branchId);

/**
 * Frees the tables occupied for at least their branch's release minutes at `now`; answers the branches touched
 * (with their business) so the change can be announced.
 */
export function releaseDueTables(db: Db, now: Date): { businessId: string; branchId: string }[] {
  const due = prep(
    db,
    `SELECT t.branch_id, t.id, t.occupied_at, b.business_id, b.qr_auto_release_minutes AS minutes
       FROM qr_tables t JOIN branches b ON b.id = t.branch_id
      WHERE t.status = 'occupied'`,
  ).all() as { branch_id: string; id: string; occupied_at: string; business_id: string; minutes: number }[];
  const free = prep(db, "UPDATE qr_tables SET status = 'empty', occupied_at = NULL WHERE branch_id = ? AND id = ? AND occupied_at = ?");
  const touched = new Map<string, string>();
  for (const t of due) {
    const since = Date.parse(t.occupied_at);
    // A time that cannot be read is as good as expired: the table must not stay taken for ever.
    if (Number.isFinite(since) && now.getTime() - since < t.minutes * 60_000) continue;
    if (free.run(t.branch_id, t.id, t.occupied_at).changes > 0) {
      bumpVersion(db, t.branch_id);
      touched.set(t.branch_id, t.business_id);
    }
  }
  return [...touched].map(([branchId, businessId]) => ({ branchId, businessId }));
}
