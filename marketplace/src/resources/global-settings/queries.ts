import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

/** Switches the platform applies to every business. */
export const DEFAULT_GLOBAL_SETTINGS = { suspendedProduct: true, maintenanceMode: false } as const;

export function readGlobalSettings(db: Db): Record<string, unknown> {
  const rows = prep(db, 'SELECT key, value FROM global_settings ORDER BY key').all() as { key: string; value: string }[];
  const out: Record<string, unknown> = { ...DEFAULT_GLOBAL_SETTINGS };
  for (const r of rows) out[r.key] = parseJson(r.value, null);
  return out;
}

export function writeGlobalSetting(db: Db, key: string, value: unknown): void {
  prep(db, 'INSERT INTO global_settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value').run(
    key,
    JSON.stringify(value),
  );
}
