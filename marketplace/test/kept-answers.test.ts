import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openDatabase } from '../src/core/db.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, type TestServer } from './helpers.js';

// The business record, customers and service jobs are kept between changes and revalidated by ETag: a kept answer
// must never outlive a change, whoever made it, nor reach another account.
describe('kept answers', () => {
  let srv: TestServer;
  let owner: string;
  let manager: string;
  const record = () => `/api/vendor/businesses?businessId=${srv.ids.restaurant}`;

  before(async () => {
    srv = await startServer();
    owner = (await srv.login(DEMO_ACCOUNTS.vendor)).token;
    manager = (await srv.login(DEMO_ACCOUNTS.branch)).token;
  });
  after(() => srv.close());

  const get = (url: string, token: string, etag?: string) =>
    srv.api('GET', url, { token, headers: etag ? { 'if-none-match': etag } : {} });

  test('an unchanged answer is a 304; a change through the API, or by another connection, gives the new one', async () => {
    const first = await get(record(), owner);
    assert.equal(first.status, 200);
    const etag = first.headers.get('etag')!;
    assert.ok(etag);
    const again = await get(record(), owner, etag);
    assert.equal(again.status, 304);
    assert.equal(again.body, '');

    const renamed = await srv.api('PUT', record(), { token: owner, body: { name: 'Yeni Ad Lokanta' } });
    assert.equal(renamed.status, 200);
    const afterWrite = await get(record(), owner, etag);
    assert.equal(afterWrite.status, 200);
    assert.equal(afterWrite.body.businesses[0].name, 'Yeni Ad Lokanta');
    const etag2 = afterWrite.headers.get('etag')!;
    assert.notEqual(etag2, etag);

    // Another process writing the same file (the seed tool, a second server) is seen through SQLite's data version.
    const other = openDatabase(srv.settings.databaseFile);
    try {
      other.prepare("UPDATE products SET price = 123.45 WHERE business_id = ? AND catalog = 'shared'").run(srv.ids.restaurant);
    } finally {
      other.close();
    }
    const elsewhere = await get(record(), owner, etag2);
    assert.equal(elsewhere.status, 200);
    assert.ok(elsewhere.body.businesses[0].defaultProducts.every((p: { price: number }) => p.price === 123.45));
  });

  test('each account and each request has its own answer: a manager sees their branch, filters do not mix', async () => {
    const mine = await get(record(), owner);
    const theirs = await get(record(), manager, mine.headers.get('etag')!);
    assert.equal(theirs.status, 200);
    assert.deepEqual(
      theirs.body.businesses[0].branches.map((b: { id: string }) => b.id),
      [srv.ids.restaurantBranch1],
    );
    assert.ok(mine.body.businesses[0].branches.length > 1);

    const jobs = `/api/vendor/service-orders?businessId=${srv.ids.salon}`;
    const all = await get(jobs, owner);
    const done = await get(`${jobs}&status=completed`, owner);
    assert.equal(all.status, 200);
    assert.equal(done.status, 200);
    assert.ok(done.body.serviceOrders.every((o: { status: string }) => o.status === 'completed'));
    assert.ok(all.body.serviceOrders.length > done.body.serviceOrders.length);
  });

  test('a block shows in the next customer list at once', async () => {
    const list = `/api/vendor/customers?businessId=${srv.ids.restaurant}`;
    const first = await get(list, owner);
    const target = first.body.customers.find((c: { isBlocked?: boolean }) => !c.isBlocked);
    const blocked = await srv.api('PATCH', '/api/vendor/customers/block', {
      token: owner,
      body: { businessId: srv.ids.restaurant, userId: target.userId },
    });
    assert.equal(blocked.status, 200);
    const next = await get(list, owner, first.headers.get('etag')!);
    assert.equal(next.status, 200);
    assert.equal(next.body.customers.find((c: { _id: string }) => c._id === target._id).isBlocked, true);
  });

  test('the panel may send the ETag back and read it across origins', async () => {
    const origin = srv.settings.allowedOrigins[0];
    const preflight = await srv.api('OPTIONS', record(), {
      headers: { origin, 'access-control-request-method': 'GET', 'access-control-request-headers': 'authorization,if-none-match' },
    });
    assert.equal(preflight.status, 204);
    assert.match(preflight.headers.get('access-control-allow-headers') ?? '', /If-None-Match/);
    const answer = await srv.api('GET', record(), { token: owner, headers: { origin } });
    assert.match(answer.headers.get('access-control-expose-headers') ?? '', /ETag/);
  });
});
