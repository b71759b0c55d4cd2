import { format, formatDistanceToNow } from 'date-fns';
import { enUS, tr as trLocale } from 'date-fns/locale';
import { useAppStore } from '@/store/appStore';

const NUMBER_LOCALES: Record<string, string> = { en: 'en-US', az: 'az-AZ' };

function currentLanguage(): string {
  return useAppStore.getState().language;
}

function dateLocale(language: string) {
  return language === 'en' ? enUS : trLocale;
}

function toDate(value: Date | string | number | null | undefined): Date | null {
  if (value === null || value === undefined || value === '') return null;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

// Built once per locale: long lists format thousands of amounts.
const moneyFormats = new Map<string, Intl.NumberFormat>();
function moneyFormat(locale: string): Intl.NumberFormat {
  let f = moneyFormats.get(locale);
  if (!f) {
    f = new Intl.NumberFormat(locale, { minimumFractionDigits: 0, maximumFractionDigits: 2 });
    moneyFormats.set(locale, f);
  }
  return f;
}

export interface MoneyOptions {
  showSymbol?: boolean;
  suffix?: string;
}

/** "1.234,5 ₺" in Turkish; grouping and decimals follow the language, at most two decimals. */
export function formatMoney(value: number | string | null | undefined, language?: string, options: MoneyOptions = {}): string {
  const lang = language ?? currentLanguage();
  const locale = NUMBER_LOCALES[lang] ?? 'tr-TR';
  const number = typeof value === 'number' ? value : Number(value);
  const text = moneyFormat(locale).format(Number.isFinite(number) ? number : 0);
  return `${text}${options.showSymbol === false ? '' : ' ₺'}${options.suffix ?? ''}`;
}

/** date-fns pattern formatting; English month names for "en", Turkish otherwise. Invalid input gives "". */
export function formatDateTime(value: Date | string | number | null | undefined, pattern = 'dd MMM yyyy HH:mm'): string {
  const date = toDate(value);
  if (!date) return '';
  try {
    return format(date, pattern, { locale: dateLocale(currentLanguage()) });
  } catch {
    return '';
  }
}

/** Distance to now with a suffix: "yaklaşık 1 saat önce", "in about 1 hour". Invalid input gives "". */
export function formatRelativeTime(value: Date | string | number | null | undefined): string {
  const date = toDate(value);
  if (!date) return '';
  return formatDistanceToNow(date, { addSuffix: true, locale: dateLocale(currentLanguage()) });
}
