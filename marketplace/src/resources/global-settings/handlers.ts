import type { AppContext } from '../../core/context.js';
import { forbidden } from '../../core/errors.js';
import type { UserRow } from '../auth/queries.js';
import { readGlobalSettings, writeGlobalSetting } from './queries.js';

/** Every signed-in account reads them (the panel's sidebar does); only the platform admin changes them. */
export const getGlobalSettings = (ctx: AppContext) => ({ settings: readGlobalSettings(ctx.db) });

export function updateGlobalSettings(ctx: AppContext, user: UserRow, body: { settings: Record<string, boolean | undefined> }) {
  if (user.role !== 'admin') throw forbidden('Bu işlem yalnızca platform yöneticilerine açık');
  ctx.db.transaction(() => {
    for (const [k, v] of Object.entries(body.settings)) if (v !== undefined) writeGlobalSetting(ctx.db, k, v);
  })();
  return getGlobalSettings(ctx);
}
