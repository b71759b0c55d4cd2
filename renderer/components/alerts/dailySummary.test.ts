import { describe, expect, it } from 'vitest';
import { lastShownDay, localDay, markShown, openingMinute, summaryDue, SUMMARY_SHOWN_KEY } from './dailySummary';

// Local clock times, so the cases hold in any time zone. 2026-12-16 is a Wednesday.
const at = (day: number, hour: number, minute = 0) => new Date(2026, 11, day, hour, minute);
const week = [
  { day: 'Pazartesi', closed: false, timeRanges: [{ open: '09:00', close: '18:00' }] },
  { day: 'Çarşamba', closed: false, timeRanges: [{ open: '13:30', close: '22:00' }, { open: '08:15', close: '11:00' }] },
  { day: 'Perşembe', open: '10:00', close: '19:00' },
  { day: 'Cuma', closed: true, timeRanges: [{ open: '09:00', close: '18:00' }] },
  { day: 'saturday', timeRanges: [{ open: '25:00' }] },
];

describe('openingMinute', () => {
  it.each([
    ['the earliest range of the day', at(16, 12), 8 * 60 + 15],
    ['an open/close pair', at(17, 12), 10 * 60],
    ['a closed day', at(18, 12), 0],
    ['an unreadable time, an English day name', at(19, 12), 0],
    ['a day missing from the list', at(20, 12), 0],
  ])('%s', (_name, now, minute) => {
    expect(openingMinute(week, now)).toBe(minute);
  });

  it.each([[null], ['x'], [[null, 3, { day: 7 }]]])('unreadable hours %j give the start of the day', (hours) => {
    expect(openingMinute(hours, at(16, 12))).toBe(0);
  });
});

describe('summaryDue', () => {
  it.each<[string, Date, string | null, string | null]>([
    ['before opening: not yet', at(16, 8, 14), null, null],
    ['at opening: yesterday', at(16, 8, 15), null, '2026-12-15'],
    ['later that day, shown on an earlier day', at(16, 23, 59), '2026-12-15', '2026-12-15'],
    ['already shown today', at(16, 9), '2026-12-16', null],
    ['across the new year', new Date(2027, 0, 1, 12), null, '2026-12-31'],
  ])('%s', (_name, now, last, expected) => {
    expect(summaryDue(now, week, last)).toBe(expected);
  });
});

describe('the shown marks', () => {
  it('are kept per business and survive broken storage', () => {
    const map = new Map<string, string>();
    const storage = { getItem: (k: string) => map.get(k) ?? null, setItem: (k: string, v: string) => void map.set(k, v) };
    markShown(storage, 'b1', '2026-12-16');
    markShown(storage, 'b2', '2026-12-15');
    expect([lastShownDay(storage, 'b1'), lastShownDay(storage, 'b2'), lastShownDay(storage, 'b3')]).toEqual(['2026-12-16', '2026-12-15', null]);
    map.set(SUMMARY_SHOWN_KEY, '[1,2');
    expect(lastShownDay(storage, 'b1')).toBeNull();
    markShown(storage, 'b1', '2026-12-17');
    expect(lastShownDay(storage, 'b1')).toBe('2026-12-17');
    expect(localDay(at(5, 0))).toBe('2026-12-05');
  });
});
