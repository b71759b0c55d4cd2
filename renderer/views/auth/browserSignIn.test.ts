import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { installFakeShell } from '@/test/fakeShell';
import { openExternal } from '@/lib/openExternal';
import { endWait, isWaiting, readBridgeAnswer, startBrowserSignIn, type WaitEnd } from './browserSignIn';

const NOW = new Date('2026-03-10T12:00:00Z');
const user = { _id: 'u1', email: 'v@x.tr', name: 'Veli', role: 'vendor' };
const ok = (extra: Record<string, unknown> = {}, userExtra: Record<string, unknown> = {}) => ({
  ok: true,
  pending: false,
  token: 'tok',
  refreshToken: 'ref',
  user: { ...user, ...userExtra },
  ...extra,
});

describe('browser sign-in answer checks', () => {
  // [case, body, accepted]
  const refused: [string, unknown][] = [
    ['not an object', 'ok'],
    ['an array', [ok()]],
    ['pending', ok({ pending: true })],
    ['ok false', ok({ ok: false })],
    ['ok missing', ok({ ok: undefined })],
    ['token missing', ok({ token: undefined })],
    ['token blank', ok({ token: '   ' })],
    ['token of 4 097 characters', ok({ token: 'x'.repeat(4097) })],
    ['user missing', ok({ user: undefined })],
    ['user without id', ok({}, { _id: undefined })],
    ['id of 65 characters', ok({}, { _id: 'i'.repeat(65) })],
    ['e-mail missing', ok({}, { email: undefined })],
    ['e-mail over 320 characters', ok({}, { email: 'e'.repeat(321) })],
    ['name blank', ok({}, { name: ' ' })],
    ['name over 200 characters', ok({}, { name: 'n'.repeat(201) })],
    ['role missing', ok({}, { role: undefined })],
    ['role over 32 characters', ok({}, { role: 'r'.repeat(33) })],
    ['role not text', ok({}, { role: 7 })],
  ];
  it.each(refused)('ignores an answer with %s', (_name, body) => {
    expect(readBridgeAnswer(body, NOW)).toBeNull();
  });

  it('accepts limits exactly and trims what it keeps', () => {
    const session = readBridgeAnswer(ok({ token: ` ${'t'.repeat(4096)} ` }, { _id: ` ${'i'.repeat(64)} `, name: ' Veli ' }), NOW)!;
    expect(session.token).toBe('t'.repeat(4096));
    expect(session.user._id).toBe('i'.repeat(64));
    expect(session.user.name).toBe('Veli');
  });

  it('builds the user record: id fallback, optional members cut, defaults filled', () => {
    const session = readBridgeAnswer(
      ok(
        { refreshToken: 'r'.repeat(4097) },
        {
          _id: undefined,
          id: 42 as unknown as string,
          phone: ` ${'5'.repeat(40)} `,
          avatar: '   ',
          extraRoles: ['a', ' ', 'b', 3, 'c'.repeat(33), 'd', 'e', 'f', 'g', 'h', 'i', 'j'],
          isActive: 'no',
        },
      ),
      NOW,
    );
    // A numeric id is not text: refused.
    expect(session).toBeNull();
    const built = readBridgeAnswer(
      ok(
        { refreshToken: 'r'.repeat(4097) },
        {
          _id: undefined,
          id: 'id-7',
          phone: ` ${'5'.repeat(40)} `,
          avatar: '   ',
          extraRoles: ['a', ' ', 'b', 3, 'c'.repeat(33), 'd', 'e', 'f', 'g', 'h', 'i', 'j'],
          isActive: 'no',
        },
      ),
      NOW,
    )!;
    expect(built.user).toEqual({
      _id: 'id-7',
      email: 'v@x.tr',
      name: 'Veli',
      role: 'vendor',
      phone: '5'.repeat(32),
      extraRoles: ['a', 'b', 'd', 'e', 'f', 'g', 'h', 'i'],
      isActive: true,
      createdAt: NOW.toISOString(),
    });
    expect(built.refreshToken).toBeNull();
    expect(readBridgeAnswer(ok({}, { isActive: false, createdAt: ` ${'2'.repeat(70)}` }), NOW)!.user).toMatchObject({
      isActive: false,
      createdAt: '2'.repeat(64),
    });
  });

  it('keeps the first eight of ten valid extra roles', () => {
    const roles = Array.from({ length: 10 }, (_, i) => `role${i}`);
    expect(readBridgeAnswer(ok({}, { extraRoles: roles }), NOW)!.user.extraRoles).toEqual(roles.slice(0, 8));
  });
});

