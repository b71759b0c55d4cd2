import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import type { Router } from 'express';
import { VENDOR_RESOURCES } from '../src/app.js';
import { DEMO_ACCOUNTS, type DemoIds } from '../src/seed.js';
import { startServer, snapshot, type TestServer } from './helpers.js';
import { encodePng } from '../src/core/png.js';
import { VENDOR_WRITES } from '../src/core/permissions.js';
import { insertStaff } from '../src/resources/staff/queries.js';
import { insertAppointment } from '../src/resources/appointments/queries.js';
import { insertCatalogReview } from '../src/resources/reviews/queries.js';

/**
 * One request per vendor route, aimed at a business the caller does not run. Targets inside it (order,
 * appointment) are real records of that business, so a missing check would really change something.
 * A route added without an entry here fails the coverage test below.
 */
type Req = { query?: Record<string, string>; body?: Record<string, unknown>; path?: string };
const first = (db: TestServer['db'], table: string, b: string) =>
  (db.prepare(`SELECT id FROM ${table} WHERE business_id = ? LIMIT 1`).get(b) as { id: string } | undefined)?.id ?? 'none';
/** Catalog routes: the target's own first product and service, so a missing check would really change them. */
const CATALOG_CASES: Record<string, (target: string, ids: DemoIds, db: TestServer['db']) => Req> = {
  'GET /api/vendor/businesses/shared-catalog': (b) => ({ query: { businessId: b } }),
  'PUT /api/vendor/businesses/shared-catalog': (b) => ({ body: { businessId: b, defaultProducts: [] } }),
  'POST /api/vendor/businesses/shared-catalog/customize-for-branch': (b, _ids, db) => ({
    body: { businessId: b, branchId: 'x', type: 'product', itemId: first(db, 'products', b), overrides: { price: 1 } },
  }),
  'POST /api/vendor/services': (b) => ({ body: { businessId: b, name: 'X', price: 10 } }),
  'PUT /api/vendor/services': (b, _ids, db) => ({ body: { businessId: b, serviceId: first(db, 'services', b), price: 1 } }),
  'DELETE /api/vendor/services': (b, _ids, db) => ({ query: { businessId: b, id: first(db, 'services', b) } }),
  'PATCH /api/vendor/services/:id/modifiers': (b) => ({ body: { businessId: b, optionGroups: [] } }),
  'POST /api/vendor/products': (b) => ({ body: { businessId: b, name: 'X', price: 10 } }),
  'PUT /api/vendor/products': (b, _ids, db) => ({ body: { businessId: b, productId: first(db, 'products', b), price: 1 } }),
  'DELETE /api/vendor/products': (b, _ids, db) => ({ query: { businessId: b, id: first(db, 'products', b) } }),
  'PATCH /api/vendor/products/:id/modifiers': (b) => ({ body: { businessId: b, optionGroups: [] } }),
};

