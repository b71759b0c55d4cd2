import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import api, { apiErrorMessage, apiErrorStatus, INVALID_REFRESH_ANSWER } from './api';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { installFakeShell } from '@/test/fakeShell';

let server: TestServer;
// What the server accepts as a valid access token, and what /api/auth/refresh answers.
let validToken = 'fresh';
let refreshAnswer: () => { status: number; body: unknown } = () => ({ status: 200, body: { token: 'fresh' } });
let refreshDelayMs = 50;
// Holds stale-token answers until this many have arrived, so that they really fail together.
let staleBarrier = 0;
let heldStale: Array<() => void> = [];

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/auth/refresh') {
      await new Promise((r) => setTimeout(r, refreshDelayMs));
      const { status, body } = refreshAnswer();
      return sendJson(res, status, body);
    }
    if (path === '/api/auth/logout') return sendJson(res, 200, { ok: true });
    if (path === '/api/forbidden') return sendJson(res, 403, { error: 'Yetkiniz yok' });
    if (path === '/api/broken') return sendJson(res, 500, { error: '   ' });
    if (path === '/api/always-401') return sendJson(res, 401, { error: 'expired' });
    if (req.headers.authorization !== `Bearer ${validToken}`) {
      if (staleBarrier > 0) {
        heldStale.push(() => sendJson(res, 401, { error: 'expired' }));
        if (heldStale.length >= staleBarrier) {
          staleBarrier = 0;
          heldStale.splice(0).forEach((answer) => answer());
        }
        return;
      }
      return sendJson(res, 401, { error: 'expired' });
    }
    return sendJson(res, 200, { path, language: req.headers['accept-language'] });
  });
});

afterAll(() => server.close());

beforeEach(() => {
  server.requests.length = 0;
  validToken = 'fresh';
  refreshDelayMs = 50;
  staleBarrier = 0;
  heldStale = [];
  refreshAnswer = () => ({ status: 200, body: { token: 'fresh' } });
  useAppStore.setState({
    apiBaseUrl: server.url,
    token: 'stale',
    refreshToken: 'r1',
    user: { _id: 'u1', role: 'vendor' },
    isAuthenticated: true,
    language: 'tr',
  });
});

afterEach(() => {
  useAppStore.setState({ token: null, refreshToken: null, user: null, isAuthenticated: false });
});

