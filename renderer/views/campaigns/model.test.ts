import { describe, expect, it } from 'vitest';
import { campaignBody, dateRange, emptyForm, formFrom, formProblem, runState, usageCount, type Campaign, type FormValues } from './model';

const valid: FormValues = {
  name: 'Yaz',
  description: '',
  discountType: 'percentage',
  discountValue: '20',
  minOrderAmount: '',
  startDate: '2026-03-01',
  endDate: '2026-04-01',
  maxUsageCount: '',
  appliesTo: 'all',
  couponType: 'none',
  couponCode: '',
};

describe('campaign rules', () => {
  it('checks the form in order, each problem with its own key', () => {
    const cases: [Partial<FormValues>, ReturnType<typeof formProblem>][] = [
      [{}, null],
      [{ name: '  ' }, 'nameRequired'],
      [{ name: '', discountValue: '' }, 'nameRequired'],
      [{ discountValue: '' }, 'invalidDiscount'],
      [{ discountValue: '0' }, 'invalidDiscount'],
      [{ discountValue: 'abc' }, 'invalidDiscount'],
      [{ discountValue: '100' }, null],
      [{ discountValue: '100.5' }, 'maxPercentage'],
      [{ discountType: 'fixed', discountValue: '250' }, null],
      [{ startDate: '' }, 'datesRequired'],
      [{ endDate: '2026-03-01' }, 'endAfterStart'],
      [{ couponType: 'code', couponCode: '' }, 'codeRequired'],
      [{ couponType: 'code', couponCode: 'YA' }, 'codeFormat'],
      [{ couponType: 'code', couponCode: 'YAZ 20' }, 'codeFormat'],
      [{ couponType: 'code', couponCode: 'YAZA20' }, null],
      [{ couponType: 'code', couponCode: 'İNDİRİM' }, null],
      [{ couponType: 'code', couponCode: 'ŞUBAT' }, null],
      [{ couponType: 'code', couponCode: 'çiğ köfte' }, 'codeFormat'],
      [{ couponType: 'code', couponCode: 'çiğköfte' }, null],
      [{ couponType: 'code', couponCode: 'YAZ-20' }, 'codeFormat'],
      [{ minOrderAmount: '-1' }, 'minOrderNegative'],
      [{ minOrderAmount: '0' }, null],
      [{ maxUsageCount: '0' }, 'usageLimit'],
      [{ maxUsageCount: '2.5' }, 'usageLimit'],
      [{ maxUsageCount: '1' }, null],
      // A code typed before switching to another kind does not matter.
      [{ couponType: 'selectable', couponCode: 'x' }, null],
    ];
    for (const [patch, want] of cases) expect(formProblem({ ...valid, ...patch }), JSON.stringify(patch)).toBe(want);
  });

  it('the state: switched off wins over the dates, otherwise the clock against start and end', () => {
    const c = { isActive: true, startDate: '2026-03-01', endDate: '2026-03-31' };
    const cases: [Partial<typeof c>, string, string][] = [
      [{}, '2026-03-10T12:00:00Z', 'active'],
      [{}, '2026-02-20T12:00:00Z', 'upcoming'],
      [{}, '2026-04-02T12:00:00Z', 'expired'],
      // The days are Türkiye's: the last one runs until 24:00 there (21:00 UTC), the first starts at its midnight.
      [{}, '2026-02-28T21:00:00Z', 'active'],
      [{}, '2026-02-28T20:59:59Z', 'upcoming'],
      [{}, '2026-03-31T20:59:59Z', 'active'],
      [{}, '2026-03-31T21:00:00Z', 'expired'],
      [{ isActive: false }, '2026-03-10T12:00:00Z', 'paused'],
      [{ isActive: false }, '2026-04-02T12:00:00Z', 'paused'],
    ];
    for (const [patch, now, want] of cases) expect(runState({ ...c, ...patch }, new Date(now))).toBe(want);
  });

  it('the body: trimmed texts, numbers, null for no limit, a code only for the kind "code"', () => {
    expect(campaignBody({ ...valid, name: ' Yaz ', minOrderAmount: '', maxUsageCount: '' }, 'b1')).toEqual({
      businessId: 'b1',
      branchId: null,
      name: 'Yaz',
      description: '',
      discountType: 'percentage',
      discountValue: 20,
      minOrderAmount: 0,
      startDate: '2026-03-01',
      endDate: '2026-04-01',
      appliesTo: 'all',
      maxUsageCount: null,
      couponType: 'none',
    });
    expect(campaignBody({ ...valid, couponType: 'code', couponCode: ' YAZA20 ', maxUsageCount: '50', minOrderAmount: '100' }, 'b1')).toMatchObject({
      couponCode: 'YAZA20',
      maxUsageCount: 50,
      minOrderAmount: 100,
    });
    expect(campaignBody({ ...valid, couponType: 'selectable', couponCode: 'YAZA20' }, 'b1')).not.toHaveProperty('couponCode');
  });

  it('a new form runs 30 days from today (UTC); editing fills the form from the record', () => {
    expect(emptyForm(new Date('2026-03-10T22:30:00Z'))).toMatchObject({ startDate: '2026-03-10', endDate: '2026-04-09', couponType: 'none' });
    const c: Campaign = { campaignId: 'c', name: 'X', discountType: 'fixed', discountValue: 50, minOrderAmount: 0, startDate: '2026-03-01T00:00:00.000Z', endDate: '2026-04-01', isActive: true };
    expect(formFrom(c)).toMatchObject({ discountValue: '50', minOrderAmount: '', startDate: '2026-03-01', maxUsageCount: '', couponType: 'none', couponCode: '', description: '' });
  });

  it('usage and dates as the card reads them', () => {
    const c: Campaign = { campaignId: 'c', name: 'X', discountType: 'fixed', discountValue: 5, startDate: '2026-03-01', endDate: '2026-04-01', isActive: true, usageCount: 3 };
    expect(usageCount(c)).toBe('3');
    expect(usageCount({ ...c, maxUsageCount: 50 })).toBe('3/50');
    expect(dateRange(c)).toBe('01.03.2026 – 01.04.2026');
  });
});
