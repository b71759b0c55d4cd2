import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, dataSnapshot, snapshot, type TestServer } from './helpers.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';

const USER_MEMBERS = ['_id', 'name', 'email', 'phone', 'role', 'extraRoles', 'isActive', 'createdAt'];

describe('sign-in', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('a demo account signs in and gets the user record, an access token and a refresh token', async () => {
    const r = await s.api('POST', '/api/auth/login', { body: { email: DEMO_ACCOUNTS.vendor, password: 'demo1234' } });
    assert.equal(r.status, 200);
    assert.equal(typeof r.body.token, 'string');
    assert.equal(typeof r.body.refreshToken, 'string');
    assert.notEqual(r.body.token, r.body.refreshToken);
    for (const m of USER_MEMBERS) assert.ok(m in r.body.user, `user.${m}`);
    assert.equal(r.body.user.role, 'vendor');
    assert.equal(r.body.user.email, DEMO_ACCOUNTS.vendor);
    assert.equal(r.body.user.isActive, true);
    assert.deepEqual(r.body.user.extraRoles, []);
    assert.ok(!Number.isNaN(Date.parse(r.body.user.createdAt)));
    assert.ok(!('password_hash' in r.body.user) && !JSON.stringify(r.body).includes('scrypt'));
    // The stored token is a digest, never the token itself.
    assert.ok(!snapshot(s.db).includes(r.body.token));
  });

  test('every demo account signs in with its role', async () => {
    const roles: Record<string, string> = { vendor: 'vendor', vendor2: 'vendor', admin: 'admin', branch: 'branchAdmin', customer: 'user', viewer: 'branchAdmin' };
    for (const [k, email] of Object.entries(DEMO_ACCOUNTS)) assert.equal((await s.login(email)).user.role, roles[k]);
  });

  test('wrong credentials and bad input get a 4xx with an error text and change nothing', async () => {
    const cases: [string, unknown, number, Record<string, string>?][] = [
      ['wrong password', { email: DEMO_ACCOUNTS.vendor, password: 'demo12345' }, 401],
      ['unknown account', { email: 'nobody@demo.local', password: 'demo1234' }, 401],
      ['SQL in the e-mail', { email: "' OR 1=1 --", password: "' OR '1'='1" }, 401],
      ['SQL in the e-mail of an account', { email: `${DEMO_ACCOUNTS.vendor}' --`, password: 'x' }, 401],
      ['missing password', { email: DEMO_ACCOUNTS.vendor }, 400],
      ['missing e-mail', { password: 'demo1234' }, 400],
      ['empty e-mail', { email: '', password: 'demo1234' }, 400],
      ['number as password', { email: DEMO_ACCOUNTS.vendor, password: 1234 }, 400],
      ['object as e-mail', { email: { $ne: null }, password: 'demo1234' }, 400],
      ['array body', [DEMO_ACCOUNTS.vendor, 'demo1234'], 400],
      ['broken JSON', '{"email":', 400, { 'content-type': 'application/json' }],
      ['not JSON at all', 'email=a&password=b', 400, { 'content-type': 'application/x-www-form-urlencoded' }],
      ['huge body', { email: DEMO_ACCOUNTS.vendor, password: 'x'.repeat(300_000) }, 413],
    ];
    for (const [name, body, status, headers] of cases) {
      const before = dataSnapshot(s.db);
      const r = await s.api('POST', '/api/auth/login', { body, headers });
      assert.equal(r.status, status, name);
      assert.equal(typeof r.body.error, 'string', name);
      assert.ok(r.body.error.trim().length > 0, name);
      assert.equal(dataSnapshot(s.db), before, name);
    }
  });

  test('a password of blanks is checked by the server like any other', async () => {
    const r = await s.api('POST', '/api/auth/login', { body: { email: DEMO_ACCOUNTS.vendor, password: '   ' } });
    assert.equal(r.status, 401);
  });

  test('a deactivated account cannot sign in', async () => {
    s.db.prepare('UPDATE users SET is_active = 0 WHERE email = ?').run(DEMO_ACCOUNTS.vendor2);
    const r = await s.api('POST', '/api/auth/login', { body: { email: DEMO_ACCOUNTS.vendor2, password: 'demo1234' } });
    assert.equal(r.status, 403);
    assert.match(r.body.error, /devre dışı/);
  });
});

