import type { Db } from './db.js';
import type { Clock } from './clock.js';
import type { Settings } from './settings.js';
import type { Limits } from './limits.js';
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
  /**
   * Closes the open realtime connections of an account (only those of one sign-in when `familyId` is given):
   * after a sign-out, a deactivation or a change of its businesses. The panel reconnects with a fresh token if
   * it still may.
   */
  disconnectUser(userId: string, familyId?: string): void;
}

/** What every handler may use: no globals. */
export interface AppContext {
  db: Db;
  clock: Clock;
  settings: Settings;
  events: EventSink;
  limits: Limits;
}

declare global {
  // eslint-disable-next-line @typescript-eslint/no-namespace
  namespace Express {
    interface Request {
      user?: UserRow;
      /** The sign-in (refresh-token family) of the access token that authenticated the request. */
      signInFamily?: string | null;
      access?: BusinessAccess;
    }
  }
}