const FOREIGN: Record<string, (target: string, ids: DemoIds, db: TestServer['db']) => Req> = {
  'GET /api/vendor/businesses': () => ({}), // lists only the caller's own; checked separately below
  'GET /api/vendor/subscription': (b) => ({ query: { businessId: b } }),
  'GET /api/vendor/dashboard': (b) => ({ query: { businessId: b } }),
  'GET /api/vendor/orders': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/orders': (b, _ids, db) => ({
    body: {
      businessId: b,
      orderId: (db.prepare('SELECT id FROM orders WHERE business_id = ? LIMIT 1').get(b) as { id: string } | undefined)?.id ?? 'none',
      status: 'cancelled',
    },
  }),
  ...CATALOG_CASES,
  'PUT /api/vendor/businesses': (b) => ({ query: { businessId: b }, body: { name: 'Ele geçirildi', customCategories: [] } }),
  'PATCH /api/vendor/businesses/branches': (b, _ids, db) => ({
    query: { businessId: b },
    body: { id: (db.prepare('SELECT id FROM branches WHERE business_id = ? LIMIT 1').get(b) as { id: string } | undefined)?.id ?? 'none', name: 'X' },
  }),
  'GET /api/vendor/businesses/branches': (b) => ({ query: { businessId: b } }),
  'DELETE /api/vendor/businesses/branches': (b, _ids, db) => ({
    query: { businessId: b },
    body: { id: (db.prepare('SELECT id FROM branches WHERE business_id = ? AND is_main = 0 LIMIT 1').get(b) as { id: string } | undefined)?.id ?? 'none' },
  }),
  'GET /api/vendor/businesses/managers': (b) => ({ query: { businessId: b } }),
  'POST /api/vendor/businesses/managers': (b, _ids, db) => ({
    query: { businessId: b },
    body: { email: 'customer@demo.local', branchId: first(db, 'branches', b), role: 'full' },
  }),
  'DELETE /api/vendor/businesses/managers': (b, _ids, db) => {
    const m = db.prepare("SELECT branch_id, user_id FROM business_members WHERE business_id = ? AND role = 'branchAdmin' LIMIT 1").get(b) as
      | { branch_id: string; user_id: string }
      | undefined;
    return { query: { businessId: b }, body: { branchId: m?.branch_id ?? 'none', userId: m?.user_id ?? 'none' } };
  },
  'POST /api/vendor/businesses/shared-catalog/add-from-branch': (b, _ids, db) => ({
    body: { businessId: b, branchId: first(db, 'branches', b), productId: first(db, 'products', b) },
  }),
  'POST /api/vendor/businesses/shared-catalog/add-service-from-branch': (b, _ids, db) => ({
    body: { businessId: b, branchId: first(db, 'branches', b), serviceId: first(db, 'services', b) },
  }),
  'GET /api/vendor/payment-settings': (b) => ({ query: { businessId: b } }),
  'PUT /api/vendor/payment-settings': (b) => ({
    body: { businessId: b, paymentSettings: { cash: { enabled: false }, online: { enabled: true } } },
  }),
  'GET /api/vendor/external-reviews/photos': (b) => ({ query: { businessId: b, limit: '10' } }),
  'GET /api/vendor/appointments': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/appointments': (b, _ids, db) => ({
    body: {
      businessId: b,
      appointmentId:
        (db.prepare('SELECT id FROM appointments WHERE business_id = ? LIMIT 1').get(b) as { id: string } | undefined)?.id ?? 'none',
      status: 'cancelled',
    },
  }),
  'POST /api/vendor/appointments': (b) => ({
    body: { businessId: b, customerName: 'X', serviceName: 'Y', date: '2026-03-11', time: '12:00' },
  }),
  'GET /api/vendor/appointments/blocked': (b) => ({ query: { businessId: b, date: '2026-03-10' } }),
  'POST /api/vendor/appointments/blocked': (b) => ({ body: { businessId: b, date: '2026-03-11', allDay: true } }),
  'DELETE /api/vendor/appointments/blocked': (b, _ids, db) => ({ query: { businessId: b, id: first(db, 'blocked_times', b) } }),
  'GET /api/vendor/staff': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/staff/:id': (b, _ids, db) => ({
    path: `/api/vendor/staff/${first(db, 'staff', b)}`,
    query: { businessId: b },
    body: { isActive: false },
  }),
  'GET /api/vendor/staff/:id/appointments': (b, _ids, db) => ({
    path: `/api/vendor/staff/${first(db, 'staff', b)}/appointments`,
    query: { businessId: b },
  }),
  'GET /api/vendor/analytics': (b) => ({ query: { businessId: b, period: 'yearly' } }),
  'POST /api/vendor/assistant': (b) => ({ body: { businessId: b, message: 'bekleyen siparişleri göster' } }),
  'GET /api/vendor/external-reviews/saved': (b) => ({ query: { businessId: b, source: 'google' } }),
  // Gathering reads the stand-in only and keeps nothing; it names no business.
  'POST /api/vendor/external-reviews/scrape': () => ({}),
  'POST /api/vendor/external-reviews/save': (b) => ({
    body: { businessId: b, googleUrl: 'https://www.google.com/maps/place/Lezzet+Durağı/@40.99,29.03,17z' },
  }),
  'GET /api/vendor/catalog-reviews': (b) => ({ query: { businessId: b } }),
  'GET /api/vendor/business-service-packages': (b) => ({ query: { businessId: b } }),
  'POST /api/vendor/business-service-packages': (b) => ({
    query: { businessId: b },
    body: { businessId: b, category: 'grafik', title: 'X', fixedPrice: 10, fulfillmentMode: 'remote' },
  }),
  'PATCH /api/vendor/business-service-packages/:id': (b, _ids, db) => ({
    path: `/api/vendor/business-service-packages/${first(db, 'service_packages', b)}`,
    query: { businessId: b },
    body: { businessId: b, isActive: false },
  }),
  'DELETE /api/vendor/business-service-packages/:id': (b, _ids, db) => ({
    path: `/api/vendor/business-service-packages/${first(db, 'service_packages', b)}`,
    query: { businessId: b },
  }),
  'GET /api/vendor/business-service-bookings': (b) => ({ query: { businessId: b, status: 'pending' } }),
  'GET /api/vendor/iyzico-submerchant': (b) => ({ query: { businessId: b } }),
  'PUT /api/vendor/businesses/update': (b, _ids, db) => ({
    body: { businessId: b, features: { suspendedProduct: false }, defaultProducts: [{ id: first(db, 'products', b), suspendable: true }] },
  }),
  'GET /api/vendor/service-orders': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/service-orders': (b, _ids, db) => ({
    body: { businessId: b, orderId: first(db, 'service_orders', b), status: 'cancelled', vendorNote: 'Yabancı not' },
  }),
  'POST /api/vendor/service-orders': (b) => ({
    query: { businessId: b },
    body: { businessId: b, customerType: 'guest', guestCustomerName: 'X', serviceName: 'Y', servicePrice: 1, initialStatus: 'pending' },
  }),
  'GET /api/vendor/campaigns': (b) => ({ query: { businessId: b } }),
  'POST /api/vendor/campaigns': (b) => ({
    body: { businessId: b, name: 'X', discountType: 'percentage', discountValue: 10, startDate: '2026-03-01', endDate: '2026-04-01' },
  }),
  'PUT /api/vendor/campaigns': (b, _ids, db) => ({ query: { id: first(db, 'campaigns', b), businessId: b }, body: { isActive: false } }),
  'DELETE /api/vendor/campaigns': (b, _ids, db) => ({ query: { id: first(db, 'campaigns', b), businessId: b } }),
  'GET /api/vendor/customers': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/customers/block': (b, _ids, db) => ({ body: { businessId: b, userId: first(db, 'customers', b) } }),
  'PATCH /api/vendor/customers/unblock': (b, _ids, db) => ({ body: { businessId: b, userId: first(db, 'customers', b) } }),
  'POST /api/vendor/pos': (b, _ids, db) => ({
    body: { businessId: b, items: [{ productId: first(db, 'products', b), quantity: 1 }], paymentMethod: 'cash' },
  }),
  'GET /api/vendor/resources': (b) => ({ query: { businessId: b } }),
  'PUT /api/vendor/resources': (b) => ({ query: { businessId: b }, body: { resources: [] } }),
  'GET /api/vendor/hotel-reservation-settings': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/hotel-reservation-settings': (b) => ({
    query: { businessId: b },
    body: { reservationDepositAmount: 0, reservationDepositPercent: 0, checkInTime: '12:00', checkOutTime: '12:00', facilities: [] },
  }),
  'GET /api/vendor/parking': (b) => ({ query: { businessId: b } }),
  'PATCH /api/vendor/parking': (b) => ({ body: { businessId: b, parkingSlots: [], parkingHourlyRate: 1 } }),
  'POST /api/vendor/parking': (b, _ids, db) => ({
    body: { businessId: b, type: 'reservation', slotId: first(db, 'parking_slots', b), customerName: 'X', customerPhone: '1', date: '2026-03-10', startTime: '01:00', endTime: '02:00' },
  }),
  'DELETE /api/vendor/parking': (b, _ids, db) => ({ query: { businessId: b, id: first(db, 'parking_reservations', b), type: 'reservation' } }),
  'GET /api/vendor/rides/requests': (b) => ({ query: { businessId: b, status: 'searching' } }),
  'GET /api/vendor/rides/drivers': (b) => ({ query: { businessId: b } }),
  'POST /api/vendor/rides/:id/assign': (b, _ids, db) => ({
    path: `/api/vendor/rides/${(db.prepare("SELECT id FROM ride_requests WHERE status = 'searching' LIMIT 1").get() as { id: string } | undefined)?.id ?? 'none'}/assign`,
    body: { businessId: b, profileId: (db.prepare('SELECT id FROM ride_drivers LIMIT 1').get() as { id: string } | undefined)?.id ?? 'none' },
  }),
  // The review names the business: a foreign one is refused by the handler.
  'PATCH /api/vendor/catalog-reviews/:id/reply': (b, _ids, db) => ({
    path: `/api/vendor/catalog-reviews/${(db.prepare('SELECT id FROM catalog_reviews WHERE business_id = ? LIMIT 1').get(b) as { id: string } | undefined)?.id ?? 'none'}/reply`,
    body: { reply: 'Yabancı yanıt' },
  }),
};

