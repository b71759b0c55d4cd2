import { entityKey } from '@/store/keys';

/** A table as it is stored in the branch and sent back: exactly these four members. */
export interface QrTable {
  id: string;
  name: string;
  status: 'occupied' | 'empty';
  occupiedAt: string | null;
}

export interface QrBranch {
  id?: string | number;
  _id?: string;
  name?: string;
  qrTables?: unknown;
  qrAutoReleaseMinutes?: unknown;
  /** How many times the tables changed; a whole-list save names it so the server refuses one made on an older list. */
  qrTablesVersion?: unknown;
}

export interface QrBusiness {
  id?: string | number;
  _id?: string;
  slug?: string;
  branches?: QrBranch[];
}

export interface QrOrder {
  _id: string;
  orderNumber?: string | number;
  orderSource?: string;
  branchId?: string;
  tableId?: string;
  status?: string;
  paymentStatus?: string;
  createdAt?: string;
}

export const DEFAULT_RELEASE_MINUTES = 60;

/** One table in its stored form: status "occupied" or else "empty", and a time only when occupied. */
export function normaliseTable(raw: unknown): QrTable | null {
  if (!raw || typeof raw !== 'object') return null;
  const t = raw as Record<string, unknown>;
  if (typeof t.id !== 'string' && typeof t.id !== 'number') return null;
  const occupied = t.status === 'occupied';
  return {
    id: String(t.id),
    name: typeof t.name === 'string' ? t.name : '',
    status: occupied ? 'occupied' : 'empty',
    occupiedAt: occupied && typeof t.occupiedAt === 'string' ? t.occupiedAt : null,
  };
}

export function normaliseTables(raw: unknown): QrTable[] {
  return Array.isArray(raw) ? raw.map(normaliseTable).filter((t): t is QrTable => t !== null) : [];
}

export function findBranch(business: QrBusiness | null, branchId: string | null): QrBranch | null {
  if (!business || !branchId) return null;
  return business.branches?.find((b) => entityKey(b) === branchId) ?? null;
}

export function releaseMinutesOf(branch: QrBranch | null): number {
  const m = branch?.qrAutoReleaseMinutes;
  return typeof m === 'number' && Number.isFinite(m) && m > 0 ? m : DEFAULT_RELEASE_MINUTES;
}

/**
 * Minutes until the server frees an occupied table: release minutes less the whole minutes since it was taken,
 * never below zero; null for a free table or one without a readable time.
 */
export function remainingMinutes(table: QrTable, releaseMinutes: number, now: number): number | null {
  if (table.status !== 'occupied' || !table.occupiedAt) return null;
  const since = Date.parse(table.occupiedAt);
  if (!Number.isFinite(since)) return null;
  return Math.max(0, releaseMinutes - Math.floor((now - since) / 60_000));
}

/** The id of a new table: "table_", the time in milliseconds, "_" and 8 characters of a random UUID. */
export function newTableId(now: number, uuid: string): string {
  return `table_${now}_${uuid.slice(0, 8)}`;
}

/** The list with one table freed or taken; taking it stamps the time, freeing it clears the time. */
export function withStatus(tables: QrTable[], tableId: string, status: QrTable['status'], nowIso: string): QrTable[] {
  return tables.map((t) => (t.id === tableId ? { ...t, status, occupiedAt: status === 'occupied' ? nowIso : null } : t));
}

/**
 * Each table's waiting QR order: of the orders from the QR source, of this branch, with a table, still
 * "pending" and not paid, the newest per table.
 */
export function pendingByTable(orders: QrOrder[], branchId: string | null): Record<string, QrOrder> {
  const out: Record<string, QrOrder> = {};
  if (!branchId) return out;
  for (const o of orders) {
    if (o.orderSource !== 'qr' || String(o.branchId ?? '') !== branchId || !o.tableId) continue;
    if (o.status !== 'pending' || o.paymentStatus === 'paid') continue;
    const seen = out[o.tableId];
    if (!seen || Date.parse(o.createdAt ?? '') > Date.parse(seen.createdAt ?? '')) out[o.tableId] = o;
  }
  return out;
}

/** The web base without one trailing "/". */
export function webBase(configured: string | undefined, vendorDomain: string | undefined): string {
  const base = configured ?? `https://${vendorDomain ?? 'quelto.example'}`;
  return base.endsWith('/') ? base.slice(0, -1) : base;
}

/**
 * The guest's ordering page for a table; none without a slug. The branch id goes in as it is, the slug, table
 * id and name encoded.
 */
export function tableLink(base: string, slug: string | null | undefined, branchId: string, table: QrTable): string | null {
  if (!slug) return null;
  return (
    `${base}/siparis/${encodeURIComponent(slug)}?branch=${branchId}` +
    `&table=${encodeURIComponent(table.id)}&tableName=${encodeURIComponent(table.name)}`
  );
}

/** A "socket:table-status" payload applied to the business record: that branch's tables replaced. */
export function applyTableStatus(business: QrBusiness | null, detail: unknown): QrBusiness | null {
  if (!business || !detail || typeof detail !== 'object') return business;
  const { branchId, qrTables, qrTablesVersion } = detail as { branchId?: unknown; qrTables?: unknown; qrTablesVersion?: unknown };
  if (branchId === undefined || branchId === null || !Array.isArray(qrTables)) return business;
  const key = String(branchId);
  if (!business.branches?.some((b) => entityKey(b) === key)) return business;
  const version = typeof qrTablesVersion === 'number' ? { qrTablesVersion } : {};
  return {
    ...business,
    branches: business.branches.map((b) => (entityKey(b) === key ? { ...b, qrTables: normaliseTables(qrTables), ...version } : b)),
  };
}

/** The tables' version the page last read, when the server gave one. */
export const tablesVersionOf = (branch: QrBranch | null): number | undefined =>
  typeof branch?.qrTablesVersion === 'number' ? branch.qrTablesVersion : undefined;

/** The image's file name: "qr-" and the table's name (or "table"), ".png". */
export function qrFileName(table: QrTable): string {
  return `qr-${table.name || 'table'}.png`;
}

/** The drawing settings of a table's code. */
export function qrOptions(data: string) {
  return {
    width: 300,
    height: 300,
    margin: 10,
    type: 'canvas' as const,
    data,
    qrOptions: { typeNumber: 0 as const, mode: 'Byte' as const, errorCorrectionLevel: 'Q' as const },
    imageOptions: { hideBackgroundDots: true, imageSize: 0.4, margin: 0 },
    dotsOptions: { type: 'rounded' as const, color: '#000000' },
    cornersSquareOptions: { type: 'extra-rounded' as const, color: '#000000' },
    cornersDotOptions: { type: 'dot' as const, color: '#000000' },
    backgroundOptions: { color: '#ffffff' },
  };
}
