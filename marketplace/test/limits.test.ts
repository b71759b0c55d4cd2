import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import http from 'node:http';
import { startServer, type TestServer } from './helpers.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { Gate } from '../src/core/limits.js';

const SIGN_IN_LIMITED = 'Çok fazla başarısız giriş denemesi. Lütfen daha sonra tekrar deneyin.';

/** A POST through node:http, which (unlike fetch) lets the test choose the Host header. */
const rawPost = (base: string, path: string, body: string, headers: Record<string, string>) =>
  new Promise<{ status: number; body: string }>((resolve, reject) => {
    const req = http.request(base + path, { method: 'POST', headers: { ...headers, 'content-length': Buffer.byteLength(body) } }, (res) => {
      let text = '';
      res.on('data', (d) => (text += d));
      res.on('end', () => resolve({ status: res.statusCode ?? 0, body: text }));
    });
    req.on('error', reject);
    req.end(body);
  });

const signIn = (s: TestServer, email: string, password: string) => s.api('POST', '/api/auth/login', { body: { email, password } });
const bridgeForm = (s: TestServer, fields: Record<string, string>, headers: Record<string, string> = { origin: s.base }) =>
  s.api('POST', '/auth/desktop-bridge', {
    body: new URLSearchParams(fields).toString(),
    headers: { 'content-type': 'application/x-www-form-urlencoded', ...headers },
  });

describe('sign-in attempt limits', () => {
  test('failures count per e-mail and per address, on both sign-in paths; the limit lifts after the window', async () => {
    const s = await startServer({ settings: { signInFailuresPerEmail: 3, signInFailuresPerAddress: 5, limitWindow: 60 } });
    try {
      // Successful sign-ins never count.
      for (let i = 0; i < 8; i++) assert.equal((await signIn(s, DEMO_ACCOUNTS.vendor, 'demo1234')).status, 200);

      const steps: [string, () => Promise<{ status: number; body: any; headers: Headers }>, number][] = [
        ['1st wrong password', () => signIn(s, DEMO_ACCOUNTS.vendor, 'wrong'), 401],
        ['2nd, on the browser page', () => bridgeForm(s, { bridgeId: randomUUID(), email: DEMO_ACCOUNTS.vendor, password: 'wrong' }), 401],
        ['3rd, the e-mail in other case', () => signIn(s, DEMO_ACCOUNTS.vendor.toUpperCase(), 'wrong'), 401],
        ['the right password is refused now', () => signIn(s, DEMO_ACCOUNTS.vendor, 'demo1234'), 429],
        ['another account still signs in', () => signIn(s, DEMO_ACCOUNTS.vendor2, 'demo1234'), 200],
        ['4th failure of the address', () => signIn(s, 'nobody@example.com', 'wrong'), 401],
        ['5th failure of the address', () => signIn(s, 'nobody2@example.com', 'wrong'), 401],
        ['the address is held back for every account', () => signIn(s, DEMO_ACCOUNTS.vendor2, 'demo1234'), 429],
        ['the browser page shows the refusal in its form', () => bridgeForm(s, { bridgeId: randomUUID(), email: DEMO_ACCOUNTS.vendor2, password: 'demo1234' }), 429],
      ];
      for (const [name, step, status] of steps) {
        const r = await step();
        assert.equal(r.status, status, name);
        if (status !== 429) continue;
        assert.ok(Number(r.headers.get('retry-after')) >= 1, `${name}: Retry-After`);
        if (typeof r.body === 'string') assert.ok(r.body.includes(SIGN_IN_LIMITED) && r.body.includes('name="password"'), name);
        else assert.equal(r.body.error, SIGN_IN_LIMITED, name);
      }
      const en = await s.api('POST', '/api/auth/login', {
        body: { email: DEMO_ACCOUNTS.vendor, password: 'demo1234' },
        headers: { 'accept-language': 'en' },
      });
      assert.equal(en.body.error, 'Too many failed sign-in attempts. Please try again later.');

      s.clock.advance(61_000);
      assert.equal((await signIn(s, DEMO_ACCOUNTS.vendor, 'demo1234')).status, 200);
    } finally {
      await s.close();
    }
  });

  test('password checks run a bounded number at once; beyond the queue the server answers 429 at once', async () => {
    const gate = new Gate(2, 1);
    let running = 0;
    let most = 0;
    const releases: Array<() => void> = [];
    const task = () =>
      gate.run(async () => {
        running += 1;
        most = Math.max(most, running);
        await new Promise<void>((resolve) => releases.push(resolve));
        running -= 1;
        return 'done';
      });
    const tick = () => new Promise((r) => setImmediate(r));
    const accepted = [task(), task(), task()];
    await tick();
    assert.equal(releases.length, 2, 'two run, the third waits');
    await assert.rejects(task(), (e: { status?: number; message?: string }) => e.status === 429 && /yoğun/.test(e.message ?? ''));
    releases.splice(0).forEach((release) => release());
    while (releases.length < 1) await tick();
    releases.splice(0).forEach((release) => release());
    assert.deepEqual(await Promise.all(accepted), ['done', 'done', 'done']);
    assert.equal(most, 2);

    // Through HTTP: with one check at a time and no queue, a burst of sign-ins gets clear 429s, never a failure.
    const s = await startServer({ settings: { passwordChecks: 1, passwordQueue: 0 } });
    try {
      const answers = await Promise.all(Array.from({ length: 8 }, (_, i) => signIn(s, `burst${i}@example.com`, 'wrong')));
      assert.ok(answers.some((r) => r.status === 429 && /yoğun/.test(r.body.error)), 'some were refused as busy');
      assert.ok(answers.every((r) => r.status === 401 || r.status === 429), answers.map((r) => r.status).join());
      assert.equal((await signIn(s, DEMO_ACCOUNTS.vendor, 'demo1234')).status, 200, 'the gate is free again afterwards');
    } finally {
      await s.close();
    }
  });
});

