import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { insertStaff } from '../src/resources/staff/queries.js';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, connected, dataSnapshot, once, type TestServer } from './helpers.js';

type Branch = { id: string; name: string; isMain: boolean; isActive: boolean; city: string };

describe('branches and their managers', () => {
  let s: TestServer;
  let owner: string;
  let manager: string;
  let viewer: string;
  before(async () => {
    s = await startServer();
    owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    viewer = (await s.login(DEMO_ACCOUNTS.viewer)).token;
  });
  after(() => s.close());

  const q = () => `?businessId=${s.ids.restaurant}`;
  const call = (method: string, path: string, body?: unknown, token = owner) => s.api(method, `/api/vendor/businesses/${path}${q()}`, { token, body });
  const count = (sql: string, ...args: unknown[]) => (s.db.prepare(sql).get(...args) as { n: number }).n;
  const socketOf = async (token: string) => {
    const socket = s.socket((await s.api('GET', '/api/socket-token', { token })).body.token);
    await connected(socket);
    return socket;
  };
  const register = async (email: string) => {
    const r = await s.api('POST', '/api/auth/register', { body: { name: 'Yeni Yetkili', email, password: 'parola123' } });
    assert.equal(r.status, 201, JSON.stringify(r.body));
  };

  test('the owner adds and edits branches; the head office is the first and the list comes back whole', async () => {
    const added = await call('PATCH', 'branches', { businessId: s.ids.restaurant, name: ' Moda Şubesi ', city: 'İstanbul', district: 'Kadıköy', phone: '', email: '', address: '', isActive: true });
    assert.equal(added.status, 200, JSON.stringify(added.body));
    const list = added.body.branches as Branch[];
    assert.deepEqual(list.map((b) => [b.name, b.isMain]), [['Kadıköy Şubesi', true], ['Beşiktaş Şubesi', false], ['Moda Şubesi', false]]);
    assert.equal(added.body.branch.city, 'İstanbul');
    const edited = await call('PATCH', 'branches', { id: added.body.branch.id, name: 'Moda', isActive: false });
    assert.deepEqual((edited.body.branches as Branch[]).map((b) => [b.name, b.isActive]).at(-1), ['Moda', false]);
  });

  test('bad branch and manager bodies get 400 and change nothing', async () => {
    const before = dataSnapshot(s.db);
    for (const [method, path, body] of [
      ['PATCH', 'branches', { name: '   ' }],
      ['PATCH', 'branches', { city: 'İzmir' }],
      ['PATCH', 'branches', { name: 'X', email: 'posta-değil' }],
      ['PATCH', 'branches', { name: 'X', isActive: 'evet' }],
      ['DELETE', 'branches', {}],
      ['POST', 'managers', { email: 'yok', branchId: s.ids.restaurantBranch2 }],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.customer, branchId: s.ids.restaurantBranch2, role: 'custom' }],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.customer }],
      ['DELETE', 'managers', { branchId: s.ids.restaurantBranch1 }],
    ] as const) {
      const r = await call(method, path, body);
      assert.equal(r.status, 400, `${method} ${path} ${JSON.stringify(body)}`);
      assert.equal(typeof r.body.error, 'string');
    }
    assert.equal(dataSnapshot(s.db), before);
  });

  test('refusals: the head office, unknown records, and a branch manager on business-wide writes', async () => {
    const before = dataSnapshot(s.db);
    const cases: [string, string, unknown, number, string?][] = [
      ['DELETE', 'branches', { id: s.ids.restaurantBranch1 }, 409],
      ['DELETE', 'branches', { id: 'yok' }, 404],
      ['PATCH', 'branches', { id: 'yok', name: 'X' }, 404],
      ['POST', 'managers', { email: 'kimse@demo.local', branchId: s.ids.restaurantBranch2 }, 404],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.vendor, branchId: s.ids.restaurantBranch2 }, 409],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.branch, branchId: s.ids.restaurantBranch2 }, 409],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.customer, branchId: s.ids.salonBranch }, 404],
      ['DELETE', 'managers', { branchId: s.ids.restaurantBranch2, userId: 'yok' }, 404],
      ['PATCH', 'branches', { name: 'Benim Şubem' }, 403, manager],
      ['DELETE', 'branches', { id: s.ids.restaurantBranch2 }, 403, manager],
      ['POST', 'managers', { email: DEMO_ACCOUNTS.customer, branchId: s.ids.restaurantBranch1 }, 403, manager],
      ['DELETE', 'managers', { branchId: s.ids.restaurantBranch1, userId: 'x' }, 403, manager],
      ['PATCH', 'branches', { id: s.ids.restaurantBranch2, name: 'X' }, 403, manager],
    ];
    for (const [method, path, body, status, token] of cases) {
      const r = await call(method, path, body, token ?? owner);
      assert.equal(r.status, status, `${method} ${path} ${JSON.stringify(body)} ${JSON.stringify(r.body)}`);
    }
    assert.equal(dataSnapshot(s.db), before);
    assert.deepEqual((await call('GET', 'branches', undefined, manager)).body.branches.map((b: Branch) => b.id), [s.ids.restaurantBranch1]);
    const mine = await call('GET', 'managers', undefined, manager);
    assert.deepEqual(mine.body.managers.map((m: { email: string }) => m.email).sort(), [DEMO_ACCOUNTS.branch, DEMO_ACCOUNTS.viewer]);
  });

  test('a manager added by e-mail signs in to their branch alone; removing them closes their connection', async () => {
    await register('yeni.yetkili@example.com');
    const added = await call('POST', 'managers', { email: '  Yeni.Yetkili@example.com ', branchId: s.ids.restaurantBranch2, role: 'products_full', businessId: s.ids.restaurant });
    assert.equal(added.status, 201, JSON.stringify(added.body));
    assert.deepEqual(
      { ...added.body.manager, userId: undefined },
      { branchId: s.ids.restaurantBranch2, userId: undefined, name: 'Yeni Yetkili', email: 'yeni.yetkili@example.com', role: 'products_full', branchName: 'Beşiktaş Şubesi' },
    );
    const session = await s.login('yeni.yetkili@example.com', 'parola123');
    assert.equal(session.user.role, 'branchAdmin', 'the panel opens for them');
    const seen = (await s.api('GET', '/api/vendor/businesses', { token: session.token })).body.businesses;
    assert.deepEqual(seen.map((b: { name: string; branches: Branch[] }) => [b.name, b.branches.map((x) => x.name)]), [['Lezzet Durağı', ['Beşiktaş Şubesi']]]);
    assert.equal((await call('GET', 'managers')).body.managers.length, 3);

    const socket = await socketOf(session.token);
    const closed = once(socket, 'disconnect');
    const removed = await call('DELETE', 'managers', { branchId: s.ids.restaurantBranch2, userId: added.body.manager.userId, businessId: s.ids.restaurant });
    assert.equal(removed.status, 200);
    await closed;
    assert.deepEqual((await s.api('GET', '/api/vendor/businesses', { token: session.token })).body.businesses, []);
    assert.equal(count("SELECT COUNT(*) AS n FROM users WHERE email = 'yeni.yetkili@example.com' AND role = 'user'"), 1, 'their earlier role is back');
  });

  test('making branch items shared moves them into the shared catalog, still offered by their branch', async () => {
    const cases = [
      { path: 'shared-catalog/add-from-branch', key: 'productId', kind: 'product', table: 'products', list: 'defaultProducts', ties: 'branchOrtakProductIds', ids: 'productIds', branch: s.ids.restaurantBranch2 },
      { path: 'shared-catalog/add-service-from-branch', key: 'serviceId', kind: 'service', table: 'services', list: 'defaultServices', ties: 'branchOrtakServiceIds', ids: 'serviceIds', branch: s.ids.restaurantBranch1 },
    ] as const;
    for (const c of cases) {
      const itemId = (s.db.prepare(`SELECT id FROM ${c.table} WHERE branch_id = ? LIMIT 1`).get(c.branch) as { id: string }).id;
      const body = { businessId: s.ids.restaurant, branchId: c.branch, [c.key]: itemId };
      assert.equal((await call('POST', c.path, body, viewer)).status, 403, 'a view-only manager changes nothing');
      const other = c.branch === s.ids.restaurantBranch1 ? s.ids.restaurantBranch2 : s.ids.restaurantBranch1;
      assert.equal((await call('POST', c.path, { ...body, branchId: other })).status, 404, 'the item belongs to another branch');
      const r = await call('POST', c.path, body);
      assert.equal(r.status, 200, JSON.stringify(r.body));
      assert.ok(r.body[c.list].some((e: { id: string }) => e.id === itemId), c.kind);
      assert.ok(r.body[c.ties].find((t: { branchId: string }) => t.branchId === c.branch)[c.ids].includes(itemId));
      assert.equal(count(`SELECT COUNT(*) AS n FROM ${c.table} WHERE id = ? AND catalog = 'shared' AND branch_id IS NULL`, itemId), 1);
      assert.equal((await call('POST', c.path, body)).status, 404, 'already shared');
    }
  });

  test('deleting a branch takes its items, ties and managers with it and leaves no orphan', async () => {
    await register('silinecek@example.com');
    await call('POST', 'managers', { email: 'silinecek@example.com', branchId: s.ids.restaurantBranch2 });
    const session = await s.login('silinecek@example.com', 'parola123');
    const socket = await socketOf(session.token);
    const closed = once(socket, 'disconnect');
    const gone = s.ids.restaurantBranch2;
    const orders = count('SELECT COUNT(*) AS n FROM orders WHERE branch_id = ?', gone);
    assert.ok(orders > 0);
    // What only this branch offered or employed: a package, a campaign and a member of staff.
    const own = (table: string) =>
      (s.db.prepare(`SELECT id FROM ${table} WHERE business_id = ? ORDER BY id LIMIT 1`).get(s.ids.restaurant) as { id: string }).id;
    const ownPackage = 'pkg-gone';
    s.db
      .prepare(
        `INSERT INTO service_packages (id, business_id, branch_id, title, fixed_price, fulfillment_mode, category, created_at, updated_at)
         VALUES (?, ?, ?, 'Şube paketi', 100, 'onsite', 'organizasyon', ?, ?)`,
      )
      .run(ownPackage, s.ids.restaurant, gone, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z');
    const ownCampaign = own('campaigns');
    s.db.prepare('UPDATE campaigns SET branch_id = ?, is_active = 1 WHERE id = ?').run(gone, ownCampaign);
    insertStaff(s.db, { id: 'staff-gone', businessId: s.ids.restaurant, branchId: gone, name: 'Şube Garsonu', title: null, phone: null, createdAt: '2026-01-01T00:00:00.000Z' });
    const r = await call('DELETE', 'branches', { id: gone, businessId: s.ids.restaurant });
    assert.equal(r.status, 200);
    assert.ok(!(r.body.branches as Branch[]).some((b) => b.id === gone));
    await closed;
    for (const table of ['products', 'services', 'branch_catalog_ties', 'business_members', 'blocked_times', 'orders', 'order_lines', 'appointments', 'conversations']) {
      assert.equal(count(`SELECT COUNT(*) AS n FROM ${table} WHERE branch_id = ?`, gone), 0, table);
    }
    assert.deepEqual(s.db.prepare('PRAGMA foreign_key_check').all(), []);
    assert.equal(count("SELECT COUNT(*) AS n FROM users WHERE email = 'silinecek@example.com' AND role = 'user'"), 1);
    assert.ok(count('SELECT COUNT(*) AS n FROM orders WHERE business_id = ? AND branch_id IS NULL', s.ids.restaurant) >= orders, 'orders keep their history');
    // Nothing of the branch became the whole business's: no longer offered, redeemed or booked anywhere.
    const widened: [string, string][] = [
      ['service_packages', ownPackage],
      ['campaigns', ownCampaign],
      ['staff', 'staff-gone'],
    ];
    for (const [table, id] of widened) assert.equal(count(`SELECT COUNT(*) AS n FROM ${table} WHERE id = ? AND is_active = 1`, id), 0, table);
    const packages = (await s.api('GET', `/api/vendor/business-service-packages?businessId=${s.ids.restaurant}`, { token: owner })).body.packages as { _id: string; isActive: boolean }[];
    assert.equal(packages.find((p) => p._id === ownPackage)?.isActive, false);
  });
});
