import { describe, expect, it } from 'vitest';
import { daysLeft, subscriptionWarning } from './subscription';

const NOW = new Date('2026-03-10T12:00:00Z');
const inHours = (h: number) => new Date(NOW.getTime() + h * 3_600_000).toISOString();

describe('days left', () => {
  it.each([
    ['36 hours', inHours(36), 2],
    ['exactly one day', inHours(24), 1],
    ['one millisecond', new Date(NOW.getTime() + 1).toISOString(), 1],
    ['now', NOW.toISOString(), 0],
    ['in the past', inHours(-50), 0],
    ['seven days and a bit', inHours(7 * 24 + 1), 8],
  ])('%s', (_name, end, days) => {
    expect(daysLeft(end, NOW)).toBe(days);
  });

  it('is unknown without an end date', () => {
    expect(daysLeft(undefined, NOW)).toBeNull();
    expect(daysLeft(null, NOW)).toBeNull();
  });
});

describe('subscription warning', () => {
  it.each([
    ['no subscription', null, null],
    ['expired status, whatever the date', { status: 'expired', endDate: inHours(24 * 30) }, { kind: 'expired' }],
    ['ending in 36 hours', { status: 'active', endDate: inHours(36) }, { kind: 'expiring', days: 2 }],
    ['ending in exactly 7 days', { status: 'active', endDate: inHours(7 * 24) }, { kind: 'expiring', days: 7 }],
    ['ending in just over 7 days', { status: 'active', endDate: inHours(7 * 24 + 1) }, null],
    ['active without end date', { status: 'active' }, null],
    ['past end date but not marked expired', { status: 'active', endDate: inHours(-5) }, { kind: 'expiring', days: 0 }],
  ])('%s', (_name, sub, warning) => {
    expect(subscriptionWarning(sub, NOW)).toEqual(warning);
  });
});
