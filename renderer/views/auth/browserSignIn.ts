import { openExternal } from '@/lib/openExternal';
import { isPanelRole, ROLE_REFUSED } from '@/lib/roles';
import { useAppStore } from '@/store/appStore';
import type { User } from '@/store/types';
import { discardSession, pollBridge } from './api';

export const POLL_INTERVAL_MS = 1000;
export const WAIT_LIMIT_MS = 300_000;

export type WaitEnd = 'success' | 'timeout' | 'cancel';

export interface BridgeSession {
  user: User;
  token: string;
  refreshToken: string | null;
}

const isObject = (v: unknown): v is Record<string, unknown> => !!v && typeof v === 'object' && !Array.isArray(v);

/** Trimmed text when it is 1..max characters long, else undefined. */
function boundedText(value: unknown, max: number): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed.length >= 1 && trimmed.length <= max ? trimmed : undefined;
}

/** Trimmed and cut to max characters, when it is text that is not blank. */
function cutText(value: unknown, max: number): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed.slice(0, max);
}

/**
 * Reads a poll answer. Anything short of a complete, well-formed success (pending, refused, malformed,
 * over-long) gives null, and the wait goes on.
 */
export function readBridgeAnswer(body: unknown, now: Date = new Date()): BridgeSession | null {
  if (!isObject(body) || body.pending === true || body.ok !== true) return null;
  const token = boundedText(body.token, 4096);
  if (!token || !isObject(body.user)) return null;
  const raw = body.user;
  const _id = boundedText(raw._id, 64) ?? (raw._id === undefined || raw._id === null ? boundedText(raw.id, 64) : undefined);
  const email = boundedText(raw.email, 320);
  const name = boundedText(raw.name, 200);
  const role = boundedText(raw.role, 32);
  if (!_id || !email || !name || !role) return null;

  const user: User = { _id, email, name, role, isActive: raw.isActive !== false, createdAt: cutText(raw.createdAt, 64) ?? now.toISOString() };
  const phone = cutText(raw.phone, 32);
  if (phone) user.phone = phone;
  const avatar = cutText(raw.avatar, 2048);
  if (avatar) user.avatar = avatar;
  if (Array.isArray(raw.extraRoles)) {
    const extra = raw.extraRoles
      .filter((r): r is string => typeof r === 'string' && r.trim() !== '' && r.trim().length <= 32)
      .map((r) => r.trim())
      .slice(0, 8);
    if (extra.length) user.extraRoles = extra;
  }
  return { user, token, refreshToken: boundedText(body.refreshToken, 4096) ?? null };
}

interface Wait {
  pollTimer: ReturnType<typeof setInterval> | null;
  limitTimer: ReturnType<typeof setTimeout> | null;
  inFlight: boolean;
  finished: boolean;
  onEnd: (reason: WaitEnd) => void;
  bridgeId: string;
  startedAt: number;
}

// One wait for the whole front end: leaving the sign-in screen does not end it, a new start replaces it.
let current: Wait | null = null;

export function endWait(reason: WaitEnd): void {
  const wait = current;
  if (!wait) return;
  if (wait.pollTimer) clearInterval(wait.pollTimer);
  if (wait.limitTimer) clearTimeout(wait.limitTimer);
  wait.pollTimer = null;
  wait.limitTimer = null;
  wait.inFlight = false;
  if (!wait.finished) {
    wait.finished = true;
    wait.onEnd(reason);
  }
}

export interface BrowserSignInHandlers {
  /** Called once when the wait ends, whatever the reason. */
  onEnd(reason: WaitEnd): void;
  /** The role check refused the account. */
  onRefused(message: string): void;
}

function newBridgeId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const bytes = new Uint8Array(16);
  crypto.getRandomValues(bytes);
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

async function poll(wait: Wait): Promise<void> {
  if (wait.inFlight || wait.finished || current !== wait) return;
  if (Date.now() - wait.startedAt > WAIT_LIMIT_MS) {
    endWait('timeout');
    return;
  }
  wait.inFlight = true;
  let session: BridgeSession | null = null;
  try {
    session = readBridgeAnswer(await pollBridge(useAppStore.getState().apiBaseUrl, wait.bridgeId));
  } catch {
    session = null; // network failure or unreadable body: keep waiting
  } finally {
    wait.inFlight = false;
  }
  if (!session || wait.finished || current !== wait) return;
  if (!isPanelRole(session.user.role)) {
    // The server has opened a session the panel will not use: end it, as the password sign-in does.
    discardSession(useAppStore.getState().apiBaseUrl, session.refreshToken);
    handlersOf.get(wait)?.onRefused(ROLE_REFUSED);
    endWait('cancel');
    return;
  }
  endWait('success');
  useAppStore.getState().login(session.user, session.token, session.refreshToken);
}

const handlersOf = new WeakMap<Wait, BrowserSignInHandlers>();

/** Starts a browser sign-in: polls the bridge every second for up to five minutes and opens the browser page. */
export function startBrowserSignIn(handlers: BrowserSignInHandlers): string {
  const bridgeId = newBridgeId();
  endWait('cancel');
  const wait: Wait = {
    pollTimer: null,
    limitTimer: null,
    inFlight: false,
    finished: false,
    onEnd: handlers.onEnd,
    bridgeId,
    startedAt: Date.now(),
  };
  handlersOf.set(wait, handlers);
  current = wait;
  void poll(wait);
  wait.pollTimer = setInterval(() => void poll(wait), POLL_INTERVAL_MS);
  wait.limitTimer = setTimeout(() => {
    if (current === wait) endWait('timeout');
  }, WAIT_LIMIT_MS);

  const base = useAppStore.getState().apiBaseUrl.replace(/\/+$/, '');
  openExternal(`${base}/auth/desktop-bridge?desktopBridge=1&bridgeId=${encodeURIComponent(bridgeId)}`);
  return bridgeId;
}

/** Hands the running wait's completion to new handlers (the sign-in screen was shown again). */
export function rebindWait(handlers: BrowserSignInHandlers): void {
  if (!current || current.finished) return;
  current.onEnd = handlers.onEnd;
  handlersOf.set(current, handlers);
}

/** Whether a wait is running (for tests and the panel's own state after a remount). */
export function isWaiting(): boolean {
  return !!current && !current.finished;
}
