import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { sendJson, startServer, eventually, type TestServer } from '@/test/httpServer';
import { installFakeShell } from '@/test/fakeShell';

const KEY = 'quelto-desktop-store';
const KEPT = ['theme', 'language', 'sidebarCollapsed', 'businessId', 'businessSlug', 'selectedBranchId', 'businessFeatures', 'modules', 'businessType'];

let server: TestServer;

beforeAll(async () => {
  server = await startServer((_req, res) => sendJson(res, 200, { ok: true }));
});
afterAll(() => server.close());

beforeEach(() => {
  localStorage.clear();
  server.requests.length = 0;
  document.documentElement.className = '';
  vi.resetModules();
});

afterEach(() => {
  delete window.__QUELTO__;
  delete window.__QUELTO_ENV__;
  vi.restoreAllMocks();
});

/** A fresh store, created the way the page creates it: from whatever local storage holds now. */
async function freshStore() {
  const mod = await import('./appStore');
  return mod.useAppStore;
}

function storedEntry() {
  return JSON.parse(localStorage.getItem(KEY)!);
}

describe('restoring the kept fields', () => {
  it('a first start is light, Turkish, expanded, on the dashboard, with no business', async () => {
    const store = (await freshStore()).getState();
    expect(store).toMatchObject({
      theme: 'light',
      language: 'tr',
      sidebarCollapsed: false,
      activePage: 'dashboard',
      businessId: null,
      selectedBranchId: null,
      businessFeatures: {},
      modules: {},
      isAuthenticated: false,
      apiBaseUrl: 'http://127.0.0.1:4010',
    });
  });

  it('a version-2 entry restores preferences but neither token nor user, and is rewritten as version 3', async () => {
    localStorage.setItem(
      KEY,
      JSON.stringify({
        version: 2,
        state: { theme: 'dark', language: 'az', businessId: 'b7', modules: { pos: true }, token: 'old', user: { _id: 'u' }, isAuthenticated: true, apiBaseUrl: 'http://evil' },
      }),
    );
    const state = (await freshStore()).getState();
    expect(state).toMatchObject({ theme: 'dark', language: 'az', businessId: 'b7', modules: { pos: true } });
    expect(state.token).toBeNull();
    expect(state.user).toBeNull();
    expect(state.isAuthenticated).toBe(false);
    expect(state.apiBaseUrl).toBe('http://127.0.0.1:4010');
    const entry = storedEntry();
    expect(entry.version).toBe(3);
    expect(Object.keys(entry.state).sort()).toEqual([...KEPT].sort());
    expect(entry.state.theme).toBe('dark');
  });

  it.each([
    ['not JSON', '{not json'],
    ['JSON that is not an object', '"hello"'],
    ['a state that is not an object', JSON.stringify({ version: 3, state: 'abc' })],
    ['an old version with a state that is not an object', JSON.stringify({ version: 1, state: [1, 2] })],
  ])('an entry that is %s leaves the defaults', async (_name, text) => {
    localStorage.setItem(KEY, text);
    const state = (await freshStore()).getState();
    expect(state.theme).toBe('light');
    expect(state.language).toBe('tr');
    expect(Object.keys(state)).not.toContain('0');
  });

  it('an entry without a version is merged as it is (shallow)', async () => {
    localStorage.setItem(KEY, JSON.stringify({ state: { sidebarCollapsed: true, businessFeatures: { order: false } } }));
    const state = (await freshStore()).getState();
    expect(state.sidebarCollapsed).toBe(true);
    expect(state.businessFeatures).toEqual({ order: false });
    expect(state.language).toBe('tr');
  });

  it('every change rewrites exactly the nine kept fields', async () => {
    const store = await freshStore();
    store.getState().setActivePage('pos');
    store.getState().setBusinessObjectId('oid');
    store.setState({ token: 'secret', user: { _id: 'u1' }, isAuthenticated: true });
    store.getState().setBusinessId('b1');
    const entry = storedEntry();
    expect(entry.version).toBe(3);
    expect(Object.keys(entry.state).sort()).toEqual([...KEPT].sort());
    expect(entry.state.businessId).toBe('b1');
    expect(JSON.stringify(entry)).not.toContain('secret');
  });

  it('works in memory when local storage refuses access', async () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const warn = vi.spyOn(console, 'warn');
    const store = await freshStore();
    store.getState().setLanguage('en');
    expect(store.getState().language).toBe('en');
    expect(warn).not.toHaveBeenCalled();
  });

  it('takes the API origin from the run-time settings', async () => {
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_API_BASE_URL: 'https://api.quelto.example' };
    expect((await freshStore()).getState().apiBaseUrl).toBe('https://api.quelto.example');
  });
});