describe('requests through the client', () => {
  it('adds the store origin, the bearer token and the language of the moment', async () => {
    useAppStore.setState({ token: 'fresh', language: 'az' });
    const response = await api.get('/api/vendor/orders?businessId=b1');
    expect(response.data).toEqual({ path: '/api/vendor/orders', language: 'az' });
    const [call] = server.calls('/api/vendor/orders');
    expect(call.headers.authorization).toBe('Bearer fresh');
    expect(call.headers['accept-language']).toBe('az');
  });

  it('three simultaneous 401s cause exactly one renewal, then all three succeed with the new token', async () => {
    staleBarrier = 3;
    refreshDelayMs = 300;
    const results = await Promise.all([api.get('/api/a'), api.get('/api/b'), api.post('/api/c', { x: 1 })]);
    expect(results.map((r) => r.data.path)).toEqual(['/api/a', '/api/b', '/api/c']);
    const refreshes = server.calls('/api/auth/refresh');
    expect(refreshes).toHaveLength(1);
    expect(JSON.parse(refreshes[0].body)).toEqual({ refreshToken: 'r1' });
    // The renewal itself carries neither the bearer nor the store's language (jsdom adds its own default).
    expect(refreshes[0].headers.authorization).toBeUndefined();
    expect(refreshes[0].headers['accept-language']).not.toBe('tr');
    for (const path of ['/api/a', '/api/b', '/api/c']) {
      const calls = server.calls(path);
      expect(calls.map((c) => c.headers.authorization)).toEqual(['Bearer stale', 'Bearer fresh']);
    }
    expect(JSON.parse(server.calls('/api/c')[1].body)).toEqual({ x: 1 });
    expect(useAppStore.getState().token).toBe('fresh');
    expect(useAppStore.getState().isAuthenticated).toBe(true);
  });

  it('keeps the old refresh token when the answer has none, and takes a new one and the user when given', async () => {
    await api.get('/api/one');
    expect(useAppStore.getState().refreshToken).toBe('r1');

    useAppStore.setState({ token: 'stale' });
    refreshAnswer = () => ({ status: 200, body: { token: 'fresh', refreshToken: 'r2', user: { _id: 'u1', name: 'Ayşe' } } });
    await api.get('/api/two');
    expect(useAppStore.getState().refreshToken).toBe('r2');
    expect(useAppStore.getState().user).toEqual({ _id: 'u1', name: 'Ayşe' });
  });

  it('hands the renewed session to the shell', async () => {
    const shell = installFakeShell({ auth_set: () => ({ ok: true }) });
    refreshAnswer = () => ({ status: 200, body: { token: 'fresh', refreshToken: 'r2' } });
    try {
      await api.get('/api/one');
      await eventually(() =>
        expect(shell.calls).toEqual([
          { command: 'auth_set', args: { payload: { user: { _id: 'u1', role: 'vendor' }, token: 'fresh', refreshToken: 'r2' } } },
        ]),
      );
    } finally {
      shell.remove();
    }
  });

  it.each([
    ['an empty token', { status: 200, body: { token: '' } }, INVALID_REFRESH_ANSWER],
    ['no token at all', { status: 200, body: { ok: true } }, INVALID_REFRESH_ANSWER],
    ['a refused renewal', { status: 401, body: { error: 'refresh expired' } }, 'Request failed with status code 401'],
  ])('a renewal with %s signs out and fails the request and every queued one', async (_name, answer, message) => {
    refreshAnswer = () => answer;
    staleBarrier = 2;
    refreshDelayMs = 300;
    useAppStore.setState({ businessId: 'b1' });
    const outcomes = await Promise.allSettled([api.get('/api/a'), api.get('/api/b')]);
    for (const outcome of outcomes) {
      expect(outcome.status).toBe('rejected');
      expect((outcome as PromiseRejectedResult).reason.message).toBe(message);
    }
    expect(server.calls('/api/auth/refresh')).toHaveLength(1);
    const state = useAppStore.getState();
    expect(state.token).toBeNull();
    expect(state.isAuthenticated).toBe(false);
    expect(state.businessId).toBeNull();
  });

  it.each([
    ['/api/forbidden', 403],
    ['/api/broken', 500],
  ])('%s (%i) never triggers a renewal', async (path, status) => {
    const error = await api.get(path).catch((e) => e);
    expect(apiErrorStatus(error)).toBe(status);
    expect(server.calls('/api/auth/refresh')).toHaveLength(0);
    expect(useAppStore.getState().isAuthenticated).toBe(true);
  });

  it('a 401 without a refresh token signs out and fails with the request error', async () => {
    useAppStore.setState({ refreshToken: null });
    const error = await api.get('/api/a').catch((e) => e);
    expect(apiErrorStatus(error)).toBe(401);
    expect(server.calls('/api/auth/refresh')).toHaveLength(0);
    expect(useAppStore.getState().isAuthenticated).toBe(false);
  });

  it('a 401 on the repeated request fails without a second renewal', async () => {
    const error = await api.get('/api/always-401').catch((e) => e);
    expect(apiErrorStatus(error)).toBe(401);
    expect(server.calls('/api/auth/refresh')).toHaveLength(1);
    expect(server.calls('/api/always-401')).toHaveLength(2);
  });

  it('a request after the renewal has ended starts a new renewal', async () => {
    await api.get('/api/a');
    validToken = 'fresher';
    refreshAnswer = () => ({ status: 200, body: { token: 'fresher' } });
    await api.get('/api/b');
    expect(server.calls('/api/auth/refresh')).toHaveLength(2);
  });
});

describe('apiErrorMessage and apiErrorStatus', () => {
  const withBody = (data: unknown, message = 'Request failed') => Object.assign(new Error(message), { response: { status: 400, data } });

  it.each([
    ['the server text', withBody({ error: 'Geçersiz kupon' }), undefined, 'Geçersiz kupon'],
    ['blank server text', withBody({ error: '   ' }), undefined, 'Yedek'],
    ['server text that is not text', withBody({ error: { code: 1 } }), undefined, 'Yedek'],
    ['a body that is not an object', withBody('oops'), undefined, 'Yedek'],
    ['no response, raw not allowed', new Error('timeout of 15000ms exceeded'), undefined, 'Yedek'],
    ['no response, raw allowed', new Error('timeout of 15000ms exceeded'), { allowRawMessage: true }, 'timeout of 15000ms exceeded'],
    ['blank raw message', new Error('  '), { allowRawMessage: true }, 'Yedek'],
    ['nothing at all', undefined, { allowRawMessage: true }, 'Yedek'],
  ])('%s', (_name, error, options, expected) => {
    expect(apiErrorMessage(error, 'Yedek', options)).toBe(expected);
  });

  it('gives no status for a network failure', async () => {
    const closed = await startServer((_req, res) => sendJson(res, 200, {}));
    await closed.close();
    useAppStore.setState({ apiBaseUrl: closed.url, token: 'fresh' });
    const error = await api.get('/api/a').catch((e) => e);
    expect(apiErrorStatus(error)).toBeUndefined();
    expect(apiErrorMessage(error, 'Bağlantı yok')).toBe('Bağlantı yok');
  });
});
