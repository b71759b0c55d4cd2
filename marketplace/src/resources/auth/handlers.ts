import type { AppContext } from '../../core/context.js';
import { HttpError, badRequest, forbidden, gone, unauthorized, conflict } from '../../core/errors.js';
import { digest, newId, newSecret } from '../../core/ids.js';
import { decoyHash, hashPassword, verifyPassword } from '../../core/passwords.js';
import { checkWindows } from '../../core/limits.js';
import * as q from './queries.js';

/** Roles anyone may take at registration; an administrator is only ever appointed. */
const SELF_SERVICE_ROLES = new Set(['user', 'ridir']);

const isoIn = (ctx: AppContext, seconds: number) => new Date(ctx.clock.now().getTime() + seconds * 1000).toISOString();

/** A new access token and refresh token; the refresh token joins `familyId` or starts a new family. */
export function issueSession(ctx: AppContext, user: q.UserRow, familyId: string = newId()) {
  const now = ctx.clock.now().toISOString();
  const token = newSecret();
  const refreshToken = newSecret();
  q.insertAccessToken(ctx.db, digest(token), user.id, 'access', isoIn(ctx, ctx.settings.accessTtl), now, familyId);
  q.insertRefreshToken(ctx.db, digest(refreshToken), user.id, familyId, isoIn(ctx, ctx.settings.refreshTtl), now);
  return { token, refreshToken, expiresIn: ctx.settings.accessTtl, user: q.toUser(user) };
}

export const SIGN_IN_LIMITED = 'Çok fazla başarısız giriş denemesi. Lütfen daha sonra tekrar deneyin.';
export const RESET_LIMITED = 'Çok fazla şifre sıfırlama isteği. Lütfen daha sonra tekrar deneyin.';

/**
 * Checks e-mail and password, spending the same work whether or not the account exists. Failures count per
 * client address and per e-mail; at the limit the check is refused before any hashing.
 */
export async function checkCredentials(ctx: AppContext, email: string, password: string, address: string): Promise<q.UserRow> {
  const key = email.trim().toLowerCase();
  const { signInByAddress, signInByEmail, passwords } = ctx.limits;
  checkWindows(SIGN_IN_LIMITED, [signInByAddress, address], [signInByEmail, key]);
  const user = q.findUserByEmail(ctx.db, email.trim());
  const ok = await passwords.run(async () => verifyPassword(password, user?.password_hash ?? (await decoyHash())));
  if (!user || !ok) {
    signInByAddress.record(address);
    signInByEmail.record(key);
    throw unauthorized('E-posta veya şifre hatalı');
  }
  signInByEmail.clear(key);
  if (user.is_active !== 1) throw forbidden('Hesabınız devre dışı bırakılmış');
  return user;
}

export async function login(ctx: AppContext, body: { email: string; password: string }, address: string) {
  const user = await checkCredentials(ctx, body.email, body.password, address);
  return issueSession(ctx, user);
}

export async function register(
  ctx: AppContext,
  body: { name: string; email: string; phone?: string | null; password: string; role?: string },
) {
  const role = body.role || 'user';
  if (role === 'admin') {
    throw forbidden('Yönetici hesabı kayıtla oluşturulamaz; yönetici yetkisini yalnızca platform yöneticileri verir');
  }
  if (!SELF_SERVICE_ROLES.has(role)) throw badRequest('Geçersiz rol');
  if (q.findUserByEmail(ctx.db, body.email)) throw conflict('Bu e-posta adresiyle kayıtlı bir hesap var');
  const passwordHash = await ctx.limits.passwords.run(() => hashPassword(body.password));
  const id = newId();
  try {
    q.insertUser(ctx.db, {
      id,
      email: body.email,
      name: body.name,
      phone: body.phone ? body.phone : null,
      role,
      passwordHash,
      createdAt: ctx.clock.now().toISOString(),
    });
  } catch (e) {
    // Two registrations racing for one address: the unique index decides.
    if ((e as { code?: string }).code === 'SQLITE_CONSTRAINT_UNIQUE') throw conflict('Bu e-posta adresiyle kayıtlı bir hesap var');
    throw e;
  }
  return { ok: true, user: q.toUser(q.findUserById(ctx.db, id)!) };
}

/** Records the request; no mail leaves this server. The answer never tells whether the account exists. */
export function forgotPassword(ctx: AppContext, body: { email: string }, address: string) {
  const key = body.email.toLowerCase();
  const { resetByAddress, resetByEmail } = ctx.limits;
  checkWindows(RESET_LIMITED, [resetByAddress, address], [resetByEmail, key]);
  resetByAddress.record(address);
  resetByEmail.record(key);
  const user = q.findUserByEmail(ctx.db, body.email);
  q.insertPasswordReset(ctx.db, {
    id: newId(),
    email: key,
    userId: user?.id ?? null,
    tokenHash: digest(newSecret()),
    createdAt: ctx.clock.now().toISOString(),
    expiresAt: isoIn(ctx, 24 * 3600),
  });
  return { ok: true, message: 'Hesap varsa şifre sıfırlama bağlantısı gönderilir' };
}