function vendorRoutes(s: TestServer): string[] {
  const out: string[] = [];
  for (const make of VENDOR_RESOURCES) {
    for (const layer of (make(s.app.ctx) as Router).stack) {
      const route = (layer as { route?: { path: string; methods: Record<string, boolean> } }).route;
      if (!route) continue;
      for (const m of Object.keys(route.methods)) if (m !== '_all') out.push(`${m.toUpperCase()} /api/vendor${route.path}`);
    }
  }
  return out;
}

async function send(s: TestServer, route: string, req: Req, token: string) {
  const [method, routePath] = route.split(' ');
  const path = req.path ?? routePath;
  const qs = req.query ? `?${new URLSearchParams(req.query)}` : '';
  return s.api(method, path + qs, { token, body: req.body });
}

describe('authorisation on every vendor route', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test('the walk below covers every vendor route the server has', () => {
    const routes = vendorRoutes(s);
    assert.ok(routes.length >= 7);
    for (const r of routes) assert.ok(r in FOREIGN, `no authorisation case for ${r}`);
    // Every write is placed in a family of the permission table (an unplaced one would be closed to every manager).
    for (const r of routes.filter((x) => !x.startsWith('GET '))) assert.ok(r.replace(' /api/vendor', ' ') in VENDOR_WRITES, `no write family for ${r}`);
  });

  test("another vendor's business id gets 403 with an error text and the database stays as it was", async () => {
    const callers: [string, string][] = [
      [DEMO_ACCOUNTS.vendor, s.ids.cafe], // vendor → the second vendor's café
      [DEMO_ACCOUNTS.vendor2, s.ids.restaurant], // second vendor → the first vendor's restaurant
      [DEMO_ACCOUNTS.vendor2, s.ids.salon],
      [DEMO_ACCOUNTS.branch, s.ids.salon], // branch manager of the restaurant → the salon of the same owner
      [DEMO_ACCOUNTS.customer, s.ids.restaurant], // a customer of the restaurant runs nothing
    ];
    for (const [email, target] of callers) {
      const { token } = await s.login(email);
      for (const route of vendorRoutes(s)) {
        const req = FOREIGN[route](target, s.ids, s.db);
        if (!req.query && !req.body) continue;
        const before = snapshot(s.db);
        const r = await send(s, route, req, token);
        assert.equal(r.status, 403, `${email} ${route}`);
        assert.equal(typeof r.body.error, 'string');
        assert.equal(snapshot(s.db), before, `${email} ${route} changed the database`);
      }
    }
  });

  test('an unknown business id is refused like a foreign one, and a query/body mismatch is refused', async () => {
    const { token } = await s.login(DEMO_ACCOUNTS.vendor);
    for (const id of ['000000000000000000000000', "' OR 1=1 --", '../../etc']) {
      const r = await s.api('GET', `/api/vendor/dashboard?businessId=${encodeURIComponent(id)}`, { token });
      assert.equal(r.status, 403, id);
    }
    const before = snapshot(s.db);
    const orderId = (s.db.prepare('SELECT id FROM orders WHERE business_id = ? LIMIT 1').get(s.ids.cafe) as { id: string }).id;
    const mixed = await s.api('PATCH', `/api/vendor/orders?businessId=${s.ids.restaurant}`, {
      token,
      body: { businessId: s.ids.cafe, orderId, status: 'cancelled' },
    });
    assert.equal(mixed.status, 400);
    // The caller's own business with a foreign record inside: not found, nothing changed.
    const inside = await s.api('PATCH', '/api/vendor/orders', {
      token,
      body: { businessId: s.ids.restaurant, orderId, status: 'cancelled' },
    });
    assert.equal(inside.status, 404);
    for (const [q, why] of [
      ['businessId=', 'empty'],
      [`businessId=${s.ids.restaurant}&businessId=${s.ids.cafe}`, 'repeated'],
    ]) {
      assert.equal((await s.api('GET', `/api/vendor/dashboard?${q}`, { token })).status, 400, why);
    }
    assert.equal((await s.api('GET', '/api/vendor/dashboard', { token })).status, 400, 'missing');
    assert.equal(snapshot(s.db), before);
  });

  test('each account lists only what it runs; the platform admin reaches every business', async () => {
    const names = async (email: string) =>
      ((await s.api('GET', '/api/vendor/businesses', { token: (await s.login(email)).token })).body.businesses as { name: string }[]).map(
        (b) => b.name,
      );
    assert.deepEqual(await names(DEMO_ACCOUNTS.vendor), [
      'Lezzet Durağı',
      'Işıltı Güzellik Salonu',
      'Boğaz Manzara Otel',
      'Merkez Otopark',
      'Yıldız Taksi Durağı',
    ]);
    assert.deepEqual(await names(DEMO_ACCOUNTS.vendor2), ['Kahve Köşesi']);
    assert.deepEqual(await names(DEMO_ACCOUNTS.branch), ['Lezzet Durağı']);
    assert.deepEqual(await names(DEMO_ACCOUNTS.customer), []);
    assert.equal((await names(DEMO_ACCOUNTS.admin)).length, 6);
    const admin = await s.login(DEMO_ACCOUNTS.admin);
    assert.equal((await s.api('GET', `/api/vendor/dashboard?businessId=${s.ids.cafe}`, { token: admin.token })).status, 200);
  });

  test('a branch manager sees and changes only their own branch', async () => {
    const { token } = await s.login(DEMO_ACCOUNTS.branch);
    const list = (await s.api('GET', '/api/vendor/businesses', { token })).body.businesses;
    assert.deepEqual(
      list[0].branches.map((b: { name: string }) => b.name),
      ['Kadıköy Şubesi'],
    );
    const orders = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token })).body.orders as {
      _id: string;
      branchId: string;
    }[];
    assert.ok(orders.length > 0 && orders.every((o) => o.branchId === s.ids.restaurantBranch1));
    const before = snapshot(s.db);
    const other = await s.api('PATCH', '/api/vendor/orders', {
      token,
      body: { businessId: s.ids.restaurant, orderId: s.ids.orders.preparing, status: 'ready' },
    });
    assert.equal(other.status, 404, 'the preparing order is in the other branch');
    assert.equal(snapshot(s.db), before);
  });
});

