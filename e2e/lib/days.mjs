// Calendar days for journeys. The marketplace and the panel keep Turkish time (UTC+03:00 all year), so a journey
// names days the way they do, whatever zone or hour this machine is at.
const TURKEY_OFFSET_MS = 3 * 3_600_000;
const DAY_MS = 86_400_000;

/** "yyyy-MM-dd" of the business day `offset` days from the one at `at` (default now). */
export function businessDay(offset = 0, at = Date.now()) {
  return new Date(Number(at) + TURKEY_OFFSET_MS + offset * DAY_MS).toISOString().slice(0, 10);
}

/** "yyyy-MM-dd" of the universal-time day at `at` (default now). */
export const utcDay = (at = Date.now()) => new Date(Number(at)).toISOString().slice(0, 10);

const DAY_NAMES = ['Pazar', 'Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi'];

/** The Turkish day name ("Pazartesi" … "Pazar") of a "yyyy-MM-dd" day, as working hours key them. */
export const dayName = (day) => DAY_NAMES[new Date(`${day}T12:00:00Z`).getUTCDay()];

/**
 * The first business day at least `from` days ahead on which `workingHours` (seven entries keyed by day name)
 * has the business open over `start`–`end` ("HH:mm"), with its offset; journeys that book ahead use it so that
 * the weekday they run on never lands them on a closed day.
 */
export function openDayAhead(workingHours, { from = 1, start = '00:00', end = '23:59' } = {}) {
  for (let offset = from; offset < from + 14; offset++) {
    const day = businessDay(offset);
    const hours = workingHours.find((h) => h.day === dayName(day));
    if (hours && !hours.closed && hours.timeRanges.some((r) => r.open <= start && end <= r.close)) return { day, offset };
  }
  throw new Error(`no open day between ${start} and ${end} in the two weeks from ${businessDay(from)}`);
}
