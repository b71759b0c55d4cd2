import { BUSINESS_UTC_OFFSET_MIN, businessDay } from '../../core/day.js';

export const PERIODS = ['daily', 'weekly', 'monthly', 'yearly', 'custom'] as const;
export type Period = (typeof PERIODS)[number];

/** How the revenue series is cut: by the hour for one day, by the day up to two months, by the month beyond. */
export type Bucket = 'hour' | 'day' | 'month';

export interface Range {
  /** First and last business day of the range, "yyyy-MM-dd", both included. */
  startDay: string;
  endDay: string;
  /** The same range as UTC instants (ISO text), start included, end excluded. */
  start: string;
  end: string;
  bucket: Bucket;
}

const DAY_MS = 86_400_000;
const dayMs = (day: string) => Date.parse(`${day}T00:00:00Z`);
export const addDays = (day: string, n: number) => new Date(dayMs(day) + n * DAY_MS).toISOString().slice(0, 10);
/** The UTC instant at which a business day starts. */
export const dayStartIso = (day: string) => new Date(dayMs(day) - BUSINESS_UTC_OFFSET_MIN * 60_000).toISOString();
/** Monday of the week holding `day`. */
export const mondayOf = (day: string) => addDays(day, -((new Date(dayMs(day)).getUTCDay() + 6) % 7));
export const daysBetween = (from: string, to: string) => Math.round((dayMs(to) - dayMs(from)) / DAY_MS);

/**
 * The business days a period covers at instant `now`: today; this week from Monday; this month from the 1st;
 * this year from 1 January (each up to today); or the custom days, both included.
 */
export function periodRange(period: Period, now: Date, custom?: { startDate: string; endDate: string }): Range {
  const today = businessDay(now);
  let startDay: string;
  let endDay = today;
  if (period === 'daily') startDay = today;
  else if (period === 'weekly') startDay = mondayOf(today);
  else if (period === 'monthly') startDay = `${today.slice(0, 8)}01`;
  else if (period === 'yearly') startDay = `${today.slice(0, 5)}01-01`;
  else {
    if (!custom) throw new Error('custom period without dates');
    startDay = custom.startDate;
    endDay = custom.endDate;
  }
  const span = daysBetween(startDay, endDay);
  const bucket: Bucket = span === 0 ? 'hour' : span <= 62 ? 'day' : 'month';
  return { startDay, endDay, start: dayStartIso(startDay), end: dayStartIso(addDays(endDay, 1)), bucket };
}

/** The series' bucket keys in order, so that quiet hours, days and months show as zero bars. */
export function bucketKeys(r: Range): string[] {
  const keys: string[] = [];
  if (r.bucket === 'hour') {
    for (let h = 0; h < 24; h++) keys.push(`${r.startDay}T${String(h).padStart(2, '0')}:00`);
  } else if (r.bucket === 'day') {
    for (let d = r.startDay; d <= r.endDay; d = addDays(d, 1)) keys.push(d);
  } else {
    let [y, m] = r.startDay.split('-').map(Number);
    const last = r.endDay.slice(0, 7);
    for (;;) {
      const key = `${y}-${String(m).padStart(2, '0')}`;
      if (key > last) break;
      keys.push(`${key}-01`);
      if (++m > 12) ((m = 1), y++);
    }
  }
  return keys;
}

/** strftime formats giving each bucket's key from a local date-time. */
export const BUCKET_FORMAT: Record<Bucket, string> = { hour: '%Y-%m-%dT%H:00', day: '%Y-%m-%d', month: '%Y-%m-01' };

/** Weekday names, Monday first (the business's week), in the language asked. */
export const WEEKDAY_NAMES: Record<string, readonly string[]> = {
  tr: ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'],
  en: ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'],
  az: ['Bazar ertəsi', 'Çərşənbə axşamı', 'Çərşənbə', 'Cümə axşamı', 'Cümə', 'Şənbə', 'Bazar'],
};

/** "tr", "en" or "az" from an Accept-Language header; Turkish otherwise. */
export function languageOf(header: string | undefined): 'tr' | 'en' | 'az' {
  const first = (header ?? '').split(',')[0].trim().slice(0, 2).toLowerCase();
  return first === 'en' || first === 'az' ? first : 'tr';
}