/**
 * What each manager role may write at its own branch. Every request targets the manager's branch of the restaurant
 * and repeats cleanly (same tables, same categories, a new product, a sale of one), so one server serves the table;
 * a refusal must be a 403 with a text and leave the database as it was.
 */
describe("a branch manager's role decides which writes pass", () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  type Make = (ids: DemoIds, db: TestServer['db']) => { method: string; path: string; body?: unknown };
  const b1 = (ids: DemoIds) => ids.restaurantBranch1;
  const tables = (db: TestServer['db'], branch: string) =>
    db.prepare('SELECT id, name, status, occupied_at AS occupiedAt FROM qr_tables WHERE branch_id = ? ORDER BY position').all(branch);
  const vendor = (path: string, ids: DemoIds) => `/api/vendor${path}?businessId=${ids.restaurant}`;
  // Roles in this order: owner, full, products_full, products_branch_only, branch_settings, readonly, custom.
  const ROLES = ['owner', 'full', 'products_full', 'products_branch_only', 'branch_settings', 'readonly', 'custom'] as const;
  const CASES: [string, string, Make][] = [
    ['QR tables of the branch (daily)', 'YYYYYNN', (ids, db) => ({ method: 'PATCH', path: vendor('/businesses/branches', ids), body: { id: b1(ids), qrTables: tables(db, b1(ids)) } })],
    ['counter sale (daily)', 'YYYYYNN', (ids, db) => ({
      method: 'POST',
      path: '/api/vendor/pos',
      body: { businessId: ids.restaurant, branchId: b1(ids), paymentMethod: 'cash', items: [{ productId: (db.prepare("SELECT id FROM products WHERE name = 'Kola 330 ml'").get() as { id: string }).id, quantity: 1 }] },
    })],
    ['answer a customer (daily)', 'YYYYYNN', (ids) => ({ method: 'POST', path: `/api/chat/conversations/${ids.conversation}/messages`, body: { text: 'Merhaba' } })],
    ['branch product (branch catalog)', 'YYYYNNN', (ids) => ({ method: 'POST', path: '/api/vendor/products', body: { businessId: ids.restaurant, branchId: b1(ids), name: 'Rol denemesi', price: 10 } })],
    ['category names (shared catalog)', 'YYYNNNN', (ids, db) => ({
      method: 'PUT',
      path: vendor('/businesses', ids),
      body: { customCategories: (db.prepare('SELECT name FROM catalog_categories WHERE business_id = ? ORDER BY position').all(ids.restaurant) as { name: string }[]).map((r) => r.name) },
    })],
    ['branch profile (branch settings)', 'YYNNYNN', (ids) => ({ method: 'PATCH', path: vendor('/businesses/branches', ids), body: { id: b1(ids), description: 'Deniz kenarında' } })],
    ['branch payment methods (branch settings)', 'YYNNYNN', (ids) => ({
      method: 'PUT',
      path: '/api/vendor/payment-settings',
      body: { businessId: ids.restaurant, branchId: b1(ids), paymentSettings: { cash: { enabled: true }, online: { enabled: false } } },
    })],
    ['business profile (business)', 'YNNNNNN', (ids) => ({ method: 'PUT', path: vendor('/businesses', ids), body: { name: 'Lezzet Durağı' } })],
    ['switch a branch off (business)', 'YNNNNNN', (ids) => ({ method: 'PATCH', path: vendor('/businesses/branches', ids), body: { id: b1(ids), isActive: true } })],
  ];

  test('role × write: allowed writes succeed, the others are 403 with a text and change nothing', async () => {
    const owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    for (const [i, role] of ROLES.entries()) {
      if (role !== 'owner')
        s.db.prepare('UPDATE business_members SET manager_role = ? WHERE user_id = ?').run(role, s.ids.branch);
      for (const [label, expected, make] of CASES) {
        const req = make(s.ids, s.db);
        const before = snapshot(s.db);
        const r = await s.api(req.method, req.path, { token: role === 'owner' ? owner : manager, body: req.body });
        if (expected[i] === 'Y') assert.ok(r.status === 200 || r.status === 201, `${role} ${label}: ${r.status} ${JSON.stringify(r.body)}`);
        else {
          assert.equal(r.status, 403, `${role} ${label}`);
          assert.match(r.body.error, /yetki|yalnızca/i, `${role} ${label}`);
          assert.equal(snapshot(s.db), before, `${role} ${label} changed the database`);
        }
      }
    }
  });

  test('the business record tells the panel what the signed-in account may write', async () => {
    const list = async (email: string) =>
      (await s.api('GET', `/api/vendor/businesses?businessId=${s.ids.restaurant}`, { token: (await s.login(email)).token })).body.businesses[0];
    const viewer = await list(DEMO_ACCOUNTS.viewer);
    assert.equal(viewer.managerRole, 'readonly');
    assert.deepEqual(viewer.permissions, []);
    const owner = await list(DEMO_ACCOUNTS.vendor);
    assert.equal(owner.managerRole, undefined);
    assert.ok(owner.permissions.includes('business') && owner.permissions.includes('daily'));
  });

  test('a view-only manager may not upload pictures', async () => {
    const { token } = await s.login(DEMO_ACCOUNTS.viewer);
    const form = new FormData();
    form.append('folder', `biz_${s.ids.restaurant}/products`);
    form.append('file', new Blob([new Uint8Array(encodePng(2, 2, () => [1, 2, 3]))], { type: 'image/png' }), 'a.png');
    const r = await s.api('POST', '/api/upload', { token, body: form });
    assert.equal(r.status, 403);
    assert.match(r.body.error, /Sadece Görüntüle/);
    const english = await s.api('POST', '/api/upload', { token, body: form, headers: { 'accept-language': 'en' } });
    assert.equal(english.body.error, 'Your role allows viewing only ("View Only")');
  });
});

