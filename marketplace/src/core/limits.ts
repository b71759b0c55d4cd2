import type { Clock } from './clock.js';
import type { Settings } from './settings.js';
import { tooManyRequests } from './errors.js';

export const BUSY_MESSAGE = 'Sunucu şu anda çok yoğun. Lütfen biraz sonra tekrar deneyin.';

/**
 * Runs at most `concurrency` tasks at once and lets at most `queue` more wait; any further task is refused at
 * once. Password hashing goes through one of these so that a flood of sign-ins cannot take every worker thread
 * (file reads of the download folder share them).
 */
export class Gate {
  private running = 0;
  private readonly waiting: Array<() => void> = [];

  constructor(
    private readonly concurrency: number,
    private readonly queue: number,
  ) {}

  async run<T>(task: () => Promise<T>): Promise<T> {
    if (this.running < this.concurrency) this.running += 1;
    else if (this.waiting.length < this.queue) await new Promise<void>((resolve) => this.waiting.push(resolve));
    else throw tooManyRequests(BUSY_MESSAGE, 1);
    try {
      return await task();
    } finally {
      // The slot passes straight to the next waiting task, if any.
      const next = this.waiting.shift();
      if (next) next();
      else this.running -= 1;
    }
  }
}

/** Counts events per key in a sliding window; a key that reached `limit` waits until its oldest event leaves it. */
export class AttemptWindow {
  private readonly hits = new Map<string, number[]>();

  constructor(
    private readonly clock: Clock,
    private readonly limit: number,
    private readonly windowMs: number,
    private readonly maxKeys = 10_000,
  ) {}

  private live(key: string, now: number): number[] {
    const list = (this.hits.get(key) ?? []).filter((t) => t > now - this.windowMs);
    if (list.length) this.hits.set(key, list);
    else this.hits.delete(key);
    return list;
  }

  /** Seconds until `key` may try again; 0 when it may now. */
  retryAfter(key: string): number {
    const now = this.clock.now().getTime();
    const list = this.live(key, now);
    if (list.length < this.limit) return 0;
    return Math.max(1, Math.ceil((list[list.length - this.limit] + this.windowMs - now) / 1000));
  }

  record(key: string): void {
    const now = this.clock.now().getTime();
    const list = this.live(key, now);
    list.push(now);
    this.hits.delete(key);
    this.hits.set(key, list);
    // Bounded memory: the keys touched longest ago go first (a Map keeps insertion order).
    while (this.hits.size > this.maxKeys) this.hits.delete(this.hits.keys().next().value as string);
  }

  clear(key: string): void {
    this.hits.delete(key);
  }
}

/** The server's throttles, one set per running server. */
export interface Limits {
  passwords: Gate;
  signInByAddress: AttemptWindow;
  signInByEmail: AttemptWindow;
  resetByAddress: AttemptWindow;
  resetByEmail: AttemptWindow;
  couponByAccount: AttemptWindow;
  couponByAddress: AttemptWindow;
  chatByAccount: AttemptWindow;
  donationsByAccount: AttemptWindow;
}

export function makeLimits(settings: Settings, clock: Clock): Limits {
  const windowMs = settings.limitWindow * 1000;
  return {
    passwords: new Gate(settings.passwordChecks, settings.passwordQueue),
    signInByAddress: new AttemptWindow(clock, settings.signInFailuresPerAddress, windowMs),
    signInByEmail: new AttemptWindow(clock, settings.signInFailuresPerEmail, windowMs),
    resetByAddress: new AttemptWindow(clock, settings.resetRequestsPerAddress, windowMs),
    resetByEmail: new AttemptWindow(clock, settings.resetRequestsPerEmail, windowMs),
    couponByAccount: new AttemptWindow(clock, settings.couponFailuresPerAccount, windowMs),
    couponByAddress: new AttemptWindow(clock, settings.couponFailuresPerAddress, windowMs),
    chatByAccount: new AttemptWindow(clock, settings.chatMessagesPerAccount, windowMs),
    donationsByAccount: new AttemptWindow(clock, settings.donationsPerAccount, windowMs),
  };
}

/** Refuses with 429 while any of the windows holds its key at the limit. */
export function checkWindows(message: string, ...checks: Array<[AttemptWindow, string]>): void {
  const wait = Math.max(0, ...checks.map(([w, key]) => w.retryAfter(key)));
  if (wait > 0) throw tooManyRequests(message, wait);
}

/** Counts one more write of a kind a customer account may make only so often; 429 once the window is full. */
export function spend(window: AttemptWindow, key: string, message: string): void {
  checkWindows(message, [window, key]);
  window.record(key);
}

export const CHAT_LIMITED = 'Çok fazla mesaj gönderdiniz. Lütfen biraz sonra tekrar deneyin.';
export const DONATIONS_LIMITED = 'Çok fazla bağış denemesi yapıldı. Lütfen biraz sonra tekrar deneyin.';
