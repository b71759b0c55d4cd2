import type { Db } from './db.js';
import type { Clock } from './clock.js';
import type { Settings } from './settings.js';
import type { UserRow } from '../resources/auth/queries.js';
import type { BusinessAccess } from '../resources/businesses/queries.js';

/** Emits realtime events; filled in once the Socket.IO server exists. */
export interface EventSink {
  /**
   * To the people of a business who may see a record of `branchId`: its full-access staff, and that branch's
   * manager. A record without a branch (null) reaches only the full-access staff.
   */
  toBusiness(businessId: string, branchId: string | null, event: string, payload: unknown): void;
  toUser(userId: string, event: string, payload: unknown): void;
  /** One emission to several rooms ("business:…", "business:…:branch:…", "user:…", "chat:…"): a socket in more than one gets it once. */
  toRooms(rooms: string[], event: string, payload: unknown): void;
}

/** What every handler may use: no globals. */
export interface AppContext {
  db: Db;
  clock: Clock;
  settings: Settings;
  events: EventSink;
}

declare global {
  // eslint-disable-next-line @typescript-eslint/no-namespace
  namespace Express {
    interface Request {
      user?: UserRow;
      access?: BusinessAccess;
    }
  }
}
