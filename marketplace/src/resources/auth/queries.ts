import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

export interface UserRow {
  id: string;
  email: string;
  name: string;
  phone: string | null;
  role: string;
  extra_roles: string;
  is_active: number;
  avatar: string | null;
  password_hash: string;
  created_at: string;
}

/** The account as the panel reads it (`User`). */
export function toUser(u: UserRow) {
  const out: Record<string, unknown> = {
    _id: u.id,
    id: u.id,
    name: u.name,
    email: u.email,
    role: u.role,
    extraRoles: parseJson<string[]>(u.extra_roles, []),
    isActive: u.is_active === 1,
    createdAt: u.created_at,
  };
  if (u.phone) out.phone = u.phone;
  if (u.avatar) out.avatar = u.avatar;
  return out;
}

export const findUserByEmail = (db: Db, email: string) => prep(db, 'SELECT * FROM users WHERE email = ?').get(email) as UserRow | undefined;

export const findUserById = (db: Db, id: string) => prep(db, 'SELECT * FROM users WHERE id = ?').get(id) as UserRow | undefined;

export const countUsers = (db: Db) => (prep(db, 'SELECT COUNT(*) AS n FROM users').get() as { n: number }).n;

export function insertUser(
  db: Db,
  u: {
    id: string;
    email: string;
    name: string;
    phone: string | null;
    role: string;
    extraRoles?: string[];
    passwordHash: string;
    createdAt: string;
    avatar?: string | null;
  },
): void {
  prep(
    db,
    `INSERT INTO users (id, email, name, phone, role, extra_roles, is_active, avatar, password_hash, created_at)
     VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?)`,
  ).run(u.id, u.email, u.name, u.phone, u.role, JSON.stringify(u.extraRoles ?? []), u.avatar ?? null, u.passwordHash, u.createdAt);
}

// ---- access and realtime tokens

export function insertAccessToken(
  db: Db,
  hash: string,
  userId: string,
  kind: 'access' | 'socket',
  expiresAt: string,
  now: string,
  familyId: string | null,
): void {
  prep(db, 'INSERT INTO access_tokens (token_hash, user_id, kind, expires_at, created_at, family_id) VALUES (?, ?, ?, ?, ?, ?)').run(
    hash,
    userId,
    kind,
    expiresAt,
    now,
    familyId,
  );
}

/** A token that has not expired, of an active account: the account, the sign-in it belongs to and its end. */
export interface TokenSession {
  user: UserRow;
  familyId: string | null;
  expiresAt: string;
}

export function findTokenSession(db: Db, hash: string, kind: 'access' | 'socket', now: string): TokenSession | undefined {
  const row = prep(
    db,
    `SELECT u.*, t.family_id AS t_family_id, t.expires_at AS t_expires_at FROM access_tokens t JOIN users u ON u.id = t.user_id
       WHERE t.token_hash = ? AND t.kind = ? AND t.expires_at > ? AND u.is_active = 1`,
  ).get(hash, kind, now) as (UserRow & { t_family_id: string | null; t_expires_at: string }) | undefined;
  if (!row) return undefined;
  const { t_family_id, t_expires_at, ...user } = row;
  return { user, familyId: t_family_id, expiresAt: t_expires_at };
}

/** Ends the access and realtime tokens of one sign-in. */
export const deleteFamilyTokens = (db: Db, familyId: string) =>
  prep(db, 'DELETE FROM access_tokens WHERE family_id = ?').run(familyId).changes;

export const deleteExpiredAccessTokens = (db: Db, now: string) =>
  prep(db, 'DELETE FROM access_tokens WHERE expires_at <= ?').run(now).changes;

// ---- refresh tokens

export interface RefreshRow {
  token_hash: string;
  user_id: string;
  family_id: string;
  expires_at: string;
  used_at: string | null;
  revoked_at: string | null;
}

export function insertRefreshToken(db: Db, hash: string, userId: string, familyId: string, expiresAt: string, now: string): void {
  prep(db, 'INSERT INTO refresh_tokens (token_hash, user_id, family_id, expires_at, created_at) VALUES (?, ?, ?, ?, ?)').run(
    hash,
    userId,
    familyId,
    expiresAt,
    now,
  );
}

export const findRefreshToken = (db: Db, hash: string) =>
  prep(db, 'SELECT * FROM refresh_tokens WHERE token_hash = ?').get(hash) as RefreshRow | undefined;

/** Marks a refresh token used; false when someone else used it first. */
export const markRefreshUsed = (db: Db, hash: string, now: string) =>
  prep(db, 'UPDATE refresh_tokens SET used_at = ? WHERE token_hash = ? AND used_at IS NULL AND revoked_at IS NULL').run(now, hash)
    .changes === 1;

export const revokeRefreshFamily = (db: Db, familyId: string, now: string) =>
  prep(db, 'UPDATE refresh_tokens SET revoked_at = ? WHERE family_id = ? AND revoked_at IS NULL').run(now, familyId).changes;

// ---- password reset requests

export function insertPasswordReset(
  db: Db,
  r: { id: string; email: string; userId: string | null; tokenHash: string; createdAt: string; expiresAt: string },
): void {
  prep(db, 'INSERT INTO password_resets (id, email, user_id, token_hash, created_at, expires_at) VALUES (?, ?, ?, ?, ?, ?)').run(
    r.id,
    r.email,
    r.userId,
    r.tokenHash,
    r.createdAt,
    r.expiresAt,
  );
}

export const countPasswordResets = (db: Db, email: string) =>
  (prep(db, 'SELECT COUNT(*) AS n FROM password_resets WHERE email = ?').get(email) as { n: number }).n;

// ---- browser sign-in bridge

export interface BridgeRow {
  bridge_id: string;
  user_id: string | null;
  created_at: string;
  expires_at: string;
  completed_at: string | null;
  consumed_at: string | null;
}

export const findBridge = (db: Db, id: string) =>
  prep(db, 'SELECT * FROM desktop_bridges WHERE bridge_id = ?').get(id) as BridgeRow | undefined;

export const insertBridge = (db: Db, id: string, now: string, expiresAt: string) =>
  prep(db, 'INSERT OR IGNORE INTO desktop_bridges (bridge_id, created_at, expires_at) VALUES (?, ?, ?)').run(id, now, expiresAt);

export const completeBridge = (db: Db, id: string, userId: string, now: string) =>
  prep(db, 'UPDATE desktop_bridges SET user_id = ?, completed_at = ? WHERE bridge_id = ? AND completed_at IS NULL AND expires_at > ?').run(
    userId,
    now,
    id,
    now,
  ).changes === 1;

/** Hands the bridge's session out once and only before it expires; false when it was taken or has expired. */
export const consumeBridge = (db: Db, id: string, now: string) =>
  prep(
    db,
    'UPDATE desktop_bridges SET consumed_at = ? WHERE bridge_id = ? AND consumed_at IS NULL AND completed_at IS NOT NULL AND expires_at > ?',
  ).run(now, id, now).changes === 1;

/** Drops tokens and bridge ids that can no longer be used; returns how many rows went. */
export function deleteExpiredSessions(db: Db, now: string): number {
  return db.transaction(() => {
    let n = deleteExpiredAccessTokens(db, now);
    n += prep(db, 'DELETE FROM refresh_tokens WHERE expires_at <= ?').run(now).changes;
    n += prep(db, 'DELETE FROM desktop_bridges WHERE expires_at <= ?').run(now).changes;
    n += prep(db, 'DELETE FROM password_resets WHERE expires_at <= ?').run(now).changes;
    return n;
  })();
}
