import { afterEach, describe, expect, it, vi } from 'vitest';
import { formatDateTime, formatMoney, formatRelativeTime } from './format';
import { useAppStore } from '@/store/appStore';

afterEach(() => {
  useAppStore.setState({ language: 'tr' });
  vi.useRealTimers();
});

describe('formatMoney', () => {
  const az = new Intl.NumberFormat('az-AZ', { maximumFractionDigits: 2 }).format(1234.5);

  it.each([
    [1234.5, 'tr', {}, '1.234,5 ₺'],
    [1234.5, 'tr', { showSymbol: false }, '1.234,5'],
    [1234.5, 'en', {}, '1,234.5 ₺'],
    [1234.5, 'az', {}, `${az} ₺`],
    [1234.567, 'tr', {}, '1.234,57 ₺'],
    [12, 'tr', { suffix: ' / saat' }, '12 ₺ / saat'],
    [0, 'xx', {}, '0 ₺'],
    ['99.9', 'tr', {}, '99,9 ₺'],
    [Number.NaN, 'tr', {}, '0 ₺'],
    [undefined, 'tr', {}, '0 ₺'],
  ])('%j in %s with %j gives %j', (value, language, options, expected) => {
    expect(formatMoney(value as number, language, options)).toBe(expected);
  });

  it('defaults to the store language', () => {
    useAppStore.setState({ language: 'en' });
    expect(formatMoney(1000)).toBe('1,000 ₺');
  });
});

describe('formatDateTime', () => {
  const when = new Date(2026, 2, 5, 14, 7); // 5 March 2026, 14:07 local time

  it.each([
    ['tr', undefined, '05 Mar 2026 14:07'],
    ['en', undefined, '05 Mar 2026 14:07'],
    ['tr', 'd MMMM yyyy, EEEE', '5 Mart 2026, Perşembe'],
    ['az', 'd MMMM yyyy, EEEE', '5 Mart 2026, Perşembe'],
    ['en', 'd MMMM yyyy, EEEE', '5 March 2026, Thursday'],
    ['tr', 'yyyy-MM-dd', '2026-03-05'],
  ])('in %s with %s', (language, pattern, expected) => {
    useAppStore.setState({ language: language as never });
    expect(formatDateTime(when, pattern)).toBe(expected);
  });

  it.each([null, undefined, '', 'not a date', Number.NaN])('gives an empty text for %j', (value) => {
    expect(formatDateTime(value as never)).toBe('');
  });

  it('reads ISO text', () => {
    expect(formatDateTime('2026-03-05T14:07:00', 'dd MMMM yyyy')).toBe('05 Mart 2026');
  });
});

describe('formatRelativeTime', () => {
  it.each([
    ['tr', -3600_000, 'yaklaşık 1 saat önce'],
    ['tr', 2 * 86400_000, '2 gün sonra'],
    ['az', -3600_000, 'yaklaşık 1 saat önce'],
    ['en', -3600_000, 'about 1 hour ago'],
    ['en', 2 * 86400_000, 'in 2 days'],
  ])('in %s for an offset of %i ms', (language, offset, expected) => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-06-01T12:00:00Z'));
    useAppStore.setState({ language: language as never });
    expect(formatRelativeTime(new Date(Date.now() + offset).toISOString())).toBe(expected);
  });

  it('gives an empty text for an invalid time', () => {
    expect(formatRelativeTime('yesterday-ish')).toBe('');
  });
});
