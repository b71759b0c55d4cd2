import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { io as ioClient } from 'socket.io-client';
import { loadSettings, SettingsError, PANEL_ORIGINS } from '../src/core/settings.js';
import { migrate, openDatabase } from '../src/core/db.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, connected, type TestServer } from './helpers.js';

describe('settings', () => {
  test('defaults', () => {
    const s = loadSettings({});
    assert.equal(s.port, 4010);
    assert.equal(s.host, '127.0.0.1');
    assert.equal(s.seed, false);
    assert.equal(s.accessTtl, 900);
    assert.ok(s.dataDir.endsWith(path.join('marketplace', 'data')));
    assert.equal(s.downloadsDir, path.join(s.dataDir, 'downloads'));
    assert.deepEqual(s.allowedOrigins, [...PANEL_ORIGINS]);
  });

  test('values from the environment', () => {
    const s = loadSettings({
      MARKETPLACE_PORT: '4555',
      MARKETPLACE_DATA_DIR: '/tmp/mp-data',
      MARKETPLACE_DOWNLOADS_DIR: '/tmp/mp-dl',
      MARKETPLACE_SEED: '1',
      MARKETPLACE_ACCESS_TTL: '30',
      MARKETPLACE_EXTRA_ORIGINS: 'http://127.0.0.1:8123, http://localhost:9000',
      MARKETPLACE_HOST: '127.0.0.1',
    });
    assert.equal(s.port, 4555);
    assert.equal(s.databaseFile, '/tmp/mp-data/marketplace.db');
    assert.equal(s.uploadsDir, '/tmp/mp-data/uploads');
    assert.equal(s.downloadsDir, '/tmp/mp-dl');
    assert.equal(s.seed, true);
    assert.equal(s.accessTtl, 30);
    assert.deepEqual(s.allowedOrigins.slice(3), ['http://127.0.0.1:8123', 'http://localhost:9000']);
  });

  test('invalid values are all reported at once', () => {
    const bad = {
      MARKETPLACE_PORT: '80a',
      MARKETPLACE_HOST: '0.0.0.0',
      MARKETPLACE_SEED: 'yes',
      MARKETPLACE_ACCESS_TTL: '0',
      MARKETPLACE_EXTRA_ORIGINS: '*,http://ok.localhost:1/path,ftp://x',
    };
    try {
      loadSettings(bad);
      assert.fail('accepted');
    } catch (e) {
      assert.ok(e instanceof SettingsError);
      const text = e.problems.join('\n');
      for (const name of ['MARKETPLACE_PORT', 'MARKETPLACE_HOST', 'MARKETPLACE_SEED', 'MARKETPLACE_ACCESS_TTL'])
        assert.match(text, new RegExp(name));
      assert.equal(e.problems.filter((p) => p.startsWith('MARKETPLACE_EXTRA_ORIGINS')).length, 3);
    }
    assert.throws(() => loadSettings({ MARKETPLACE_PORT: '70000' }), SettingsError);
  });
});

