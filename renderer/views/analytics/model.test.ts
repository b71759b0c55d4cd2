import { describe, expect, it } from 'vitest';
import { barShape, exportCsv, exportFileName, loadQuery, peakHourText, sourceShares, type Analytics } from './model';

const answer = {
  summary: {
    totalRevenue: 12345.5,
    netAfterCommission: 11110.95,
    commissionAmount: 1234.55,
    commissionRate: 10,
    totalOrders: 42,
    totalAppointments: 7,
    totalServiceOrders: 1,
    appointmentRevenue: 0,
    serviceRevenue: 0,
    avgOrderValue: 293.94,
    cancelledCount: 0,
    cancelledRevenueLost: 0,
  },
  customerStats: { totalInPeriod: 9, newThisPeriod: 3, returning: 6 },
} as Analytics;

describe('export file', () => {
  it('is the byte-order mark and eight label,value lines joined by a line feed, labels the same in every language', () => {
    const bytes = new TextEncoder().encode(exportCsv('weekly', answer));
    const expected =
      '\uFEFFDonem,weekly\nToplam Gelir,12345.5\nNet Kazanc,11110.95\nKomisyon,1234.55\nToplam Siparis,42\nToplam Randevu,7\nYeni Musteri,3\nOrt. Siparis,293.94';
    expect(Array.from(bytes)).toEqual(Array.from(new TextEncoder().encode(expected)));
    expect(Array.from(bytes.slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
  });

  it.each([
    ['weekly', '2026-03-05T12:00:00Z', 'analitik-weekly-2026-03-05.csv'],
    // Universal time decides the day, not the local one.
    ['monthly', '2026-03-05T23:30:00Z', 'analitik-monthly-2026-03-05.csv'],
    ['custom', '2026-12-31T00:00:00Z', 'analitik-custom-2026-12-31.csv'],
  ])('%s on %s is named %s', (period, at, name) => {
    expect(exportFileName(period, new Date(at))).toBe(name);
  });
});

describe('rules', () => {
  it.each([
    // value, values, height → height, opacity
    [10, [10, 5, 0], 100, 100, 0.85],
    [5, [10, 5, 0], 100, 50, 0.85],
    [0, [10, 5, 0], 100, 2, 0.2],
    [0.01, [10], 100, 2, 0.85],
    // All zero: the tallest counts as 1, so nothing divides by zero.
    [0, [0, 0], 100, 2, 0.2],
    [0.5, [0.5], 100, 50, 0.85],
  ])('bar of %s among %j in %s px', (value, values, h, height, opacity) => {
    expect(barShape(value, values, h)).toEqual({ height, opacity });
  });

  it('the busiest hour is the first of those sharing the highest count; none gives "--"', () => {
    expect(peakHourText([{ hour: 9, count: 3 }, { hour: 13, count: 8 }, { hour: 20, count: 8 }])).toBe('13:00');
    expect(peakHourText([{ hour: 7, count: 0 }])).toBe('07:00');
    expect(peakHourText([])).toBe('--');
  });

  it('source shares, and all zero gives a zero total', () => {
    expect(sourceShares({ orders: 300, appointments: 100, serviceOrders: 0 })).toEqual({ total: 400, orders: 0.75, appointments: 0.25, serviceOrders: 0 });
    expect(sourceShares({ orders: 0, appointments: 0, serviceOrders: 0 }).total).toBe(0);
  });

  it.each([
    ['monthly', null, { period: 'monthly' }],
    ['daily', { start: '2026-01-01', end: '2026-01-02' }, { period: 'daily' }],
    ['custom', null, null],
    // The start is not checked against the end: the server answers that.
    ['custom', { start: '2026-03-05', end: '2026-03-01' }, { period: 'custom', startDate: '2026-03-05', endDate: '2026-03-01' }],
  ] as const)('load query for %s with %j', (period, range, query) => {
    expect(loadQuery(period, range)).toEqual(query);
  });
});