/**
 * Reads and writes that reach beyond a branch, as the restaurant's manager of Kadıköy meets them. A fixture adds
 * what the demo lacks: a member working at every branch with a booking at each branch, and a review of each
 * branch's own dish. Each row: what the manager gets (and, for refused writes, an unchanged database).
 */
describe("branch scope: a branch manager reaches only their branch's share", () => {
  let s: TestServer;
  let manager: string;
  let owner: string;
  const member = 'rest-wide-member';
  before(async () => {
    s = await startServer();
    manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const at = '2026-03-01T09:00:00.000Z';
    insertStaff(s.db, { id: member, businessId: s.ids.restaurant, branchId: null, name: 'Gezici Garson', title: null, phone: null, createdAt: at, status: 'active' });
    for (const [branch, name] of [[s.ids.restaurantBranch1, 'Kadıköy Konuğu'], [s.ids.restaurantBranch2, 'Beşiktaş Konuğu']])
      insertAppointment(s.db, { id: `appt-${name}`, businessId: s.ids.restaurant, branchId: branch, customerId: null, customerName: name, serviceName: 'Masa', staffId: member, date: '2026-03-09', time: '19:00', status: 'completed', createdAt: at });
    for (const [branch, text] of [[s.ids.restaurantBranch1, 'Kadıköy yorumu'], [s.ids.restaurantBranch2, 'Beşiktaş yorumu']]) {
      const product = (s.db.prepare("SELECT id, name FROM products WHERE branch_id = ? AND catalog = 'own' LIMIT 1").get(branch) as { id: string; name: string });
      insertCatalogReview(s.db, { id: `rev-${text}`, businessId: s.ids.restaurant, reviewType: 'catalog', targetType: 'product', targetId: product.id, targetName: product.name, userName: 'Ali', rating: 4, comment: text, createdAt: at });
    }
    // The business keeps a provider member among its payment settings.
    s.db.prepare('UPDATE businesses SET payment_settings = ? WHERE id = ?').run(JSON.stringify({ cash: { enabled: true }, online: { enabled: true, apiSecret: 'gizli' } }), s.ids.restaurant);
  });
  after(() => s.close());

  const R = () => s.ids.restaurant;
  const get = (path: string, token = manager) => s.api('GET', path, { token });
  const customerSeenHere = () =>
    (s.db.prepare("SELECT c.user_id AS id FROM customers c JOIN orders o ON o.customer_id = c.id WHERE c.business_id = ? AND o.branch_id = ? AND c.user_id IS NOT NULL LIMIT 1").get(R(), s.ids.restaurantBranch1) as { id: string }).id;

  test('writes beyond the branch are refused and change nothing', async () => {
    const cases: [string, string, string, () => unknown][] = [
      ['hand out the suspended fund', 'POST', '/api/businesses/lezzet-duragi/suspended-fund/dispense', () => ({ note: 'Şubeden', items: [{ productId: (s.db.prepare('SELECT product_id FROM suspended_donations WHERE business_id = ? LIMIT 1').get(R()) as { product_id: string }).product_id, quantity: 1 }] })],
      ['block a customer at every branch', 'PATCH', '/api/vendor/customers/block', () => ({ businessId: R(), userId: customerSeenHere() })],
      ['switch off a member of every branch', 'PATCH', `/api/vendor/staff/${member}?businessId=${'{R}'}`, () => ({ isActive: false })],
    ];
    for (const [label, method, path, body] of cases) {
      const before = snapshot(s.db);
      const r = await s.api(method, path.replace('{R}', R()), { token: manager, body: body() });
      assert.equal(r.status, 403, `${label}: ${JSON.stringify(r.body)}`);
      assert.equal(typeof r.body.error, 'string');
      assert.equal(snapshot(s.db), before, label);
    }
  });

  test('reads show the branch only', async (t) => {
    const cases: [string, string, (mine: any, whole: any) => void][] = [
      ['donor history', '/api/businesses/lezzet-duragi/suspended-fund/history', (mine, whole) => {
        assert.equal(mine.status, 403);
        assert.equal(whole.status, 200);
      }],
      ["a member's bookings", `/api/vendor/staff/${member}/appointments?businessId={R}&period=all`, (mine, whole) => {
        assert.deepEqual(mine.body.appointments.map((a: { customerName: string }) => a.customerName), ['Kadıköy Konuğu']);
        assert.equal(whole.body.appointments.length, 2);
      }],
      ['payment settings of the business', '/api/vendor/payment-settings?businessId={R}', (mine, whole) => {
        assert.deepEqual(mine.body, { paymentSettings: { cash: { enabled: true }, online: { enabled: true } } });
        assert.equal(whole.body.paymentSettings.online.apiSecret, 'gizli');
      }],
      ['dashboard counters', '/api/vendor/dashboard?businessId={R}', (mine, whole) => {
        const atBranch = (s.db.prepare(
          `SELECT COUNT(*) AS n FROM customers c WHERE c.business_id = ? AND (EXISTS (SELECT 1 FROM orders o WHERE o.customer_id = c.id AND o.branch_id = ?)
             OR EXISTS (SELECT 1 FROM appointments a WHERE a.customer_id = c.id AND a.branch_id = ?))`,
        ).get(R(), s.ids.restaurantBranch1, s.ids.restaurantBranch1) as { n: number }).n;
        assert.equal(mine.body.stats.totalCustomers, atBranch);
        assert.ok(whole.body.stats.totalCustomers > atBranch, 'the fixture has customers of the other branch');
      }],
      ['catalog reviews', '/api/vendor/catalog-reviews?businessId={R}', (mine, whole) => {
        const texts = (r: any) => r.body.reviews.map((x: { comment: string }) => x.comment);
        assert.ok(texts(mine).includes('Kadıköy yorumu') && !texts(mine).includes('Beşiktaş yorumu'));
        assert.ok(texts(whole).includes('Beşiktaş yorumu'));
        assert.ok(mine.body.targets.length < whole.body.targets.length);
      }],
    ];
    for (const [label, path, check] of cases) {
      const url = path.replace('{R}', R());
      const [mine, whole] = [await get(url), await get(url, owner)];
      await t.test(label, () => check(mine, whole));
    }
  });
});