test('migrations are numbered, applied once, and a second run changes nothing', () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-mig-'));
  try {
    const db = openDatabase(path.join(dir, 'x.db'));
    const first = migrate(db);
    assert.ok(first.length >= 2);
    assert.deepEqual(
      first,
      [...first].sort((a, b) => a - b),
    );
    assert.deepEqual(migrate(db), []);
    assert.equal(db.pragma('journal_mode', { simple: true }), 'wal');
    assert.equal(db.pragma('foreign_keys', { simple: true }), 1);
    db.close();
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

describe('cross-origin access', () => {
  let s: TestServer;
  before(async () => (s = await startServer({ settings: { allowedOrigins: [...PANEL_ORIGINS, 'http://127.0.0.1:8123'] } })));
  after(() => s.close());

  test('the panel origins and the configured extra origin are echoed; others get nothing, never "*"', async () => {
    for (const origin of [...PANEL_ORIGINS, 'http://127.0.0.1:8123']) {
      const pre = await fetch(`${s.base}/api/auth/login`, {
        method: 'OPTIONS',
        headers: { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'content-type,authorization' },
      });
      assert.equal(pre.status, 204, origin);
      assert.equal(pre.headers.get('access-control-allow-origin'), origin);
      assert.match(pre.headers.get('access-control-allow-headers') ?? '', /Authorization/);
      assert.match(pre.headers.get('access-control-allow-methods') ?? '', /PATCH/);
      const get = await fetch(`${s.base}/api/health`, { headers: { origin } });
      assert.equal(get.headers.get('access-control-allow-origin'), origin);
    }
    for (const origin of ['http://evil.example', 'null', 'http://localhost:8891', 'queltoui://evil']) {
      const pre = await fetch(`${s.base}/api/auth/login`, {
        method: 'OPTIONS',
        headers: { origin, 'access-control-request-method': 'POST' },
      });
      assert.equal(pre.status, 403, origin);
      assert.equal(pre.headers.get('access-control-allow-origin'), null);
      const get = await fetch(`${s.base}/api/health`, { headers: { origin } });
      assert.equal(get.headers.get('access-control-allow-origin'), null);
    }
  });

  test('the realtime server accepts the panel origin and refuses others', async () => {
    const { token } = await s.login(DEMO_ACCOUNTS.vendor);
    const socketToken = async () => (await s.api('GET', '/api/socket-token', { token })).body.token;
    const open = async (origin: string) => {
      const sock = ioClient(s.base, {
        auth: { token: await socketToken() },
        transports: ['polling'],
        reconnection: false,
        forceNew: true,
        extraHeaders: { origin },
      });
      try {
        await connected(sock);
        return true;
      } catch {
        return false;
      } finally {
        sock.disconnect();
      }
    };
    assert.equal(await open('queltoui://localhost'), true);
    assert.equal(await open('http://evil.example'), false);
  });
});

describe('download folder', () => {
  let s: TestServer;
  before(async () => (s = await startServer({ seed: false })));
  after(() => s.close());

  test('files placed in the folder are served under /downloads/voska/, never cached', async () => {
    const dir = s.settings.downloadsDir;
    fs.mkdirSync(path.join(dir, 'objects'), { recursive: true });
    const manifest = JSON.stringify({
      schema: 1,
      nativeVersion: '1.0.11',
      frontendHash: 'a'.repeat(64),
      objectsBaseUrl: `${s.base}/downloads/voska/objects`,
      files: {},
    });
    fs.writeFileSync(path.join(dir, 'ui-manifest.json'), manifest);
    fs.writeFileSync(path.join(dir, 'ui-manifest.json.sig'), 'untrusted comment: x\nRWQ...\n');
    fs.writeFileSync(path.join(dir, 'objects', 'b'.repeat(64)), Buffer.from([0, 1, 2, 255]));

    const m = await fetch(`${s.base}/downloads/voska/ui-manifest.json`, { headers: { origin: 'queltoui://localhost' } });
    assert.equal(m.status, 200);
    assert.equal(await m.text(), manifest, 'served byte for byte');
    assert.equal(m.headers.get('cache-control'), 'no-store');
    assert.match(m.headers.get('content-type') ?? '', /application\/json/);
    assert.equal(m.headers.get('access-control-allow-origin'), 'queltoui://localhost');
    const sig = await fetch(`${s.base}/downloads/voska/ui-manifest.json.sig`);
    assert.match(sig.headers.get('content-type') ?? '', /text\/plain/);
    const obj = await fetch(`${s.base}/downloads/voska/objects/${'b'.repeat(64)}`);
    assert.deepEqual(Buffer.from(await obj.arrayBuffer()), Buffer.from([0, 1, 2, 255]));

    // A file replaced while the server runs is served new at once.
    fs.writeFileSync(path.join(dir, 'release-control.json'), '{"v":2}');
    assert.equal(await (await fetch(`${s.base}/downloads/voska/release-control.json`)).text(), '{"v":2}');
  });

  test('missing files are 404 with an error body, and nothing outside the folder is reachable', async () => {
    const missing = await fetch(`${s.base}/downloads/voska/latest.json`);
    assert.equal(missing.status, 404);
    assert.equal(typeof (await missing.json()).error, 'string');
    fs.writeFileSync(path.join(s.settings.downloadsDir, '.hidden'), 'x');
    for (const p of ['..%2fmarketplace.db', '%2e%2e/marketplace.db', '%2e%2e%2f%2e%2e%2fpackage.json', '.hidden', '']) {
      const r = await fetch(`${s.base}/downloads/voska/${p}`);
      assert.ok(r.status === 404 || r.status === 403, `${p}: ${r.status}`);
    }
  });
});

test('error texts follow Accept-Language: Turkish by default and for "tr", English for "en" and "az"', async () => {
  const { localise } = await import('../src/core/messages.js');
  const s = await startServer({ seed: false });
  try {
    const login = (lang?: string) =>
      s.api('POST', '/api/auth/login', {
        body: { email: 'x@example.com', password: 'y' },
        headers: lang ? { 'accept-language': lang } : {},
      });
    assert.equal((await login()).body.error, 'E-posta veya şifre hatalı');
    assert.equal((await login('tr')).body.error, 'E-posta veya şifre hatalı');
    assert.equal((await login('en-US,en;q=0.9')).body.error, 'Wrong e-mail or password');
    assert.equal((await login('az')).body.error, 'Wrong e-mail or password');
    const missing = await s.api('POST', '/api/auth/login', { body: {}, headers: { 'accept-language': 'en' } });
    assert.equal(missing.body.error, 'Missing or invalid field: email');
    // Every Turkish text thrown anywhere in the server has an English one.
    const fs = await import('node:fs');
    const sources = fs.readdirSync(new URL('../src', import.meta.url), { recursive: true }).filter((f) => String(f).endsWith('.ts'));
    for (const f of sources) {
      const text = fs.readFileSync(new URL(`../src/${f}`, import.meta.url), 'utf8');
      for (const m of text.matchAll(
        /(?:unauthorized|forbidden|badRequest|notFound|conflict|gone|HttpError\(\d+,|return) ?\(?'([^']*[çğıöşüÇĞİÖŞÜ][^']*)'/g,
      )) {
        if (m[1].startsWith('Eksik veya geçersiz alan')) continue;
        assert.notEqual(localise(m[1], 'en'), m[1], `no English text for "${m[1]}" in ${f}`);
      }
    }
  } finally {
    await s.close();
  }
});
