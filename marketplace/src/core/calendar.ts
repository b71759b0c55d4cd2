import { z } from 'zod';

/** Whether "YYYY-MM-DD" names a day that exists ("2026-02-31" does not). */
export const dayExists = (d: string) => {
  const ms = Date.parse(`${d}T00:00:00Z`);
  return Number.isFinite(ms) && new Date(ms).toISOString().slice(0, 10) === d;
};

export const NO_SUCH_DAY = 'Takvimde böyle bir gün yok';

/** A calendar day "YYYY-MM-DD" that exists; the existence is asked only of a well-formed day. */
export const calendarDay = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/)
  .pipe(z.string().refine(dayExists, { message: NO_SUCH_DAY, params: { clear: true } }));

/** How far ahead a customer may ask for a day; beyond it a booking is a mistake or an attempt to hold the calendar. */
export const BOOKING_HORIZON_DAYS = 365;
export const BEYOND_HORIZON = 'En fazla bir yıl sonrası için randevu alınabilir';

export const beyondHorizon = (day: string, today: string) =>
  Date.parse(`${day}T00:00:00Z`) - Date.parse(`${today}T00:00:00Z`) > BOOKING_HORIZON_DAYS * 86_400_000;