test('the browser sign-in form accepts posts from its own page only', async () => {
  const s = await startServer();
  try {
    const port = new URL(s.base).port;
    const fields = () => ({ bridgeId: randomUUID(), email: DEMO_ACCOUNTS.vendor, password: 'demo1234' });
    const cases: [string, Record<string, string>, number][] = [
      ['its own page', { origin: s.base }, 200],
      ['its own page by the name localhost', { origin: `http://localhost:${port}`, host: `localhost:${port}` }, 200],
      ['no Origin (not a browser)', {}, 200],
      ['another web site', { origin: 'https://evil.example' }, 403],
      ['an opaque origin', { origin: 'null' }, 403],
      ['another port of this machine', { origin: 'http://127.0.0.1:1' }, 403],
      // A rebound name is refused before the form is even looked at.
      ['a name rebound to this machine', { origin: `http://evil.example:${port}`, host: `evil.example:${port}` }, 421],
    ];
    for (const [name, headers, status] of cases) {
      const form = fields();
      const r = await rawPost(s.base, '/auth/desktop-bridge', new URLSearchParams(form).toString(), {
        'content-type': 'application/x-www-form-urlencoded',
        ...headers,
      });
      assert.equal(r.status, status, name);
      const poll = await s.api('GET', `/api/auth/desktop-bridge/poll?bridgeId=${form.bridgeId}`);
      assert.equal(poll.body.ok, status === 200, `${name}: the sign-in completed or not`);
      if (status === 403) assert.match(r.body, /yalnızca giriş sayfasından/, name);
    }
  } finally {
    await s.close();
  }
});

test('password-reset requests are limited per e-mail and per address', async () => {
  const s = await startServer({ settings: { resetRequestsPerEmail: 2, resetRequestsPerAddress: 4, limitWindow: 3600 } });
  try {
    const reset = (email: string) => s.api('POST', '/api/auth/forgot-password', { body: { email } });
    const rows = () => (s.db.prepare('SELECT COUNT(*) AS n FROM password_resets').get() as { n: number }).n;
    const steps: [string, number][] = [
      [DEMO_ACCOUNTS.vendor, 200],
      [DEMO_ACCOUNTS.vendor.toUpperCase(), 200],
      [DEMO_ACCOUNTS.vendor, 429],
      ['ghost@example.com', 200],
      ['ghost2@example.com', 200],
      ['ghost3@example.com', 429],
    ];
    for (const [email, status] of steps) {
      const r = await reset(email);
      assert.equal(r.status, status, email);
      if (status === 429) assert.equal(r.body.error, 'Çok fazla şifre sıfırlama isteği. Lütfen daha sonra tekrar deneyin.');
    }
    assert.equal(rows(), 4, 'refused requests insert nothing');
    s.clock.advance(3601_000);
    assert.equal((await reset(DEMO_ACCOUNTS.vendor)).status, 200);
  } finally {
    await s.close();
  }
});
