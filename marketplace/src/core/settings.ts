import path from 'node:path';
import { fileURLToPath } from 'node:url';

/** Where the marketplace package lives; relative data paths are taken from here. */
export const packageRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

/** Origins of the panel itself: the desktop scheme, the webview-style origin and the dev server. */
export const PANEL_ORIGINS = ['queltoui://localhost', 'http://queltoui.localhost', 'http://localhost:8890'] as const;

/** Path the vendor's download folder is served under (the desktop build's update settings use it). */
export const DOWNLOADS_PATH = '/downloads/voska/';

export interface Settings {
  port: number;
  host: '127.0.0.1';
  dataDir: string;
  databaseFile: string;
  uploadsDir: string;
  downloadsDir: string;
  seed: boolean;
  /** Lifetime of an access token, in seconds. */
  accessTtl: number;
  /** Lifetime of a refresh token, in seconds. */
  refreshTtl: number;
  /** Lifetime of a realtime connection token, in seconds. */
  socketTokenTtl: number;
  /** Lifetime of a browser sign-in bridge id, in seconds. */
  bridgeTtl: number;
  /** How often open realtime connections are checked again (account active, rooms still theirs), in ms. */
  socketRecheckMs: number;
  /** Password hashes computed at once; more wait in a queue of `passwordQueue`, beyond which the server answers 429. */
  passwordChecks: number;
  passwordQueue: number;
  /** Failed sign-ins allowed per client address and per e-mail within `limitWindow`, then 429 until it passes. */
  signInFailuresPerAddress: number;
  signInFailuresPerEmail: number;
  /** Password-reset requests allowed per client address and per e-mail within `limitWindow`. */
  resetRequestsPerAddress: number;
  resetRequestsPerEmail: number;
  /** Wrong coupon codes allowed per account and per client address within `limitWindow`. */
  couponFailuresPerAccount: number;
  couponFailuresPerAddress: number;
  /** What one customer account may send within `limitWindow`: chat messages, and donations. */
  chatMessagesPerAccount: number;
  donationsPerAccount: number;
  /** The window of the attempt limits above, in seconds. */
  limitWindow: number;
  uploadMaxBytes: number;
  bodyLimitBytes: number;
  allowedOrigins: string[];
  /** Fixed public base of returned file URLs; empty = taken from the loopback Host header. */
  publicUrl: string;
}

export class SettingsError extends Error {
  constructor(readonly problems: string[]) {
    super(`invalid settings:\n  ${problems.join('\n  ')}`);
  }
}

function intSetting(env: NodeJS.ProcessEnv, name: string, def: number, min: number, max: number, problems: string[]): number {
  const raw = env[name];
  if (raw === undefined || raw.trim() === '') return def;
  if (!/^\d+$/.test(raw.trim())) {
    problems.push(`${name} must be a whole number, got "${raw}"`);
    return def;
  }
  const n = Number(raw.trim());
  if (n < min || n > max) problems.push(`${name} must be between ${min} and ${max}, got ${n}`);
  return n;
}

function originOf(raw: string): string | null {
  try {
    const u = new URL(raw);
    if (u.protocol !== 'http:' && u.protocol !== 'https:') return null;
    if (u.origin + (raw.endsWith('/') ? '/' : '') !== raw) return null;
    return u.origin;
  } catch {
    return null;
  }
}