describe('actions', () => {
  it.each([
    ['hizmet-paketleri', 'urunler', 'packages'],
    ['paket-talepleri', 'urunler', 'package-requests'],
    ['siparisler', 'siparisler', null],
    ['no-such-page', 'no-such-page', null],
  ])('setActivePage(%s) shows %s with tab %s', async (key, page, tab) => {
    const store = await freshStore();
    store.getState().setActivePage(key);
    expect(store.getState().activePage).toBe(page);
    expect(store.getState().pendingUrunlerTab).toBe(tab);
  });

  it.each([
    ['tr', 'en'],
    ['en', 'az'],
    ['az', 'tr'],
    ['de', 'tr'],
  ])('toggleLanguage from %s gives %s', async (from, to) => {
    const store = await freshStore();
    store.setState({ language: from as never });
    store.getState().toggleLanguage();
    expect(store.getState().language).toBe(to);
  });

  it('setTheme and toggleTheme switch the root class "dark"', async () => {
    const store = await freshStore();
    store.getState().toggleTheme();
    expect(store.getState().theme).toBe('dark');
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    store.getState().toggleTheme();
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    store.setState({ theme: 'sepia' as never });
    store.getState().toggleTheme();
    expect(store.getState().theme).toBe('light');
  });

  it('setUser sets isAuthenticated from the presence of a user', async () => {
    const store = await freshStore();
    store.getState().setUser({ _id: 'u1' });
    expect(store.getState().isAuthenticated).toBe(true);
    store.getState().setUser(null);
    expect(store.getState().isAuthenticated).toBe(false);
  });
});

describe('signing in and out', () => {
  const user = { _id: 'u1', name: 'Ayşe', email: 'a@b.c', role: 'vendor' };

  it('outside the desktop program login and logout work without any error', async () => {
    const error = vi.spyOn(console, 'error');
    const store = await freshStore();
    store.getState().login(user, 't1');
    expect(store.getState()).toMatchObject({ user, token: 't1', refreshToken: null, isAuthenticated: true });
    store.getState().logout();
    expect(store.getState().isAuthenticated).toBe(false);
    expect(error).not.toHaveBeenCalled();
  });

  it('login hands the session to the shell; logout asks it to forget', async () => {
    const shell = installFakeShell({ auth_set: () => ({ ok: true }), auth_clear: () => ({ ok: true }) });
    const store = await freshStore();
    store.getState().login(user, 't1', 'r1');
    store.getState().logout();
    await eventually(() =>
      expect(shell.calls).toEqual([
        { command: 'auth_set', args: { payload: { user, token: 't1', refreshToken: 'r1' } } },
        { command: 'auth_clear', args: {} },
      ]),
    );
  });

  it('a failing shell never stops signing in or out', async () => {
    installFakeShell(); // every command refused
    const store = await freshStore();
    store.getState().login(user, 't1');
    store.getState().logout();
    await new Promise((r) => setTimeout(r, 10));
    expect(store.getState().isAuthenticated).toBe(false);
  });

  it('logout with no refresh token sends no request and still clears session and business', async () => {
    const store = await freshStore();
    store.setState({ apiBaseUrl: server.url });
    store.getState().login(user, 't1');
    store.setState({ businessId: 'b1', businessSlug: 's', businessObjectId: 'o', selectedBranchId: 'br', businessType: 'cafe', businessFeatures: { order: true }, modules: { pos: true } });
    store.getState().logout();
    await new Promise((r) => setTimeout(r, 100));
    expect(server.calls()).toHaveLength(0);
    expect(store.getState()).toMatchObject({
      user: null, token: null, refreshToken: null, isAuthenticated: false,
      businessId: null, businessSlug: null, businessObjectId: null, selectedBranchId: null, businessType: null,
      businessFeatures: {}, modules: {},
    });
  });

  it('logout with a refresh token notifies the server directly and keeps the preferences and page', async () => {
    const store = await freshStore();
    store.setState({ apiBaseUrl: server.url, theme: 'dark', language: 'en', activePage: 'pos', pendingUrunlerTab: 'packages' });
    store.getState().login(user, 't1', 'r1');
    store.getState().logout();
    await eventually(() => expect(server.calls('/api/auth/logout')).toHaveLength(1));
    const [call] = server.calls('/api/auth/logout');
    expect(call.method).toBe('POST');
    expect(call.headers['content-type']).toBe('application/json');
    expect(call.headers.authorization).toBeUndefined();
    expect(JSON.parse(call.body)).toEqual({ refreshToken: 'r1' });
    expect(store.getState()).toMatchObject({ theme: 'dark', language: 'en', activePage: 'pos', pendingUrunlerTab: 'packages' });
  });
});
