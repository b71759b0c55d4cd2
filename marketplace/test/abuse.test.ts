import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startServer, type TestServer } from './helpers.js';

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