/** Reads and checks every setting; throws SettingsError listing all problems at once. */
export function loadSettings(env: NodeJS.ProcessEnv = process.env): Settings {
  const problems: string[] = [];
  const port = intSetting(env, 'MARKETPLACE_PORT', 4010, 0, 65535, problems);
  const host = env.MARKETPLACE_HOST?.trim();
  if (host && host !== '127.0.0.1') problems.push(`MARKETPLACE_HOST is fixed to 127.0.0.1 (loopback only), got "${host}"`);

  const dataDir = path.resolve(packageRoot, env.MARKETPLACE_DATA_DIR?.trim() || 'data');
  const downloadsDir = env.MARKETPLACE_DOWNLOADS_DIR?.trim()
    ? path.resolve(packageRoot, env.MARKETPLACE_DOWNLOADS_DIR.trim())
    : path.join(dataDir, 'downloads');

  const seedRaw = env.MARKETPLACE_SEED?.trim() ?? '';
  if (!['', '0', '1'].includes(seedRaw)) problems.push(`MARKETPLACE_SEED must be 1 or 0, got "${seedRaw}"`);

  const accessTtl = intSetting(env, 'MARKETPLACE_ACCESS_TTL', 900, 5, 86400, problems);
  const socketTokenTtl = intSetting(env, 'MARKETPLACE_SOCKET_TTL', 600, 5, 86400, problems);
  const passwordChecks = intSetting(env, 'MARKETPLACE_PASSWORD_CHECKS', 2, 1, 64, problems);
  const passwordQueue = intSetting(env, 'MARKETPLACE_PASSWORD_QUEUE', 32, 0, 10000, problems);
  const signInFailuresPerAddress = intSetting(env, 'MARKETPLACE_SIGNIN_FAILURES_PER_ADDRESS', 50, 1, 1_000_000, problems);
  const signInFailuresPerEmail = intSetting(env, 'MARKETPLACE_SIGNIN_FAILURES_PER_EMAIL', 10, 1, 1_000_000, problems);
  const resetRequestsPerAddress = intSetting(env, 'MARKETPLACE_RESET_REQUESTS_PER_ADDRESS', 20, 1, 1_000_000, problems);
  const resetRequestsPerEmail = intSetting(env, 'MARKETPLACE_RESET_REQUESTS_PER_EMAIL', 3, 1, 1_000_000, problems);
  const couponFailuresPerAccount = intSetting(env, 'MARKETPLACE_COUPON_FAILURES_PER_ACCOUNT', 10, 1, 1_000_000, problems);
  const couponFailuresPerAddress = intSetting(env, 'MARKETPLACE_COUPON_FAILURES_PER_ADDRESS', 50, 1, 1_000_000, problems);
  const chatMessagesPerAccount = intSetting(env, 'MARKETPLACE_CHAT_MESSAGES_PER_ACCOUNT', 120, 1, 1_000_000, problems);
  const donationsPerAccount = intSetting(env, 'MARKETPLACE_DONATIONS_PER_ACCOUNT', 20, 1, 1_000_000, problems);
  const limitWindow = intSetting(env, 'MARKETPLACE_LIMIT_WINDOW', 900, 1, 86400, problems);

  const extra: string[] = [];
  for (const part of (env.MARKETPLACE_EXTRA_ORIGINS ?? '').split(',')) {
    const t = part.trim();
    if (!t) continue;
    const o = originOf(t);
    if (!o) problems.push(`MARKETPLACE_EXTRA_ORIGINS: "${t}" is not an http(s) origin (scheme, host and port only)`);
    else extra.push(o);
  }

  let publicUrl = env.MARKETPLACE_PUBLIC_URL?.trim() ?? '';
  if (publicUrl) {
    const o = originOf(publicUrl);
    if (!o) problems.push(`MARKETPLACE_PUBLIC_URL must be an http(s) origin, got "${publicUrl}"`);
    else publicUrl = o;
  }

  if (problems.length) throw new SettingsError(problems);
  return {
    port,
    host: '127.0.0.1',
    dataDir,
    databaseFile: path.join(dataDir, 'marketplace.db'),
    uploadsDir: path.join(dataDir, 'uploads'),
    downloadsDir,
    seed: seedRaw === '1',
    accessTtl,
    refreshTtl: 30 * 24 * 3600,
    socketTokenTtl,
    bridgeTtl: 600,
    socketRecheckMs: 30_000,
    passwordChecks,
    passwordQueue,
    signInFailuresPerAddress,
    signInFailuresPerEmail,
    resetRequestsPerAddress,
    resetRequestsPerEmail,
    couponFailuresPerAccount,
    couponFailuresPerAddress,
    chatMessagesPerAccount,
    donationsPerAccount,
    limitWindow,
    uploadMaxBytes: 5 * 1024 * 1024,
    bodyLimitBytes: 100 * 1024,
    allowedOrigins: [...new Set([...PANEL_ORIGINS, ...extra])],
    publicUrl,
  };
}

/** Settings for tests and tools: defaults under a given data folder, with overrides. */
export function settingsFor(dataDir: string, overrides: Partial<Settings> = {}): Settings {
  const base = loadSettings({ MARKETPLACE_DATA_DIR: dataDir });
  return { ...base, ...overrides };
}
