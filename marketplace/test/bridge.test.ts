import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { startServer, type TestServer } from './helpers.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';

/** Submits the bridge page's form the way a browser does. */
const submit = (s: TestServer, fields: Record<string, string>) =>
  s.api('POST', '/auth/desktop-bridge', {
    body: new URLSearchParams(fields).toString(),
    headers: { 'content-type': 'application/x-www-form-urlencoded', origin: s.base },
  });

describe('browser sign-in bridge', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('pending until the user signs in on the page, then the session exactly once', async () => {
    const id = randomUUID();
    const poll = () => s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${id}`);
    const pending = await poll();
    assert.equal(pending.status, 200);
    assert.equal(pending.body.pending, true);
    assert.equal(pending.headers.get('cache-control'), 'no-store');

    const page = await s.api('GET', `/auth/desktop-bridge?desktopBridge=1&bridgeId=${id}`);
    assert.equal(page.status, 200);
    assert.match(page.headers.get('content-type') ?? '', /text\/html/);
    assert.match(page.headers.get('content-security-policy') ?? '', /frame-ancestors 'none'/);
    assert.ok(page.body.includes(`value="${id}"`) && page.body.includes('name="password"'));

    const wrong = await submit(s, { bridgeId: id, provider: 'password', email: DEMO_ACCOUNTS.vendor, password: 'bad' });
    assert.equal(wrong.status, 401);
    assert.match(wrong.body, /E-posta veya şifre hatalı/);
    assert.equal((await poll()).body.pending, true);

    const done = await submit(s, { bridgeId: id, provider: 'password', email: DEMO_ACCOUNTS.vendor, password: 'demo1234' });
    assert.equal(done.status, 200);
    assert.match(done.body, /Giriş tamamlandı/);

    const session = await poll();
    assert.equal(session.status, 200);
    assert.equal(session.body.ok, true);
    assert.notEqual(session.body.pending, true);
    assert.equal(session.body.user.email, DEMO_ACCOUNTS.vendor);
    assert.ok(session.body.user._id && session.body.user.name && session.body.user.role && session.body.user.createdAt);
    assert.ok(session.body.token.length >= 1 && session.body.token.length <= 4096);
    assert.equal((await s.api('GET', '/api/vendor/businesses', { token: session.body.token })).status, 200);
    assert.equal((await s.api('POST', '/api/auth/refresh', { body: { refreshToken: session.body.refreshToken } })).status, 200);

    const again = await poll();
    assert.equal(again.status, 410);
    assert.equal(typeof again.body.error, 'string');
    // A used bridge cannot be signed into again.
    const reuse = await submit(s, { bridgeId: id, provider: 'password', email: DEMO_ACCOUNTS.vendor2, password: 'demo1234' });
    assert.equal(reuse.status, 409);
  });

  test('a completed sign-in is handed out only until it expires; waiting on an unknown id writes nothing', async () => {
    const rows = () => (s.db.prepare('SELECT COUNT(*) AS n FROM desktop_bridges').get() as { n: number }).n;
    const before = rows();
    for (let i = 0; i < 20; i++) assert.equal((await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${randomUUID()}`)).body.pending, true);
    assert.equal(rows(), before, 'polls of ids nobody signed in with insert no row');

    const id = randomUUID();
    assert.equal((await submit(s, { bridgeId: id, provider: 'password', email: DEMO_ACCOUNTS.vendor, password: 'demo1234' })).status, 200);
    s.clock.advance((s.settings.bridgeTtl + 1) * 1000);
    const late = await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${id}`);
    assert.equal(late.status, 410);
    assert.equal(late.body.token, undefined);
    assert.equal(late.body.error, 'Giriş bağlantısının süresi doldu');
  });

  test('malformed bridge ids are refused on every face', async () => {
    for (const bad of ['', 'short', '../../etc/passwd', "x' OR 1=1 --", 'a'.repeat(200), '<script>']) {
      const q = encodeURIComponent(bad);
      assert.equal((await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${q}`)).status, 400, bad);
      const page = await s.api('GET', `/auth/desktop-bridge?desktopBridge=1&bridgeId=${q}`);
      assert.equal(page.status, 400, bad);
      assert.ok(!String(page.body).includes('<script>'), 'nothing echoed unescaped');
      assert.equal((await submit(s, { bridgeId: bad, email: DEMO_ACCOUNTS.vendor, password: 'demo1234' })).status, 400, bad);
    }
    assert.equal((await s.api('GET', '/api/auth/desktop-bridge/poll')).status, 400);
    assert.equal((s.db.prepare('SELECT COUNT(*) AS n FROM desktop_bridges').get() as { n: number }).n, 2, 'only the two completed ids above');
  });

  test('the demo "Google" button signs in the demo vendor on a demo server', async () => {
    const id = randomUUID();
    const page = await s.api('GET', `/auth/desktop-bridge?desktopBridge=1&bridgeId=${id}`);
    assert.match(page.body, /Google ile devam et/);
    assert.equal((await submit(s, { bridgeId: id, provider: 'google' })).status, 200);
    const session = await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${id}`);
    assert.equal(session.body.user.email, DEMO_ACCOUNTS.vendor);
  });

  test('a customer account completes the bridge too (the panel itself refuses its role)', async () => {
    const id = randomUUID();
    await submit(s, { bridgeId: id, provider: 'password', email: DEMO_ACCOUNTS.customer, password: 'demo1234' });
    const session = await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${id}`);
    assert.equal(session.body.user.role, 'user');
  });
});

test('without demo data the "Google" button is neither shown nor accepted', async () => {
  const s = await startServer({ settings: { seed: false } });
  try {
    const id = randomUUID();
    const page = await s.api('GET', `/auth/desktop-bridge?desktopBridge=1&bridgeId=${id}`);
    assert.doesNotMatch(page.body, /Google/);
    assert.equal((await submit(s, { bridgeId: id, provider: 'google' })).status, 403);
    assert.equal((await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${id}`)).body.pending, true);
  } finally {
    await s.close();
  }
});
