/**
 * The marketplace's businesses keep Turkish time, which has been UTC+03:00 all year since 2016,
 * so "today" is computed with a fixed offset rather than the host's time zone.
 */
export const BUSINESS_UTC_OFFSET_MIN = 180;

const shifted = (d: Date) => new Date(d.getTime() + BUSINESS_UTC_OFFSET_MIN * 60_000);

/** "yyyy-MM-dd" of the business's calendar day at instant `d`. */
export const businessDay = (d: Date): string => shifted(d).toISOString().slice(0, 10);

/** "HH:mm" of the business's clock at instant `d`. */
export const businessTime = (d: Date): string => shifted(d).toISOString().slice(11, 16);

/** The UTC instants where the business day containing `d` starts and ends (ISO text). */
export function businessDayBounds(d: Date): { start: string; end: string } {
  const day = businessDay(d);
  const start = new Date(Date.parse(`${day}T00:00:00Z`) - BUSINESS_UTC_OFFSET_MIN * 60_000);
  return { start: start.toISOString(), end: new Date(start.getTime() + 86_400_000).toISOString() };
}
