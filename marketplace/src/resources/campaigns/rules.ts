import { BUSINESS_UTC_OFFSET_MIN } from '../../core/day.js';
/**
 * Campaign and coupon rules as plain functions: the checks of a campaign record (the panel's form checks the
 * same things in the same order), when a coupon may be used, and how much it takes off a basket.
 */

export type DiscountType = 'percentage' | 'fixed';
export type AppliesTo = 'all' | 'products' | 'services';
export type CouponType = 'none' | 'code' | 'selectable';

export interface CampaignRules {
  name: string;
  discountType: DiscountType;
  discountValue: number;
  minOrderAmount: number;
  startDate: string;
  endDate: string;
  appliesTo: AppliesTo;
  maxUsageCount: number | null;
  usageCount: number;
  isActive: boolean;
  couponType: CouponType;
  couponCode: string | null;
}

export const MSG = {
  nameRequired: 'Kampanya adı zorunludur',
  invalidDiscount: 'Geçerli bir indirim değeri girin',
  maxPercentage: "Yüzde indirim 100'ü geçemez",
  datesRequired: 'Başlangıç ve bitiş tarihleri zorunludur',
  endAfterStart: 'Bitiş tarihi başlangıçtan sonra olmalıdır',
  codeRequired: 'Kupon kodu zorunludur',
  codeFormat: 'Kupon kodu 3-20 harf veya rakamdan oluşmalıdır (boşluk ve işaret olmadan)',
  minOrderNegative: 'Minimum sipariş tutarı 0 veya daha büyük olmalıdır',
  usageLimit: 'Maksimum kullanım sayısı en az 1 olmalıdır (sınırsız için boş bırakın)',
  codeTaken: 'Bu kupon kodu başka bir kampanyada kullanılıyor',
  notFound: 'Kampanya bulunamadı',
  ownersOnly: 'Kampanyaları yalnızca işletme yöneticileri değiştirebilir',
  invalidCoupon: 'Geçersiz kupon kodu',
  paused: 'Bu kupon şu anda kullanılamıyor',
  notStarted: 'Kupon henüz başlamadı',
  expired: 'Kuponun süresi doldu',
  exhausted: 'Kupon kullanım limiti doldu',
  usedBefore: 'Bu kuponu daha önce kullandınız',
  otherBranch: 'Bu kupon bu şubede geçerli değil',
} as const;

/**
 * Codes are kept in capitals, made with the Turkish rules (i → İ, ı → I); what may be typed is the letters of the
 * Turkish and English alphabets and digits, 3 to 20 of them. The panel checks the same.
 */
export const COUPON_CODE = /^[A-ZÇĞİÖŞÜ0-9]{3,20}$/u;
export const normaliseCode = (text: string) => text.normalize('NFC').trim().toLocaleUpperCase('tr-TR');
/** What two codes are compared by: their capitals with the dotted İ read as I, so no keyboard locks a customer out. */
export const codeKey = (text: string) => normaliseCode(text).replace(/İ/g, 'I');

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const isDate = (t: string) =>
  DATE.test(t) && !Number.isNaN(Date.parse(`${t}T00:00:00Z`)) && new Date(`${t}T00:00:00Z`).toISOString().startsWith(t);

const OFFSET_MS = BUSINESS_UTC_OFFSET_MIN * 60_000;
const bareDay = (t: string) => t.length === 10;
/** When a campaign starts: a bare day starts at midnight of that day in the business's time (Türkiye). */
export const startInstant = (t: string) => (bareDay(t) ? Date.parse(`${t}T00:00:00.000Z`) - OFFSET_MS : Date.parse(t));
/** When a campaign is over: a bare end day runs through its last minute in the business's time. */
export const endInstant = (t: string) => (bareDay(t) ? Date.parse(`${t}T00:00:00.000Z`) - OFFSET_MS + 86_400_000 : Date.parse(t) + 1);

/** The first problem of a campaign record, in the form's order, or null. */
export function campaignProblem(c: Omit<CampaignRules, 'usageCount' | 'isActive'>): string | null {
  if (!c.name.trim()) return MSG.nameRequired;
  if (!Number.isFinite(c.discountValue) || c.discountValue <= 0) return MSG.invalidDiscount;
  if (c.discountType === 'percentage' && c.discountValue > 100) return MSG.maxPercentage;
  if (!Number.isFinite(c.minOrderAmount) || c.minOrderAmount < 0) return MSG.minOrderNegative;
  if (!c.startDate || !c.endDate || !isDate(c.startDate) || !isDate(c.endDate)) return MSG.datesRequired;
  if (!(c.startDate < c.endDate)) return MSG.endAfterStart;
  if (c.maxUsageCount !== null && !(Number.isInteger(c.maxUsageCount) && c.maxUsageCount >= 1)) return MSG.usageLimit;
  if (c.couponType === 'code') {
    if (!c.couponCode) return MSG.codeRequired;
    if (!COUPON_CODE.test(c.couponCode)) return MSG.codeFormat;
  }
  return null;
}

export type RunState = 'active' | 'upcoming' | 'expired' | 'paused';

/** What the panel shows for a campaign at `now`: switched off wins over its dates. */
export function runState(c: Pick<CampaignRules, 'isActive' | 'startDate' | 'endDate'>, now: Date): RunState {
  if (!c.isActive) return 'paused';
  const t = now.getTime();
  if (t < startInstant(c.startDate)) return 'upcoming';
  if (t >= endInstant(c.endDate)) return 'expired';
  return 'active';
}

/** Why a campaign's coupon cannot be used now (null when it can); `usedBefore` is the customer's own earlier use. */
export function couponRefusal(c: Omit<CampaignRules, 'couponCode' | 'name'>, now: Date, usedBefore = false): string | null {
  const state = runState(c, now);
  if (state === 'paused') return MSG.paused;
  if (state === 'upcoming') return MSG.notStarted;
  if (state === 'expired') return MSG.expired;
  if (c.maxUsageCount !== null && c.usageCount >= c.maxUsageCount) return MSG.exhausted;
  if (usedBefore) return MSG.usedBefore;
  return null;
}

export interface BasketLine {
  kind: 'product' | 'service';
  kurus: number;
}

/**
 * The discount in kuruş: nothing below the minimum basket; a percentage of the lines in the campaign's scope,
 * rounded to whole kuruş; a fixed amount never more than those lines. The minimum is compared with the whole basket.
 */
export function discountKurus(
  c: Pick<CampaignRules, 'discountType' | 'discountValue' | 'minOrderAmount' | 'appliesTo'>,
  lines: BasketLine[],
): number {
  const subtotal = lines.reduce((s, l) => s + l.kurus, 0);
  if (c.minOrderAmount > 0 && subtotal < Math.round(c.minOrderAmount * 100)) return 0;
  const base = lines
    .filter((l) => c.appliesTo === 'all' || (c.appliesTo === 'products') === (l.kind === 'product'))
    .reduce((s, l) => s + l.kurus, 0);
  if (c.discountType === 'percentage') return Math.round((base * c.discountValue) / 100);
  return Math.min(Math.round(c.discountValue * 100), base);
}