export function refresh(ctx: AppContext, body: { refreshToken: string }) {
  const now = ctx.clock.now().toISOString();
  const hash = digest(body.refreshToken);
  // The transaction answers with a refusal instead of throwing, so a revocation it made is kept.
  let ended: q.RefreshRow | null = null;
  const result = ctx.db.transaction((): ReturnType<typeof issueSession> | string => {
    const row = q.findRefreshToken(ctx.db, hash);
    if (!row || row.revoked_at) return 'Geçersiz refresh token';
    if (row.used_at || !q.markRefreshUsed(ctx.db, hash, now)) {
      // A refresh token presented twice means it leaked: end the whole sign-in.
      endSignIn(ctx, row, now);
      ended = row;
      return 'Refresh token daha önce kullanıldı';
    }
    if (row.expires_at <= now) return 'Refresh token süresi doldu';
    const user = q.findUserById(ctx.db, row.user_id);
    if (!user || user.is_active !== 1) return 'Geçersiz refresh token';
    return issueSession(ctx, user, row.family_id);
  })();
  const revoked = ended as q.RefreshRow | null;
  if (revoked) ctx.events.disconnectUser(revoked.user_id, revoked.family_id);
  if (typeof result === 'string') throw unauthorized(result);
  return result;
}

/** Revokes a sign-in: its refresh tokens, and its access and realtime tokens at once. */
function endSignIn(ctx: AppContext, row: q.RefreshRow, now: string): void {
  q.revokeRefreshFamily(ctx.db, row.family_id, now);
  q.deleteFamilyTokens(ctx.db, row.family_id);
}

export function logout(ctx: AppContext, body: { refreshToken: string }) {
  const row = q.findRefreshToken(ctx.db, digest(body.refreshToken));
  if (row) {
    ctx.db.transaction(() => endSignIn(ctx, row, ctx.clock.now().toISOString()))();
    ctx.events.disconnectUser(row.user_id, row.family_id);
  }
  return { ok: true };
}

/** A realtime token of the same sign-in as the access token that asked for it. */
export function socketToken(ctx: AppContext, user: q.UserRow, familyId: string | null) {
  const token = newSecret();
  const expiresAt = isoIn(ctx, ctx.settings.socketTokenTtl);
  q.insertAccessToken(ctx.db, digest(token), user.id, 'socket', expiresAt, ctx.clock.now().toISOString(), familyId);
  return { token, expiresAt };
}

// ---- browser sign-in bridge

/**
 * Pending until someone signs in on the page, then the session exactly once, while the bridge has not expired.
 * An id nobody signed in with yet has no row: polling writes nothing.
 */
export function pollBridge(ctx: AppContext, bridgeId: string) {
  const now = ctx.clock.now().toISOString();
  const bridge = q.findBridge(ctx.db, bridgeId);
  if (!bridge) return { ok: false, pending: true };
  if (bridge.consumed_at) throw gone('Bu giriş bağlantısı zaten kullanıldı');
  if (bridge.expires_at <= now) throw gone('Giriş bağlantısının süresi doldu');
  if (!bridge.completed_at) return { ok: false, pending: true };
  return ctx.db.transaction(() => {
    if (!q.consumeBridge(ctx.db, bridgeId, now)) throw gone('Bu giriş bağlantısı zaten kullanıldı');
    const user = q.findUserById(ctx.db, bridge.user_id!);
    if (!user || user.is_active !== 1) throw gone('Bu giriş bağlantısı artık geçerli değil');
    return { ok: true, pending: false, ...issueSession(ctx, user) };
  })();
}

/** Completes a bridge with the account that signed in on the browser page. */
export function completeBridge(ctx: AppContext, bridgeId: string, user: q.UserRow): void {
  const now = ctx.clock.now().toISOString();
  q.insertBridge(ctx.db, bridgeId, now, isoIn(ctx, ctx.settings.bridgeTtl));
  const bridge = q.findBridge(ctx.db, bridgeId)!;
  if (bridge.completed_at) throw new HttpError(409, 'Bu giriş bağlantısı zaten kullanıldı');
  if (bridge.expires_at <= now || !q.completeBridge(ctx.db, bridgeId, user.id, now)) {
    throw gone('Giriş bağlantısının süresi doldu');
  }
}

export const DEMO_GOOGLE_ACCOUNT = 'vendor@demo.local';

/** The demo "Google" button: signs in the demo vendor, only on a server started with demo data. */
export function demoGoogleUser(ctx: AppContext): q.UserRow {
  if (!ctx.settings.seed) throw forbidden('Google ile giriş bu sunucuda kullanılamıyor');
  const user = q.findUserByEmail(ctx.db, DEMO_GOOGLE_ACCOUNT);
  if (!user || user.is_active !== 1) throw forbidden('Google ile giriş bu sunucuda kullanılamıyor');
  return user;
}
