/** The campaigns page's rules as plain functions: display state, form values, checks and the request body. */

export type DiscountType = 'percentage' | 'fixed';
export type AppliesTo = 'all' | 'products' | 'services';
export type CouponType = 'none' | 'code' | 'selectable';

export interface Campaign {
  campaignId: string;
  name: string;
  description?: string;
  discountType: DiscountType;
  discountValue: number;
  minOrderAmount?: number;
  startDate: string;
  endDate: string;
  appliesTo?: AppliesTo;
  maxUsageCount?: number | null;
  usageCount?: number;
  isActive: boolean;
  couponType?: CouponType;
  couponCode?: string;
}

export type RunState = 'active' | 'upcoming' | 'expired' | 'paused';

// Businesses keep Türkiye's time (UTC+03:00 all year), as the marketplace does: a bare date is a day there.
const BUSINESS_OFFSET_MS = 3 * 3_600_000;
const bareDay = (t: string) => t.length === 10;
const startInstant = (t: string) => (bareDay(t) ? Date.parse(`${t}T00:00:00.000Z`) - BUSINESS_OFFSET_MS : Date.parse(t));
const endInstant = (t: string) => (bareDay(t) ? Date.parse(`${t}T00:00:00.000Z`) - BUSINESS_OFFSET_MS + 86_400_000 : Date.parse(t) + 1);

/** Switched off wins; otherwise the dates decide (the end day runs through its last minute), against the clock. */
export function runState(c: Pick<Campaign, 'isActive' | 'startDate' | 'endDate'>, now: Date): RunState {
  if (!c.isActive) return 'paused';
  const t = now.getTime();
  if (t < startInstant(c.startDate)) return 'upcoming';
  if (t >= endInstant(c.endDate)) return 'expired';
  return 'active';
}

export interface FormValues {
  name: string;
  description: string;
  discountType: DiscountType;
  discountValue: string;
  minOrderAmount: string;
  startDate: string;
  endDate: string;
  maxUsageCount: string;
  appliesTo: AppliesTo;
  couponType: CouponType;
  couponCode: string;
}

const THIRTY_DAYS_MS = 2_592_000_000;
const utcDay = (ms: number) => new Date(ms).toISOString().slice(0, 10);

/** A new form: empty texts, today and 30 days later as UTC dates. */
export const emptyForm = (now: Date): FormValues => ({
  name: '',
  description: '',
  discountType: 'percentage',
  discountValue: '',
  minOrderAmount: '',
  startDate: utcDay(now.getTime()),
  endDate: utcDay(now.getTime() + THIRTY_DAYS_MS),
  maxUsageCount: '',
  appliesTo: 'all',
  couponType: 'none',
  couponCode: '',
});

export const formFrom = (c: Campaign): FormValues => ({
  name: c.name ?? '',
  description: c.description ?? '',
  discountType: c.discountType,
  discountValue: String(c.discountValue ?? ''),
  minOrderAmount: c.minOrderAmount ? String(c.minOrderAmount) : '',
  startDate: (c.startDate ?? '').slice(0, 10),
  endDate: (c.endDate ?? '').slice(0, 10),
  maxUsageCount: c.maxUsageCount != null ? String(c.maxUsageCount) : '',
  appliesTo: c.appliesTo ?? 'all',
  couponType: c.couponType ?? 'none',
  couponCode: c.couponCode ?? '',
});

/**
 * What may be typed as a code: the letters of the Turkish and English alphabets and digits, 3 to 20 of them, kept
 * in capitals made with the Turkish rules (i → İ). The server checks and capitalises the same way.
 */
export const COUPON_CODE = /^[A-ZÇĞİÖŞÜ0-9]{3,20}$/u;
export const codeCapitals = (text: string) => text.normalize('NFC').toLocaleUpperCase('tr-TR');

export type FormProblem =
  | 'nameRequired'
  | 'invalidDiscount'
  | 'maxPercentage'
  | 'minOrderNegative'
  | 'datesRequired'
  | 'endAfterStart'
  | 'usageLimit'
  | 'codeRequired'
  | 'codeFormat';

