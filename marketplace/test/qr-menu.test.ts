import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { DEMO_TABLES } from '../src/seed/qr-suspended.js';
import { TABLES_CHANGED } from '../src/resources/businesses/handlers.js';
import { collect, connected, dataSnapshot, once, startServer, type TestServer } from './helpers.js';

type Table = { id: string; name: string; status: string; occupiedAt: string | null };
type TableEvent = { businessId: string; branchId: string; qrTables: Table[]; qrTablesVersion: number };

describe('table QR menu', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  const branchesOf = async (token = vendor) =>
    (await s.api('GET', `/api/vendor/businesses?businessId=${s.ids.restaurant}`, { token })).body.businesses[0].branches as {
      id: string;
      qrTables: Table[];
      qrAutoReleaseMinutes: number;
      qrTablesVersion: number;
    }[];
  const tablesOf = async (branchId: string, token = vendor) => (await branchesOf(token)).find((b) => b.id === branchId)!.qrTables;
  const save = (branchId: string, body: Record<string, unknown>, token = vendor) =>
    s.api('PATCH', `/api/vendor/businesses/branches?businessId=${s.ids.restaurant}`, { token, body: { id: branchId, ...body } });
  const socketOf = async (token: string) => {
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token })).body.token);
    await connected(sock);
    return sock;
  };

  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  test('every branch carries its tables (four members each) and its release minutes, 60 unless set', async () => {
    const branches = await branchesOf();
    const kadikoy = branches.find((b) => b.id === s.ids.restaurantBranch1)!;
    assert.equal(kadikoy.qrAutoReleaseMinutes, 60);
    assert.deepEqual(Object.keys(kadikoy.qrTables[0]).sort(), ['id', 'name', 'occupiedAt', 'status']);
    assert.deepEqual(
      kadikoy.qrTables.map((t) => [t.name, t.status, t.occupiedAt !== null]),
      [
        ['Masa 1', 'empty', false],
        ['Masa 2', 'occupied', true],
        ['Masa 3', 'empty', false],
        ['Masa 4', 'occupied', true],
        ['Masa 5', 'empty', false],
        ['Bahçe 1', 'occupied', true],
      ],
    );
    // The branch manager of Kadıköy sees that branch alone.
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    assert.deepEqual((await branchesOf(manager)).map((b) => b.id), [s.ids.restaurantBranch1]);
  });

  test('saving the whole list normalises each table and announces it to the branch; bad lists change nothing', async () => {
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const owner = await socketOf(vendor);
    const managerSock = await socketOf(manager);
    const heard = once<TableEvent>(owner, 'table-status');
    const now = s.clock.now().toISOString();
    const r = await save(s.ids.restaurantBranch2, {
      qrTables: [
        { id: 't1', name: 'Teras 1', status: 'occupied', occupiedAt: '2026-03-10T07:00:00.000Z' },
        { id: 't2', name: 'Teras 2', status: 'reserved', occupiedAt: '2026-03-10T07:00:00.000Z' },
        { id: 't3', status: 'occupied' },
        { id: 't4', name: null, status: null, occupiedAt: null },
      ],
    });
    assert.equal(r.status, 200, JSON.stringify(r.body));
    const expected = [
      { id: 't1', name: 'Teras 1', status: 'occupied', occupiedAt: '2026-03-10T07:00:00.000Z' },
      { id: 't2', name: 'Teras 2', status: 'empty', occupiedAt: null },
      { id: 't3', name: '', status: 'occupied', occupiedAt: now },
      { id: 't4', name: '', status: 'empty', occupiedAt: null },
    ];
    assert.deepEqual(await tablesOf(s.ids.restaurantBranch2), expected);
    const { qrTablesVersion, ...event } = await heard;
    assert.deepEqual(event, { businessId: s.ids.restaurant, branchId: s.ids.restaurantBranch2, qrTables: expected });
    assert.equal(qrTablesVersion, (await branchesOf()).find((b) => b.id === s.ids.restaurantBranch2)!.qrTablesVersion, 'the event carries the version');
    // Beşiktaş is not the manager's branch: nothing reaches them, and they cannot write it.
    assert.deepEqual(await collect(managerSock, 'table-status'), []);
    const before = dataSnapshot(s.db);
    assert.equal((await save(s.ids.restaurantBranch2, { qrTables: [] }, manager)).status, 403);
    const bad: [string, unknown][] = [
      ['a table without id', [{ name: 'X' }]],
      ['an id twice', [{ id: 'a' }, { id: 'a' }]],
      ['a list that is no list', { id: 'a' }],
      ['a name too long', [{ id: 'a', name: 'x'.repeat(101) }]],
    ];
    for (const [label, qrTables] of bad) assert.equal((await save(s.ids.restaurantBranch2, { qrTables })).status, 400, label);
    assert.equal((await save(s.ids.restaurantBranch2, { qrAutoReleaseMinutes: 0 })).status, 400);
    assert.equal(dataSnapshot(s.db), before);
    const twice = await save(s.ids.restaurantBranch2, { qrTables: [{ id: 'a' }, { id: 'a' }] });
    assert.equal(twice.body.error, 'Aynı masa kimliği birden fazla kez gönderildi');
  });

  test("a guest's QR order names its table: it takes the table and both changes are heard live", async () => {
    const owner = await socketOf(vendor);
    const newOrder = once<{ order: Record<string, any> }>(owner, 'new-order');
    const tables = once<TableEvent>(owner, 'table-status');
    const before = dataSnapshot(s.db);
    const place = (body: Record<string, unknown>) =>
      s.api('POST', '/api/orders', {
        token: customer,
        body: {
          businessId: s.ids.restaurant,
          branchId: s.ids.restaurantBranch1,
          items: [{ productName: 'Lahmacun', quantity: 1, unitPrice: 110 }],
          deliveryType: 'dine_in',
          orderSource: 'qr',
          ...body,
        },
      });
    assert.equal((await place({ tableId: 'yok' })).status, 400);
    // A table of another branch is not one of this branch's.
    assert.equal((await place({ tableId: 'r1' })).status, 400);
    assert.equal(dataSnapshot(s.db), before);

    const r = await place({ tableId: DEMO_TABLES.free, tableName: 'Başka ad' });
    assert.equal(r.status, 201, JSON.stringify(r.body));
    const order = r.body.order;
    assert.deepEqual([order.tableId, order.tableName, order.orderSource, order.status], [DEMO_TABLES.free, 'Masa 1', 'qr', 'pending']);
    assert.equal((await newOrder).order._id, order._id);
    const seated = (await tables).qrTables.find((t) => t.id === DEMO_TABLES.free)!;
    assert.deepEqual([seated.status, seated.occupiedAt], ['occupied', s.clock.now().toISOString()]);

    // The vendor's list carries the table id, and accepting it is one PATCH.
    const listed = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token: vendor })).body.orders;
    assert.equal(listed.find((o: { _id: string }) => o._id === order._id).tableId, DEMO_TABLES.free);
    const update = once<{ order: { _id: string; status: string } }>(owner, 'order-update');
    const accepted = await s.api('PATCH', '/api/vendor/orders', { token: vendor, body: { businessId: s.ids.restaurant, orderId: order._id, status: 'confirmed' } });
    assert.equal(accepted.status, 200);
    assert.deepEqual((await update).order.status, 'confirmed');

    // A second order at a table already taken leaves its time as it was and announces no table change.
    const quiet = collect(owner, 'table-status');
    s.clock.advance(60_000);
    assert.equal((await place({ tableId: DEMO_TABLES.free })).status, 201);
    assert.deepEqual(await quiet, []);
    assert.equal((await tablesOf(s.ids.restaurantBranch1)).find((t) => t.id === DEMO_TABLES.free)!.occupiedAt, seated.occupiedAt);
  });
  test('an occupied table is freed once its branch release minutes have passed, and the change is announced', async () => {
    assert.equal((await save(s.ids.restaurantBranch2, { qrAutoReleaseMinutes: 30, qrTables: [{ id: 'r1', name: 'R1', status: 'occupied' }, { id: 'r2', name: 'R2' }] })).status, 200);
    const owner = await socketOf(vendor);
    const heard = collect(owner, 'table-status', 1000) as Promise<TableEvent[]>;
    // Sign-ins do not last half an hour: a fresh one reads the tables.
    s.clock.advance(29 * 60_000);
    assert.equal((await tablesOf(s.ids.restaurantBranch2, (await s.login(DEMO_ACCOUNTS.vendor)).token))[0].status, 'occupied');
    s.clock.advance(60_000);
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    // The sweep runs on its own every half minute; reading the business runs it too.
    const [r1, r2] = await tablesOf(s.ids.restaurantBranch2);
    assert.deepEqual([r1.status, r1.occupiedAt, r2.status], ['empty', null, 'empty']);
    const events = (await heard).filter((e) => e.branchId === s.ids.restaurantBranch2);
    assert.equal(events.length, 1, 'announced once');
    assert.equal(events[0].qrTables[0].status, 'empty');
    // Kadıköy keeps 60 minutes: its demo tables, taken 46, 41 and 35 minutes before the clock moved on by 31,
    // are free; the guest's table, taken 31 minutes ago, is not.
    const kadikoy = await tablesOf(s.ids.restaurantBranch1);
    assert.deepEqual(kadikoy.filter((t) => t.status === 'occupied').map((t) => t.name), ['Masa 1']);
  });

  test('a whole-list write made before another change of the tables is refused and undoes nothing; made again on the fresh list it works', async () => {
    const branch = s.ids.restaurantBranch2;
    const read = async () => (await branchesOf()).find((b) => b.id === branch)!;
    const first = await read();
    // Another window renames the first table.
    const renamed = first.qrTables.map((t, i) => (i === 0 ? { ...t, name: 'Yeni Ad' } : t));
    assert.equal((await save(branch, { qrTables: renamed, qrTablesVersion: first.qrTablesVersion })).status, 200);
    // This window still shows the list it read and removes the last table: that would bring the old name back.
    const before = dataSnapshot(s.db);
    const stale = await save(branch, { qrTables: first.qrTables.slice(0, -1), qrTablesVersion: first.qrTablesVersion });
    assert.deepEqual([stale.status, stale.body.error], [409, TABLES_CHANGED]);
    assert.equal(dataSnapshot(s.db), before);
    const fresh = await read();
    assert.equal(fresh.qrTables[0].name, 'Yeni Ad');
    const again = await save(branch, { qrTables: fresh.qrTables.slice(0, -1), qrTablesVersion: fresh.qrTablesVersion });
    assert.equal(again.status, 200);
    assert.deepEqual((await read()).qrTables.map((t) => t.name), fresh.qrTables.slice(0, -1).map((t) => t.name));
    // A guest's order taking a table counts as a change too.
    const seen = await read();
    const free = seen.qrTables.find((t) => t.status === 'empty')!;
    const ordered = await s.api('POST', '/api/orders', {
      token: (await s.login(DEMO_ACCOUNTS.customer)).token,
      body: { businessId: s.ids.restaurant, branchId: branch, items: [{ productName: 'Lahmacun', quantity: 1, unitPrice: 110 }], deliveryType: 'dine_in', orderSource: 'qr', tableId: free.id },
    });
    assert.equal(ordered.status, 201, JSON.stringify(ordered.body));
    assert.equal((await save(branch, { qrTables: seen.qrTables, qrTablesVersion: seen.qrTablesVersion })).status, 409);
    assert.equal((await read()).qrTables.find((t) => t.id === free.id)!.status, 'occupied', "the guest's table stays taken");
  });
});
