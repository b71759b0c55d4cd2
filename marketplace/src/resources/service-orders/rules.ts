/** The statuses of a service job, in the order the panel lists them. */
export const SERVICE_STATUSES = ['pending', 'confirmed', 'in-progress', 'waiting-parts', 'ready', 'completed', 'cancelled'] as const;
export type ServiceStatus = (typeof SERVICE_STATUSES)[number];

const digits = (s: string) => s.replace(/\D/g, '');

/** Phones match on their digits; a leading country or trunk prefix is ignored by comparing the last ten. */
export function samePhone(a: string | null | undefined, b: string | null | undefined): boolean {
  const x = digits(a ?? '');
  const y = digits(b ?? '');
  if (x.length < 7 || y.length < 7) return false;
  return x.length >= 10 && y.length >= 10 ? x.slice(-10) === y.slice(-10) : x === y;
}

/**
 * Which of the business's customers a desk search names: an e-mail (any case), a phone (its digits), else a
 * name (any case) that exactly one customer has. Null when none or several match.
 */
export function matchCustomer<T extends { name: string; phone: string | null; email: string | null }>(
  customers: T[],
  search: string,
): T | null {
  const s = search.trim();
  if (!s) return null;
  const lower = s.toLocaleLowerCase('tr');
  if (s.includes('@')) return customers.find((c) => (c.email ?? '').toLocaleLowerCase('tr') === lower) ?? null;
  const byPhone = customers.filter((c) => samePhone(c.phone, s));
  if (byPhone.length > 0) return byPhone[0];
  const byName = customers.filter((c) => c.name.toLocaleLowerCase('tr') === lower);
  return byName.length === 1 ? byName[0] : null;
}
