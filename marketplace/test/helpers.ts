import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import type { AddressInfo } from 'node:net';
import { io as ioClient, type Socket } from 'socket.io-client';
import { createApp, type CreatedApp } from '../src/app.js';
import { ManualClock } from '../src/core/clock.js';
import { migrate, openDatabase, type Db } from '../src/core/db.js';
import { settingsFor, type Settings } from '../src/core/settings.js';
import { DEMO_PASSWORD, seedDemo, type DemoIds } from '../src/seed.js';

/** A fixed instant: 10:30 in the morning of the business day (UTC+3). */
export const FIXED_NOW = '2026-03-10T07:30:00.000Z';

export interface TestServer {
  base: string;
  db: Db;
  clock: ManualClock;
  settings: Settings;
  ids: DemoIds;
  app: CreatedApp;
  dir: string;
  close(): Promise<void>;
  login(email: string, password?: string): Promise<{ token: string; refreshToken: string; user: Record<string, unknown> }>;
  api(
    method: string,
    url: string,
    opts?: { token?: string; body?: unknown; headers?: Record<string, string> },
  ): Promise<{ status: number; body: any; headers: Headers }>;
  socket(token: string): Socket;
}

/** The server in-process on a fresh database file (real SQLite), listening on a free loopback port. */
/** `history` adds the demo's year of past orders and appointments (slower to seed; the analytics tests want it). */
export async function startServer(
  opts: { seed?: boolean; history?: boolean; settings?: Partial<Settings>; now?: string } = {},
): Promise<TestServer> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-test-'));
  const settings = settingsFor(dir, { seed: opts.seed ?? true, ...opts.settings });
  const db = openDatabase(settings.databaseFile);
  migrate(db);
  const clock = new ManualClock(opts.now ?? FIXED_NOW);
  const ids = opts.seed === false ? ({} as DemoIds) : await seedDemo(db, clock, { history: opts.history ?? false });
  const app = createApp({ db, clock, settings });
  await new Promise<void>((resolve) => app.server.listen(0, '127.0.0.1', resolve));
  const port = (app.server.address() as AddressInfo).port;
  const base = `http://127.0.0.1:${port}`;
  const sockets: Socket[] = [];

  const api: TestServer['api'] = async (method, url, o = {}) => {
    const headers: Record<string, string> = { ...o.headers };
    if (o.token) headers.authorization = `Bearer ${o.token}`;
    let body: BodyInit | undefined;
    if (o.body !== undefined) {
      if (typeof o.body === 'string' || o.body instanceof FormData) body = o.body;
      else {
        body = JSON.stringify(o.body);
        headers['content-type'] ??= 'application/json';
      }
    }
    const res = await fetch(base + url, { method, headers, body, redirect: 'manual' });
    const text = await res.text();
    let parsed: unknown = text;
    try {
      parsed = JSON.parse(text);
    } catch {
      /* not JSON */
    }
    return { status: res.status, body: parsed, headers: res.headers };
  };

  return {
    base,
    db,
    clock,
    settings,
    ids,
    app,
    dir,
    api,
    async login(email, password = DEMO_PASSWORD) {
      const r = await api('POST', '/api/auth/login', { body: { email, password } });
      if (r.status !== 200) throw new Error(`login ${email}: ${r.status} ${JSON.stringify(r.body)}`);
      return r.body;
    },
    socket(token) {
      const s = ioClient(base, { auth: { token }, transports: ['websocket'], reconnection: false, forceNew: true, timeout: 5000 });
      sockets.push(s);
      return s;
    },
    async close() {
      for (const s of sockets) s.disconnect();
      await app.close();
      db.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** Every row of every table, as text: compared before and after a refused request. */
export function snapshot(db: Db): string {
  const tables = (db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name").all() as { name: string }[]).map(
    (t) => t.name,
  );
  return tables.map((t) => `${t}:${JSON.stringify(db.prepare(`SELECT * FROM "${t}" ORDER BY rowid`).all())}`).join('\n');
}

/** Same as snapshot, minus the token tables that signing in itself writes to. */
export function dataSnapshot(db: Db): string {
  return snapshot(db)
    .split('\n')
    .filter((l) => !/^(access_tokens|refresh_tokens):/.test(l))
    .join('\n');
}

export const once = <T = unknown>(s: Socket, event: string, ms = 3000) =>
  new Promise<T>((resolve, reject) => {
    const t = setTimeout(() => reject(new Error(`no "${event}" within ${ms} ms`)), ms);
    s.once(event, (p: T) => {
      clearTimeout(t);
      resolve(p);
    });
  });

/** Resolves with the events of that name received within `ms` (for "nothing arrives" checks). */
export const collect = (s: Socket, event: string, ms = 300) =>
  new Promise<unknown[]>((resolve) => {
    const got: unknown[] = [];
    const h = (p: unknown) => got.push(p);
    s.on(event, h);
    setTimeout(() => {
      s.off(event, h);
      resolve(got);
    }, ms);
  });

export const connected = (s: Socket) =>
  new Promise<void>((resolve, reject) => {
    s.once('connect', () => resolve());
    s.once('connect_error', (e) => reject(e));
  });

export const emitAck = (s: Socket, event: string, arg: unknown) =>
  new Promise<{ ok: boolean; error?: string }>((resolve) => s.emit(event, arg, resolve));