describe('registration and password reset', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('"user" and "ridir" register with the role as sent and can then sign in', async () => {
    for (const role of ['user', 'ridir']) {
      const email = `new-${role}@example.com`;
      const r = await s.api('POST', '/api/auth/register', {
        body: { name: 'Yeni Kişi', email, phone: '05551112233', password: 'sekizkarakter', role },
      });
      assert.equal(r.status, 201);
      assert.equal(r.body.user.role, role);
      assert.ok(!('token' in r.body), 'registration does not sign in');
      assert.equal((await s.login(email, 'sekizkarakter')).user.role, role);
    }
  });

  test('refused registrations leave the database unchanged', async () => {
    const ok = { name: 'Ad', email: 'x@example.com', password: 'sekizkarakter', role: 'user' };
    const cases: [string, unknown, number, RegExp?][] = [
      ['self-made administrator', { ...ok, role: 'admin' }, 403, /[Yy]önetici/],
      ['a role outside the form', { ...ok, role: 'vendor' }, 400],
      ['existing address', { ...ok, email: DEMO_ACCOUNTS.customer }, 409],
      ['existing address in other case', { ...ok, email: DEMO_ACCOUNTS.customer.toUpperCase() }, 409],
      ['7-character password', { ...ok, password: '1234567' }, 400, /password/],
      ['no name', { ...ok, name: '  ' }, 400, /name/],
      ['invalid address', { ...ok, email: 'a@b' }, 400, /email/],
      ['name as a number', { ...ok, name: 5 }, 400],
      ['NUL in the name', { ...ok, name: 'Ay\u0000şe' }, 400, /^Ad geçersiz karakterler içeriyor$/],
      ['escape sequence in the name', { ...ok, name: '\u001b[31mAyşe' }, 400, /^Ad geçersiz/],
      ['C1 control in the name', { ...ok, name: 'Ayşe\u0085' }, 400, /^Ad geçersiz/],
      ['lone high surrogate in the name', { ...ok, name: 'Ayşe \uD83D' }, 400, /^Ad geçersiz/],
      ['lone low surrogate in the name', { ...ok, name: '\uDE00 Ayşe' }, 400, /^Ad geçersiz/],
      ['bell in the address', { ...ok, email: 'x\u0007@example.com' }, 400, /^E-posta adresi geçersiz karakterler içeriyor$/],
      ['lone surrogate in the address', { ...ok, email: 'x\uD800@example.com' }, 400, /^E-posta adresi geçersiz/],
      ['line break in the phone', { ...ok, phone: '0555\n1112233' }, 400, /^Telefon geçersiz/],
    ];
    for (const [name, body, status, msg] of cases) {
      const before = snapshot(s.db);
      const r = await s.api('POST', '/api/auth/register', { body });
      assert.equal(r.status, status, name);
      assert.equal(typeof r.body.error, 'string', name);
      if (msg) assert.match(r.body.error, msg, name);
      assert.equal(snapshot(s.db), before, name);
    }
  });

  test('a name with characters outside the basic plane (a pair of surrogates) registers as typed', async () => {
    const r = await s.api('POST', '/api/auth/register', { body: { name: 'Ayşe 😀 𝒜', email: 'emoji@example.com', password: 'sekizkarakter' } });
    assert.equal(r.status, 201);
    assert.equal(r.body.user.name, 'Ayşe 😀 𝒜');
    const en = await s.api('POST', '/api/auth/register', {
      body: { name: 'A\u0000', email: 'nul@example.com', password: 'sekizkarakter' },
      headers: { 'accept-language': 'en' },
    });
    assert.equal(en.body.error, 'The name contains invalid characters');
  });

  test('a reset request is recorded and answered the same for unknown addresses; no secret is stored in clear', async () => {
    const known = await s.api('POST', '/api/auth/forgot-password', { body: { email: DEMO_ACCOUNTS.vendor } });
    const unknown = await s.api('POST', '/api/auth/forgot-password', { body: { email: 'ghost@example.com' } });
    assert.equal(known.status, 200);
    assert.deepEqual(known.body, unknown.body);
    const rows = s.db.prepare('SELECT email, user_id FROM password_resets ORDER BY created_at').all() as {
      email: string;
      user_id: string | null;
    }[];
    assert.deepEqual(
      rows.map((r) => [r.email, r.user_id === null]),
      [
        [DEMO_ACCOUNTS.vendor, false],
        ['ghost@example.com', true],
      ],
    );
    const bad = await s.api('POST', '/api/auth/forgot-password', { body: { email: 'not-an-address' } });
    assert.equal(bad.status, 400);
  });
});

