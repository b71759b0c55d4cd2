import { describe, expect, it } from 'vitest';
import { contactLine, filterAndSort, initialOf, withBlocked, type Customer } from './model';

const list: Customer[] = [
  { _id: '1', userId: 'u1', name: 'Ali Veli', phone: '05331112233', lastVisit: '2026-03-01T10:00:00Z', totalSpent: 100, totalOrders: 5 },
  { _id: '2', userId: 'u2', name: 'Zeynep', email: 'ZEY@example.com', totalSpent: 900, totalOrders: 1 },
  { _id: '3', userId: 'u3', name: 'Mehmet', phone: '05441234567', lastVisit: '2026-03-09T10:00:00Z', totalOrders: 3 },
  { _id: '4', name: '', lastVisit: 'not a date' },
];
const ids = (l: Customer[]) => l.map((c) => c._id);

describe('customer rules', () => {
  it('search: name and e-mail ignoring case, phone as typed, blanks not trimmed', () => {
    const cases: [string, string[]][] = [
      ['', ['3', '1', '2', '4']],
      ['053', ['1']],
      ['ALI', ['1']],
      ['zey@', ['2']],
      ['mehmet', ['3']],
      [' ali', []],
      ['qq', []],
    ];
    for (const [search, want] of cases) expect(ids(filterAndSort(list, search, 'lastVisit')), search).toEqual(want);
  });

  it('sorting: newest visit first with missing ones last; spending and orders largest first, missing as 0', () => {
    expect(ids(filterAndSort(list, '', 'lastVisit'))).toEqual(['3', '1', '2', '4']);
    expect(ids(filterAndSort(list, '', 'totalSpent'))).toEqual(['2', '1', '3', '4']);
    expect(ids(filterAndSort(list, '', 'totalOrders'))).toEqual(['1', '3', '2', '4']);
  });

  it('blocking flips every entry of the same account or record', () => {
    const twice = [...list, { _id: '5', userId: 'u1', name: 'Ali (eski)' }];
    expect(withBlocked(twice, list[0], true).map((c) => !!c.isBlocked)).toEqual([true, false, false, false, true]);
    expect(withBlocked(twice, list[3], true).map((c) => !!c.isBlocked)).toEqual([false, false, false, true, false]);
  });

  it('the initial and the contact line', () => {
    expect([initialOf('ismail'), initialOf(''), initialOf(undefined)]).toEqual(['İ', '', '']);
    expect([contactLine(list[0]), contactLine(list[1]), contactLine(list[3])]).toEqual(['05331112233', 'ZEY@example.com', '-']);
  });
});
