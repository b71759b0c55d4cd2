import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { FIXED_NOW, startServer, type TestServer } from './helpers.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { DEMO_PACKAGE_ID } from '../src/seed/packages.js';
import { BEYOND_HORIZON, NO_SUCH_DAY } from '../src/core/calendar.js';
import { CHAT_LIMITED, DONATIONS_LIMITED } from '../src/core/limits.js';
import { OPEN_LIMITS, OPEN_MSG } from '../src/core/open-requests.js';
import { BAD_LINK, BAD_PICTURE, UNSAFE_TEXT } from '../src/core/text.js';
import { BRANCH_CLOSED } from '../src/resources/orders/handlers.js';

/** A raw request with a Host header of our choosing (fetch sets its own). */
function withHost(base: string, path: string, host: string | null): Promise<number> {
  const url = new URL(base + path);
  return new Promise((resolve, reject) => {
    const req = http.request(
      {
        hostname: url.hostname,
        port: url.port,
        path: url.pathname + url.search,
        method: 'GET',
        setHost: false,
        headers: host === null ? {} : { host },
      },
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
    [s, pub] = await Promise.all([
      startServer({ seed: false }),
      startServer({ seed: false, settings: { publicUrl: 'https://pazar.example' } }),
    ]);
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
      [
        'a large shared-catalog body without a sign-in is refused before it is read',
        () => s.api('PUT', '/api/vendor/businesses/shared-catalog', { body: big, headers: { 'content-type': 'application/json' } }),
        401,
      ],
      [
        'the same body with a sign-in is read (and found malformed)',
        () =>
          s.api('PUT', '/api/vendor/businesses/shared-catalog', {
            token: vendor,
            body: big,
            headers: { 'content-type': 'application/json' },
          }),
        400,
      ],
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

describe('customer writes have bounds', () => {
  let s: TestServer;
  before(async () => (s = await startServer({ settings: { chatMessagesPerAccount: 3, donationsPerAccount: 2 } })));
  after(() => s.close());

  test('abuse × limit: impossible and far days, open requests per account, messages and donations per window', async () => {
    const customer = await s.login(DEMO_ACCOUNTS.customer);
    const token = customer.token;
    const today = FIXED_NOW.slice(0, 10);
    const customerId = (businessId: string) =>
      (s.db.prepare('SELECT id FROM customers WHERE business_id = ? AND user_id = ?').get(businessId, customer.user.id) as { id: string })
        .id;
    // Open requests are set up directly: the limit is what is tested, not the road to it.
    const holdAppointments = (n: number) => {
      const cid = customerId(s.ids.salon);
      for (let i = 0; i < n; i++)
        s.db
          .prepare(
            `INSERT INTO appointments (id, business_id, customer_id, customer_name, service_name, date, time, status, created_at, updated_at)
             VALUES (?, ?, ?, 'Ayşe', 'Fön', ?, '12:00', 'pending', ?, ?)`,
          )
          .run(`held-${i}`, s.ids.salon, cid, today, FIXED_NOW, FIXED_NOW);
    };
    const expireRides = () => s.db.prepare("UPDATE ride_requests SET status = 'expired' WHERE customer_id = ?").run(customer.user.id);
    const book = (date: string) =>
      s.api('POST', '/api/appointments', { token, body: { businessId: s.ids.salon, serviceName: 'Fön', date, time: '11:00' } });
    const ride = () =>
      s.api('POST', '/api/rides/requests', {
        token,
        body: {
          stationId: s.ids.taxi,
          pickup: { city: 'İstanbul' },
          dropoff: {},
          fareSnapshot: { distanceKm: 3, durationMinutes: 10, estimatedFareMin: 100, estimatedFareMax: 130 },
        },
      });
    const qr = () =>
      s.api('POST', '/api/orders', {
        token,
        body: {
          businessId: s.ids.restaurant,
          branchId: s.ids.restaurantBranch1,
          items: [{ productName: 'Ayran', quantity: 1 }],
          deliveryType: 'dine_in',
          orderSource: 'qr',
        },
      });
    const packageBooking = () => s.api('POST', '/api/business-service-bookings', { token, body: { packageId: DEMO_PACKAGE_ID } });
    let conversation = '';
    const say = async () => {
      if (!conversation) {
        const r = await s.api('POST', '/api/chat/conversations', { token, body: { businessId: s.ids.restaurant, text: 'Merhaba' } });
        conversation = r.body.conversation?._id ?? r.body.conversation?.id ?? '';
        return r;
      }
      return s.api('POST', `/api/chat/conversations/${conversation}/messages`, { token, body: { text: 'Orada mısınız?' } });
    };
    const donate = () =>
      s.api('POST', '/api/businesses/lezzet-duragi/suspended-fund/donate', {
        token,
        body: { items: [{ productId: 'ortak_1700000000003', quantity: 1 }] },
      });

    const cases: [string, () => Promise<{ status: number; body: any }>, number, string?][] = [
      ['a day that does not exist', () => book('2026-02-31'), 400, NO_SUCH_DAY],
      ['the year 9999', () => book('9999-03-10'), 400, BEYOND_HORIZON],
      ['a year and a day ahead', () => book('2027-03-11'), 400, BEYOND_HORIZON],
      ['ten open bookings at the salon', async () => (holdAppointments(10), book(today)), 429, OPEN_MSG.appointments],
      ['a first ride search (the demo one has run out)', async () => (expireRides(), ride()), 201],
      ['a second one while it waits', ride, 429, OPEN_MSG.rides],
      [
        'a table order at a branch the business switched off',
        async () => {
          const setActive = (on: number) => s.db.prepare('UPDATE branches SET is_active = ? WHERE id = ?').run(on, s.ids.restaurantBranch1);
          setActive(0);
          try {
            return await qr();
          } finally {
            setActive(1);
          }
        },
        409,
        BRANCH_CLOSED,
      ],
      ...Array.from({ length: OPEN_LIMITS.qrOrdersPerAccount }, (_, i): [string, () => Promise<any>, number] => [
        `table order ${i + 1}`,
        qr,
        201,
      ]),
      ['one table order too many', qr, 429, OPEN_MSG.qrOrdersPerAccount],
      ...Array.from({ length: OPEN_LIMITS.packageBookings }, (_, i): [string, () => Promise<any>, number] => [
        `package request ${i + 1}`,
        packageBooking,
        201,
      ]),
      ['one package request too many', packageBooking, 429, OPEN_MSG.packageBookings],
      ['a conversation opened with a message', say, 201],
      ['a second message', say, 201],
      ['a third message', say, 201],
      ['a fourth message in the window', say, 429, CHAT_LIMITED],
      ['a donation', donate, 201],
      ['another', donate, 201],
      ['a third donation in the window', donate, 429, DONATIONS_LIMITED],
    ];
    for (const [name, call, status, error] of cases) {
      const r = await call();
      assert.equal(r.status, status, `${name}: ${JSON.stringify(r.body)}`);
      if (error) assert.equal(r.body.error, error, name);
    }
  });
});

describe('stored links, pictures and shown text', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('abuse × field: other schemes and invisible control or direction characters are refused, changing nothing', async () => {
    const vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const business = (body: Record<string, unknown>) =>
      s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.restaurant}`, { token: vendor, body });
    const cases: [string, () => Promise<{ status: number; body: any }>, number, string?][] = [
      ['a javascript: website', () => business({ website: 'javascript:alert(1)' }), 400, BAD_LINK],
      ['a data: logo', () => business({ logo: 'data:image/svg+xml,<svg onload=alert(1)>' }), 400, BAD_PICTURE],
      ['a file: cover', () => business({ coverImage: 'file:///etc/passwd' }), 400, BAD_PICTURE],
      [
        'a gallery picture with a scheme of its own',
        () => business({ gallery: ['https://ok.example/a.jpg', 'vbscript:x'] }),
        400,
        BAD_PICTURE,
      ],
      ['an instagram link of another scheme', () => business({ socialMedia: { instagram: 'javascript:alert(1)' } }), 400, BAD_LINK],
      ['an address read backwards', () => business({ address: 'Moda Cad. \u202Eon 21' }), 400, UNSAFE_TEXT],
      ['a name with a control character', () => business({ name: 'Lezzet\u0007 Durağı' }), 400, UNSAFE_TEXT],
      [
        'a chat message with a direction isolate',
        () =>
          s.api('POST', '/api/chat/conversations', {
            token: customer,
            body: { businessId: s.ids.restaurant, text: 'ödeme \u2067iade\u2069' },
          }),
        400,
        UNSAFE_TEXT,
      ],
      [
        'a ride address with a control character',
        () =>
          s.api('POST', '/api/rides/requests', {
            token: customer,
            body: {
              stationId: s.ids.taxi,
              pickup: { address: 'Kadıköy\u0000' },
              dropoff: {},
              fareSnapshot: { distanceKm: 1, durationMinutes: 1, estimatedFareMin: 1, estimatedFareMax: 2 },
            },
          }),
        400,
        UNSAFE_TEXT,
      ],
      [
        'a handle, a web link, an upload and blank fields are fine',
        () =>
          business({
            website: 'https://lezzet.example',
            socialMedia: { instagram: 'lezzetduragi', facebook: 'https://facebook.com/lezzet' },
            logo: '/uploads/logo.png',
            coverImage: '',
            description: 'İki satır\nbir açıklama',
          }),
        200,
      ],
    ];
    for (const [name, call, status, error] of cases) {
      const r = await call();
      assert.equal(r.status, status, `${name}: ${JSON.stringify(r.body)}`);
      if (error) assert.equal(r.body.error, error, name);
    }
  });
});