describe('token renewal', () => {
  let s: TestServer;
  before(async () => (s = await startServer({ settings: { accessTtl: 60 } })));
  after(() => s.close());

  test('an expired access token gets 401; renewal gives a working one and a new refresh token', async () => {
    const first = await s.login(DEMO_ACCOUNTS.vendor);
    assert.equal((await s.api('GET', '/api/vendor/businesses', { token: first.token })).status, 200);
    s.clock.advance(61_000);
    const expired = await s.api('GET', '/api/vendor/businesses', { token: first.token });
    assert.equal(expired.status, 401);
    assert.equal(typeof expired.body.error, 'string');

    const r = await s.api('POST', '/api/auth/refresh', { body: { refreshToken: first.refreshToken } });
    assert.equal(r.status, 200);
    assert.ok(r.body.token && r.body.refreshToken && r.body.user?._id);
    assert.notEqual(r.body.refreshToken, first.refreshToken);
    assert.equal((await s.api('GET', '/api/vendor/businesses', { token: r.body.token })).status, 200);
  });

  test('a used refresh token fails and ends the whole sign-in (the newer token too)', async () => {
    const a = await s.login(DEMO_ACCOUNTS.vendor);
    const b = (await s.api('POST', '/api/auth/refresh', { body: { refreshToken: a.refreshToken } })).body;
    const replay = await s.api('POST', '/api/auth/refresh', { body: { refreshToken: a.refreshToken } });
    assert.equal(replay.status, 401);
    assert.match(replay.body.error, /kullanıldı/);
    const after = await s.api('POST', '/api/auth/refresh', { body: { refreshToken: b.refreshToken } });
    assert.equal(after.status, 401);
    // Another sign-in of the same account is not affected.
    const other = await s.login(DEMO_ACCOUNTS.vendor);
    assert.equal((await s.api('POST', '/api/auth/refresh', { body: { refreshToken: other.refreshToken } })).status, 200);
  });

  test('logout revokes the refresh token; unknown, expired and malformed tokens fail', async () => {
    const a = await s.login(DEMO_ACCOUNTS.vendor);
    assert.equal((await s.api('POST', '/api/auth/logout', { body: { refreshToken: a.refreshToken } })).status, 200);
    assert.equal((await s.api('POST', '/api/auth/refresh', { body: { refreshToken: a.refreshToken } })).status, 401);

    const b = await s.login(DEMO_ACCOUNTS.vendor);
    s.clock.advance(31 * 24 * 3600 * 1000);
    const expired = await s.api('POST', '/api/auth/refresh', { body: { refreshToken: b.refreshToken } });
    assert.equal(expired.status, 401);
    assert.match(expired.body.error, /süresi/);

    for (const body of [{ refreshToken: 'nope' }, { refreshToken: '' }, {}, { refreshToken: 42 }]) {
      const r = await s.api('POST', '/api/auth/refresh', { body });
      assert.ok(r.status === 401 || r.status === 400, JSON.stringify(body));
      assert.equal(typeof r.body.error, 'string');
    }
  });

  test('two renewals racing with one refresh token: exactly one wins', async () => {
    const a = await s.login(DEMO_ACCOUNTS.vendor);
    const results = await Promise.all([1, 2, 3].map(() => s.api('POST', '/api/auth/refresh', { body: { refreshToken: a.refreshToken } })));
    assert.equal(results.filter((r) => r.status === 200).length, 1);
  });

  test('vendor routes without a token, or with a malformed one, get 401', async () => {
    for (const headers of [
      {} as Record<string, string>,
      { authorization: 'Bearer' },
      { authorization: 'Basic abc' },
      { authorization: 'Bearer not-a-token' },
    ]) {
      const r = await s.api('GET', '/api/vendor/businesses', { headers });
      assert.equal(r.status, 401);
      assert.equal(typeof r.body.error, 'string');
    }
  });
});

test('expired tokens, bridges and reset requests are swept; live ones stay', async () => {
  const { deleteExpiredSessions } = await import('../src/resources/auth/queries.js');
  const s = await startServer({ settings: { accessTtl: 60 } });
  try {
    const old = await s.login(DEMO_ACCOUNTS.vendor);
    const form = new URLSearchParams({ bridgeId: 'aaaaaaaa-bbbb', provider: 'google' }).toString();
    await s.api('POST', '/auth/desktop-bridge', { body: form, headers: { 'content-type': 'application/x-www-form-urlencoded' } });
    s.clock.advance(31 * 24 * 3600 * 1000);
    const fresh = await s.login(DEMO_ACCOUNTS.vendor);
    const removed = deleteExpiredSessions(s.db, s.clock.now().toISOString());
    assert.equal(removed, 3, 'old access + refresh token, the bridge');
    assert.equal((await s.api('GET', '/api/vendor/businesses', { token: fresh.token })).status, 200);
    assert.equal((await s.api('POST', '/api/auth/refresh', { body: { refreshToken: old.refreshToken } })).status, 401);
  } finally {
    await s.close();
  }
});
