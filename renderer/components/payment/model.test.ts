import { describe, expect, it } from 'vitest';
import { activeAddons, baseFee, daysLeft, offeredAddons, planFigures, readPaymentSettings, statusOf } from './model';

describe('subscription figures', () => {
  it.each([
    ['599 less 10 %, no add-ons', { monthlyFee: 599, discount: 10 }, [], { monthly: 539.1, yearly: 5391, yearlyFull: 6469.2, saving: 1078.2, discountAmount: 59.9 }],
    ['no subscription, no base package', null, [], { monthly: 599, yearly: 5990 }],
    ['discount 0 with an add-on', { monthlyFee: 599, discount: 0 }, ['delivery'], { monthly: 678, addonsTotal: 79 }],
    ['a discount above 100 % never goes below 0', { monthlyFee: 100, discount: 150 }, [], { monthly: 0 }],
  ] as const)('%s', (_name, sub, selected, expected) => {
    const offered = offeredAddons([{ type: 'addon', slug: 'delivery', monthlyPrice: 79 }]);
    const f = planFigures(sub, 599, offered, selected);
    for (const [k, v] of Object.entries(expected)) expect(f[k as keyof typeof f]).toBeCloseTo(v, 6);
  });

  it('offers add-ons except the hidden ones; the base fee comes from the base package', () => {
    const pkgs = [
      { type: 'base', slug: 'base', monthlyPrice: 499 },
      { type: 'addon', slug: 'api', monthlyPrice: 1 },
      { type: 'addon', slug: 'premium', monthlyPrice: 199 },
    ];
    expect(offeredAddons(pkgs).map((a) => a.id)).toEqual(['premium']);
    expect(baseFee(pkgs)).toBe(499);
    expect(baseFee([])).toBe(599);
  });

  it('days left, statuses, active add-ons and payment defaults', () => {
    const now = new Date('2026-03-10T00:00:00Z');
    expect(daysLeft('2026-03-01T00:00:00Z', now)).toBe(0);
    expect(daysLeft('2026-03-11T01:00:00Z', now)).toBe(2);
    expect(daysLeft(null, now)).toBe(0);
    expect(statusOf('weird')).toBe('cancelled');
    expect(activeAddons({ activeAddons: ['a', 'a', '', null, 3] })).toEqual(['a', '3']);
    expect(readPaymentSettings(undefined)).toEqual({ cash: { enabled: true }, online: { enabled: false } });
    expect(readPaymentSettings({ cash: { enabled: false }, online: { enabled: true, key: 'k' } })).toEqual({ cash: { enabled: false }, online: { enabled: true, key: 'k' } });
  });
});