/** The first problem, in the order the form checks them; null when the form may be saved. */
export function formProblem(v: FormValues): FormProblem | null {
  if (!v.name.trim()) return 'nameRequired';
  const value = v.discountValue.trim() === '' ? NaN : Number(v.discountValue);
  if (!Number.isFinite(value) || value <= 0) return 'invalidDiscount';
  if (v.discountType === 'percentage' && value > 100) return 'maxPercentage';
  const minimum = v.minOrderAmount.trim() === '' ? 0 : Number(v.minOrderAmount);
  if (!Number.isFinite(minimum) || minimum < 0) return 'minOrderNegative';
  if (!v.startDate || !v.endDate) return 'datesRequired';
  if (!(new Date(v.startDate).getTime() < new Date(v.endDate).getTime())) return 'endAfterStart';
  const limit = v.maxUsageCount.trim() === '' ? null : Number(v.maxUsageCount);
  if (limit !== null && !(Number.isInteger(limit) && limit >= 1)) return 'usageLimit';
  if (v.couponType === 'code') {
    const code = codeCapitals(v.couponCode.trim());
    if (!code) return 'codeRequired';
    if (!COUPON_CODE.test(code)) return 'codeFormat';
  }
  return null;
}

/** The texts of the checks the dictionaries do not hold (the server answers the same). */
export const CODE_TEXTS: Record<'codeRequired' | 'codeFormat' | 'minOrderNegative' | 'usageLimit', [string, string]> = {
  codeRequired: ['Kupon kodu zorunludur', 'A coupon code is required'],
  codeFormat: ['Kupon kodu 3-20 harf veya rakamdan oluşmalıdır (boşluk ve işaret olmadan)', 'A coupon code is 3 to 20 letters or digits, with no spaces or signs'],
  minOrderNegative: ['Minimum sipariş tutarı 0 veya daha büyük olmalıdır', 'The minimum order amount must be 0 or more'],
  usageLimit: ['Maksimum kullanım sayısı en az 1 olmalıdır (sınırsız için boş bırakın)', 'The usage limit must be at least 1 (leave it empty for no limit)'],
};

export function campaignBody(v: FormValues, businessId: string) {
  const max = v.maxUsageCount.trim();
  return {
    businessId,
    branchId: null,
    name: v.name.trim(),
    description: v.description.trim(),
    discountType: v.discountType,
    discountValue: Number(v.discountValue),
    minOrderAmount: v.minOrderAmount.trim() === '' ? 0 : Number(v.minOrderAmount),
    startDate: v.startDate,
    endDate: v.endDate,
    appliesTo: v.appliesTo,
    maxUsageCount: max === '' ? null : Math.trunc(Number(max)),
    couponType: v.couponType,
    ...(v.couponType === 'code' ? { couponCode: codeCapitals(v.couponCode.trim()) } : {}),
  };
}

/** "3 / 50" with a limit, else the count alone. */
export const usageCount = (c: Campaign) => (c.maxUsageCount != null ? `${c.usageCount ?? 0}/${c.maxUsageCount}` : String(c.usageCount ?? 0));

/** "%20 İndirim" or "50 TL İndirim". */
export const discountText = (c: Campaign, discountWord: string) =>
  c.discountType === 'percentage' ? `%${c.discountValue} ${discountWord}` : `${c.discountValue} TL ${discountWord}`;

const DAY = { day: '2-digit', month: '2-digit', year: 'numeric' } as const;
const dayFormat = new Intl.DateTimeFormat('tr-TR', DAY);
// A bare date is a UTC day; shown as that day wherever the computer is.
const utcDayFormat = new Intl.DateTimeFormat('tr-TR', { ...DAY, timeZone: 'UTC' });
export const dateRange = (c: Campaign) => {
  const f = (t: string) => {
    const d = new Date(t);
    if (Number.isNaN(d.getTime())) return '';
    return (t.length === 10 ? utcDayFormat : dayFormat).format(d);
  };
  return `${f(c.startDate)} – ${f(c.endDate)}`;
};
