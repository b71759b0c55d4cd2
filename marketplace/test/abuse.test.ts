import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startServer, type TestServer } from './helpers.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';

/** A raw request with a Host header of our choosing (fetch sets its own). */
function withHost(base: string, path: string, host: string | null): Promise<number> {
  const url = new URL(base + path);
  return new Promise((resolve, reject) => {
    const req = http.request(
      { hostname: url.hostname, port: url.port, path: url.pathname + url.search, method: 'GET', setHost: false, headers: host === null ? {} : { host } },
      (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode ?? 0));
      },
    );
    req.on('error', reject);
    req.end();
  });
}

describe('the stand-in answers only its own names', () => {
  let s: TestServer;
  let pub: TestServer;
  before(async () => {
    [s, pub] = await Promise.all([startServer({ seed: false }), startServer({ seed: false, settings: { publicUrl: 'https://pazar.example' } })]);
  });
  after(async () => {
    await s.close();
    await pub.close();
  });

  test('Host × answer: loopback names and the public address pass, rebound and malformed names get 421', async () => {
    const port = new URL(s.base).port;
    const cases: [string | null, number, TestServer?][] = [
      [`127.0.0.1:${port}`, 200],
      [`localhost:${port}`, 200],
      [`[::1]:${port}`, 200],
      ['LOCALHOST', 200],
      [`evil.example:${port}`, 421],
      ['127.0.0.1.evil.example', 421],
      ['localhost@evil.example', 421],
      ['127.0.0.1/x', 421],
      ['', 421],
      // Without any Host the HTTP server itself refuses the request.
      [null, 400],
      ['pazar.example', 200, undefined],
      ['pazar.example', 421, s],
    ];
    for (const [host, status, server] of cases) {
      const target = server ?? (host === 'pazar.example' ? pub : s);
      for (const path of ['/api/health', '/api/auth/desktop-bridge/poll?bridgeId=abc']) {
        const got = await withHost(target.base, path, host);
        if (status === 200) assert.notEqual(got, 421, `${host} ${path}`);
        else assert.equal(got, status, `${host} ${path}`);
      }
    }
  });
});

describe('bounds on what one request may cost', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('abuse × limit: a big body before the sign-in, a thousand-year analytics range', async () => {
    const vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const big = `{"defaultProducts":[${'{"id":"x"},'.repeat(250_000)}`; // about 2.7 MB, and not even JSON
    const analytics = (from: string, to: string) =>
      s.api('GET', `/api/vendor/analytics?businessId=${s.ids.restaurant}&period=custom&startDate=${from}&endDate=${to}`, { token: vendor });
    const cases: [string, () => Promise<{ status: number; body: any }>, number, RegExp?][] = [
      ['a large shared-catalog body without a sign-in is refused before it is read', () => s.api('PUT', '/api/vendor/businesses/shared-catalog', { body: big, headers: { 'content-type': 'application/json' } }), 401],
      ['the same body with a sign-in is read (and found malformed)', () => s.api('PUT', '/api/vendor/businesses/shared-catalog', { token: vendor, body: big, headers: { 'content-type': 'application/json' } }), 400],
      ['a thousand years of analytics', () => analytics('1026-01-01', '2026-03-10'), 400, /en fazla 3 yıl/],
      ['three years and a day', () => analytics('2023-03-09', '2026-03-10'), 400, /en fazla 3 yıl/],
      ['a whole (leap) year', () => analytics('2024-01-01', '2024-12-31'), 200],
    ];
    for (const [label, send, status, text] of cases) {
      const r = await send();
      assert.equal(r.status, status, `${label}: ${JSON.stringify(r.body).slice(0, 200)}`);
      if (text) assert.match(r.body.error, text, label);
    }
  });
});
