import { describe, expect, it } from 'vitest';
import {
  applyTableStatus,
  newTableId,
  normaliseTable,
  pendingByTable,
  qrFileName,
  remainingMinutes,
  tableLink,
  webBase,
  withStatus,
  type QrOrder,
  type QrTable,
} from './model';

const table = (over: Partial<QrTable> = {}): QrTable => ({ id: 't1', name: 'Masa 1', status: 'empty', occupiedAt: null, ...over });

describe('the waiting QR order of each table', () => {
  const order = (over: Partial<QrOrder>): QrOrder => ({
    _id: 'o',
    orderNumber: '1',
    orderSource: 'qr',
    branchId: 'b1',
    tableId: 't1',
    status: 'pending',
    paymentStatus: 'pending',
    createdAt: '2026-03-10T10:00:00Z',
    ...over,
  });
  it.each([
    ['the newer of two for one table', [order({ _id: 'old' }), order({ _id: 'new', createdAt: '2026-03-10T10:05:00Z' })], 'new'],
    ['the newer also when it comes first', [order({ _id: 'new', createdAt: '2026-03-10T10:05:00Z' }), order({ _id: 'old' })], 'new'],
    ['not a paid one', [order({ paymentStatus: 'paid' })], undefined],
    ["not another branch's", [order({ branchId: 'b2' })], undefined],
    ['not one from another source', [order({ orderSource: 'app' })], undefined],
    ['not one past pending', [order({ status: 'confirmed' })], undefined],
    ['not one without a table', [order({ tableId: undefined })], undefined],
  ])('%s', (_label, orders, expected) => {
    expect(pendingByTable(orders, 'b1').t1?._id).toBe(expected);
  });
  it('nothing without a branch', () => expect(pendingByTable([order({})], null)).toEqual({}));
});

describe('tables', () => {
  const now = Date.parse('2026-03-10T10:00:00Z');
  it.each([
    ['just taken: the full release minutes', '2026-03-10T10:00:00Z', 60, 60],
    ['59.5 minutes ago: whole minutes count', '2026-03-10T09:00:30Z', 60, 1],
    ['past its time: 0, never negative', '2026-03-10T08:00:00Z', 60, 0],
    ['the branch its own minutes', '2026-03-10T09:50:00Z', 30, 20],
  ])('remaining minutes, %s', (_label, occupiedAt, minutes, expected) => {
    expect(remainingMinutes(table({ status: 'occupied', occupiedAt }), minutes, now)).toBe(expected);
  });
  it('a free table or an unreadable time has no remaining minutes', () => {
    expect(remainingMinutes(table(), 60, now)).toBeNull();
    expect(remainingMinutes(table({ status: 'occupied', occupiedAt: 'dün' }), 60, now)).toBeNull();
  });

  it.each([
    ['a status other than occupied is empty without a time', { id: 'a', name: 'A', status: 'reserved', occupiedAt: '2026-03-10T10:00:00Z' }, table({ id: 'a', name: 'A' })],
    ['occupied keeps its time', { id: 'a', name: 'A', status: 'occupied', occupiedAt: 'x' }, table({ id: 'a', name: 'A', status: 'occupied', occupiedAt: 'x' })],
    ['no name is ""; extra members go', { id: 7, extra: true }, table({ id: '7', name: '' })],
    ['no id is no table', { name: 'A' }, null],
  ])('normalised: %s', (_label, raw, expected) => {
    expect(normaliseTable(raw)).toEqual(expected);
  });

  it('occupying stamps the time, freeing clears it, other tables stay', () => {
    const list = [table(), table({ id: 't2', status: 'occupied', occupiedAt: 'x' })];
    expect(withStatus(list, 't1', 'occupied', 'NOW')).toEqual([table({ status: 'occupied', occupiedAt: 'NOW' }), list[1]]);
    expect(withStatus(list, 't2', 'empty', 'NOW')[1]).toEqual(table({ id: 't2' }));
  });

  it('a new table id is "table_", the time, "_" and 8 characters of a UUID', () => {
    expect(newTableId(1773136800000, '1b9d6bcd-bbfd-4b2d-9b5d-ab8dfbbd4bed')).toBe('table_1773136800000_1b9d6bcd');
  });

  it('the image is named after the table', () => {
    expect(qrFileName(table())).toBe('qr-Masa 1.png');
    expect(qrFileName(table({ name: '' }))).toBe('qr-table.png');
  });
});

describe('table links', () => {
  it.each([
    ['the setting, one trailing slash removed', 'https://web.example/', 'quelto.example', 'https://web.example'],
    ['https on the vendor domain by default', undefined, 'quelto.example', 'https://quelto.example'],
  ])('web base: %s', (_label, configured, domain, expected) => {
    expect(webBase(configured, domain)).toBe(expected);
  });
  it('the branch id goes in as it is; slug, table id and name are encoded', () => {
    expect(tableLink('https://w.example', 'lezzet durağı', 'b/1&x', table({ id: 't 1', name: 'Bahçe & Teras' }))).toBe(
      'https://w.example/siparis/lezzet%20dura%C4%9F%C4%B1?branch=b/1&x&table=t%201&tableName=Bah%C3%A7e%20%26%20Teras',
    );
  });
  it('no slug, no link', () => expect(tableLink('https://w.example', '', 'b1', table())).toBeNull());
});

describe('live table changes', () => {
  const business = { id: 'biz', branches: [{ id: 'b1', qrTables: [table()] }, { id: 'b2', qrTables: [] }] };
  it("replace that branch's tables, normalised", () => {
    const next = applyTableStatus(business, { branchId: 'b2', qrTables: [{ id: 'x', name: 'X', status: 'occupied', occupiedAt: 'T' }] });
    expect(next?.branches?.[1].qrTables).toEqual([table({ id: 'x', name: 'X', status: 'occupied', occupiedAt: 'T' })]);
    expect(next?.branches?.[0]).toBe(business.branches[0]);
  });
  it.each([
    ['no branch id', { qrTables: [] }],
    ['no table list', { branchId: 'b1' }],
    ['an unknown branch', { branchId: 'b9', qrTables: [] }],
    ['no payload', null],
  ])('leave the business as it was with %s', (_label, detail) => {
    expect(applyTableStatus(business, detail)).toBe(business);
  });
});
