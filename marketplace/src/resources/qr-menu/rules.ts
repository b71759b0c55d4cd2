/** A table as the panel reads and writes it: exactly these four members. */
export interface QrTable {
  id: string;
  name: string;
  status: 'empty' | 'occupied';
  occupiedAt: string | null;
}

export const DEFAULT_RELEASE_MINUTES = 60;

/**
 * The stored form of a table the panel sent: any status other than "occupied" is "empty" with no time; an
 * occupied table keeps its time, or takes `now` when it came without a readable one.
 */
export function normaliseTable(
  t: { id: string; name?: string | null; status?: string | null; occupiedAt?: string | null },
  now: string,
): QrTable {
  const occupied = t.status === 'occupied';
  const at =
    occupied && typeof t.occupiedAt === 'string' && Number.isFinite(Date.parse(t.occupiedAt)) ? new Date(t.occupiedAt).toISOString() : now;
  return { id: t.id, name: t.name ?? '', status: occupied ? 'occupied' : 'empty', occupiedAt: occupied ? at : null };
}