describe('browser sign-in wait', () => {
  let server: TestServer;
  const answers = new Map<string, unknown>();
  const ends: WaitEnd[] = [];
  const refusals: string[] = [];
  const handlers = { onEnd: (r: WaitEnd) => ends.push(r), onRefused: (m: string) => refusals.push(m) };
  let opened: string[];

  beforeAll(async () => {
    server = await startServer((req, res) => {
      const id = new URL(req.url, 'http://x').searchParams.get('bridgeId') ?? '';
      const answer = answers.get(id);
      if (answer === 'broken') {
        res.writeHead(200, { 'Content-Type': 'application/json' });
        res.end('{not json');
        return;
      }
      sendJson(res, 200, answer ?? { ok: false, pending: true });
    });
  });
  afterAll(() => server.close());

  beforeEach(() => {
    server.requests.length = 0;
    answers.clear();
    ends.length = 0;
    refusals.length = 0;
    opened = [];
    vi.spyOn(window, 'open').mockImplementation((url) => {
      opened.push(String(url));
      return null;
    });
    useAppStore.setState({ apiBaseUrl: `${server.url}/`, user: null, token: null, refreshToken: null, isAuthenticated: false });
  });
  afterEach(() => {
    endWait('cancel');
    vi.restoreAllMocks();
  });

  const polledIds = () => server.calls('/api/auth/desktop-bridge/poll').map((r) => new URL(r.url, 'http://x').searchParams.get('bridgeId'));

  it('opens the bridge page, polls at once and every second, and signs in on success', async () => {
    const id = startBrowserSignIn(handlers);
    expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(opened).toEqual([`${server.url}/auth/desktop-bridge?desktopBridge=1&bridgeId=${id}`]);
    await eventually(() => expect(polledIds()).toEqual([id]));
    answers.set(id, 'broken'); // unreadable: the wait goes on
    await eventually(() => expect(polledIds().length).toBe(2), 2500);
    expect(isWaiting()).toBe(true);
    answers.set(id, ok());
    await eventually(() => expect(useAppStore.getState().isAuthenticated).toBe(true), 2500);
    expect(useAppStore.getState()).toMatchObject({ token: 'tok', refreshToken: 'ref', user: { _id: 'u1', role: 'vendor' } });
    expect(ends).toEqual(['success']);
    expect(isWaiting()).toBe(false);
  });

  it('refuses an account outside the panel roles and signs nobody in', async () => {
    const id = startBrowserSignIn(handlers);
    answers.set(id, ok({}, { role: 'user' }));
    await eventually(() => expect(ends).toEqual(['cancel']), 2500);
    expect(refusals).toEqual(['Bu uygulama yalnızca esnaf ve yönetici hesapları içindir.']);
    expect(useAppStore.getState().isAuthenticated).toBe(false);
    // The session the server opened is ended, as on the password path.
    await eventually(() => expect(server.calls('/api/auth/logout').map((r) => [r.method, JSON.parse(r.body)])).toEqual([['POST', { refreshToken: 'ref' }]]));
  });

  it('gives up after five minutes with "timeout"; pending answers never end the wait earlier', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'Date'] });
    try {
      startBrowserSignIn(handlers);
      await vi.advanceTimersByTimeAsync(299_000);
      expect(ends).toEqual([]);
      expect(isWaiting()).toBe(true);
      await vi.advanceTimersByTimeAsync(1_500);
      expect(ends).toEqual(['timeout']);
      expect(isWaiting()).toBe(false);
    } finally {
      vi.useRealTimers();
    }
  });

  it('a second start cancels the first: exactly one wait keeps polling', async () => {
    const first = startBrowserSignIn(handlers);
    const second = startBrowserSignIn(handlers);
    expect(ends).toEqual(['cancel']);
    await new Promise((r) => setTimeout(r, 2300));
    const ids = polledIds();
    expect(ids.filter((i) => i === first).length).toBeLessThanOrEqual(1);
    expect(ids.filter((i) => i === second).length).toBeGreaterThanOrEqual(2);
    endWait('cancel');
    const count = polledIds().length;
    await new Promise((r) => setTimeout(r, 1200));
    expect(polledIds().length).toBe(count);
    expect(ends).toEqual(['cancel', 'cancel']);
  });
});

describe('openExternal', () => {
  afterEach(() => {
    delete window.__QUELTO__;
    vi.restoreAllMocks();
  });

  it('hands the URL to the shell and warns when the shell refuses it', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const shell = installFakeShell({ shell_open_external: (args) => ({ ok: (args as { url: string }).url.startsWith('https://ok') }) });
    openExternal('https://ok.example/');
    openExternal('https://evil.example/');
    await eventually(() => expect(warn).toHaveBeenCalledTimes(1));
    expect(shell.calls).toEqual([
      { command: 'shell_open_external', args: { url: 'https://ok.example/' } },
      { command: 'shell_open_external', args: { url: 'https://evil.example/' } },
    ]);
    expect(warn).toHaveBeenCalledWith('[openExternal] URL izin listesinde degil, acilmadi:', 'https://evil.example/');
  });

  it('logs a failed shell call as an error', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installFakeShell({});
    openExternal('https://x.example/');
    await eventually(() => expect(error).toHaveBeenCalledWith('[openExternal] IPC cagrisi basarisiz:', 'Command shell_open_external not allowed by ACL'));
  });

  it('without the shell opens a new, unrelated browsing context', () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    openExternal('https://x.example/');
    expect(open).toHaveBeenCalledWith('https://x.example/', '_blank', 'noopener,noreferrer');
  });
});
