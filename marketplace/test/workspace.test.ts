import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, snapshot, type TestServer } from './helpers.js';

const isIso = (v: unknown) => typeof v === 'string' && !Number.isNaN(Date.parse(v)) && v.includes('T');

describe('frame and dashboard data', () => {
  let s: TestServer;
  let token: string;
  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  test('businesses carry the members the frame reads', async () => {
    const r = await s.api('GET', '/api/vendor/businesses', { token });
    assert.equal(r.status, 200);
    const [restaurant] = r.body.businesses;
    assert.equal(restaurant.id, s.ids.restaurant);
    assert.equal(restaurant._id, s.ids.restaurant);
    assert.equal(restaurant.name, 'Lezzet Durağı');
    assert.equal(restaurant.slug, 'lezzet-duragi');
    assert.equal(typeof restaurant.businessId, 'string');
    assert.equal(restaurant.businessType, 'restaurant');
    assert.equal(restaurant.features.qrMenu, true);
    assert.equal(restaurant.modules.pos, true);
    for (const k of ['_id', 'id', 'name', 'features', 'address', 'workingHours']) assert.ok(k in restaurant.branches[0], k);
    assert.deepEqual(
      restaurant.branches.map((b: { name: string }) => b.name),
      ['Kadıköy Şubesi', 'Beşiktaş Şubesi'],
    );
    assert.equal(restaurant.branches[1].features.delivery, false);
    const types = r.body.businesses.map((b: { businessType: string }) => b.businessType);
    assert.deepEqual(types, ['restaurant', 'beauty', 'hotel', 'car_park', 'taxi_station']);
    assert.equal(r.body.businesses.find((b: { businessType: string }) => b.businessType === 'taxi_station').modules.rides, true);
  });

  test('the subscription has status, end date and add-ons with details; it ends in a few days', async () => {
    const r = await s.api('GET', `/api/vendor/subscription?businessId=${s.ids.restaurant}`, { token });
    const sub = r.body.subscription;
    for (const m of ['status', 'endDate', 'startDate', 'monthlyFee', 'discount', 'autoRenew', 'activeAddons', 'activeAddonDetails'])
      assert.ok(m in sub, m);
    assert.equal(sub.status, 'active');
    assert.ok(isIso(sub.endDate));
    const daysLeft = Math.ceil((Date.parse(sub.endDate) - s.clock.now().getTime()) / 86_400_000);
    assert.ok(daysLeft > 0 && daysLeft <= 7, `${daysLeft} days`);
    assert.deepEqual(sub.activeAddons, ['campaigns', 'delivery', 'parking', 'qrMenu']);
    const parking = sub.activeAddonDetails.find((d: { addonId: string }) => d.addonId === 'parking');
    assert.ok(Date.parse(parking.endDate) < s.clock.now().getTime(), 'an add-on that has run out');
    assert.ok(!('endDate' in sub.activeAddonDetails.find((d: { addonId: string }) => d.addonId === 'campaigns')));
    const none = await s.api('GET', `/api/vendor/subscription?businessId=${s.ids.hotel}`, { token });
    assert.deepEqual(none.body, { subscription: null });
  });

  test("the dashboard summary is computed from the day's real records", async () => {
    const r = await s.api('GET', `/api/vendor/dashboard?businessId=${s.ids.restaurant}`, { token });
    assert.equal(r.status, 200);
    const st = r.body.stats;
    assert.deepEqual(Object.keys(st).sort(), [
      'dailyRevenue',
      'packageBookingsCompleted',
      'pendingOrders',
      'pendingPackageBookings',
      'recentAppointments',
      'recentOrders',
      'todayAppointments',
      'totalCustomers',
    ]);
    // The pending delivery order and two guests' QR orders waiting at their tables.
    assert.equal(st.pendingOrders, 3);
    assert.equal(st.totalCustomers, 4);
    // Today's orders except the cancelled one: 360 (lahmacun, scheduled) + 710 + 110 + 540 + 420 + 780 + 480 + 780 (table),
    // and the waiting QR orders of "Masa 2" (300) and "Bahçe 1" (270).
    assert.equal(st.dailyRevenue, 360 + 710 + 110 + 540 + 420 + 780 + 480 + 780 + 300 + 270);
    assert.equal(st.recentOrders.length, 10);
    const first = st.recentOrders[0];
    assert.deepEqual(Object.keys(first).sort(), ['_id', 'createdAt', 'customerName', 'itemCount', 'orderNumber', 'status', 'total']);
    assert.equal(first.status, 'pending', 'newest first');
    assert.equal(first.itemCount, 4);
    assert.equal(first.total, 710);

    const salon = (await s.api('GET', `/api/vendor/dashboard?businessId=${s.ids.salon}`, { token })).body.stats;
    assert.equal(salon.todayAppointments, 4, 'five today, one cancelled');
    assert.equal(salon.pendingPackageBookings, 2);
    assert.equal(salon.packageBookingsCompleted, 1);
    assert.deepEqual(
      salon.recentAppointments.map((a: { time: string }) => a.time),
      ['08:30', '09:30', '11:00', '14:15', '16:00'],
    );
    assert.deepEqual(Object.keys(salon.recentAppointments[0]).sort(), ['_id', 'customerName', 'service', 'status', 'time']);
  });

  test('"today" is the business\'s day: just before local midnight the day\'s figures are still there, after it they reset', async () => {
    const shifted = await startServer({ now: '2026-03-10T20:59:00.000Z' }); // 23:59 local
    try {
      const t = (await shifted.login(DEMO_ACCOUNTS.vendor)).token;
      const get = async () => (await shifted.api('GET', `/api/vendor/dashboard?businessId=${shifted.ids.salon}`, { token: t })).body.stats;
      assert.equal((await get()).todayAppointments, 4);
      shifted.clock.advance(2 * 60_000); // 00:01 local, next day
      const next = await get();
      assert.equal(next.todayAppointments, 1, 'the appointment booked for tomorrow');
      assert.equal(next.packageBookingsCompleted, 0);
    } finally {
      await shifted.close();
    }
  });

  test('quick appointment status: confirm changes the summary; bad input is refused and changes nothing', async () => {
    const id = s.ids.appointments.pending;
    const r = await s.api('PATCH', '/api/vendor/appointments', {
      token,
      body: { appointmentId: id, status: 'confirmed', businessId: s.ids.salon },
    });
    assert.equal(r.status, 200);
    assert.equal(r.body.appointment.status, 'confirmed');
    const after = (await s.api('GET', `/api/vendor/dashboard?businessId=${s.ids.salon}`, { token })).body.stats;
    assert.equal(after.recentAppointments.find((a: { _id: string }) => a._id === id).status, 'confirmed');

    const cases: [string, Record<string, unknown>, number][] = [
      ['unknown status', { appointmentId: id, status: 'done', businessId: s.ids.salon }, 400],
      ['status as number', { appointmentId: id, status: 1, businessId: s.ids.salon }, 400],
      ['missing appointment', { status: 'cancelled', businessId: s.ids.salon }, 400],
      ['missing business', { appointmentId: id, status: 'cancelled' }, 400],
      ['SQL as id', { appointmentId: "x' OR '1'='1", status: 'cancelled', businessId: s.ids.salon }, 404],
      ['appointment of another own business', { appointmentId: id, status: 'cancelled', businessId: s.ids.restaurant }, 404],
    ];
    for (const [name, body, status] of cases) {
      const before = snapshot(s.db);
      const res = await s.api('PATCH', '/api/vendor/appointments', { token, body });
      assert.equal(res.status, status, name);
      assert.equal(typeof res.body.error, 'string', name);
      assert.equal(snapshot(s.db), before, name);
    }
  });

  test('the global settings record', async () => {
    const r = await s.api('GET', '/api/admin/global-settings', { token });
    assert.equal(r.body.settings.suspendedProduct, true);
    assert.equal(
      (await s.api('PUT', '/api/admin/global-settings', { token, body: { settings: { suspendedProduct: false } } })).status,
      403,
    );
    const admin = (await s.login(DEMO_ACCOUNTS.admin)).token;
    assert.equal(
      (await s.api('PUT', '/api/admin/global-settings', { token: admin, body: { settings: { suspendedProduct: false } } })).status,
      200,
    );
    assert.equal((await s.api('GET', '/api/admin/global-settings', { token })).body.settings.suspendedProduct, false);
    assert.equal((await s.api('GET', '/api/admin/global-settings')).status, 401);
  });
});

describe('notifications', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  test("list with unreadCount, mark one, mark all; only the account's own", async () => {
    const { token } = await s.login(DEMO_ACCOUNTS.vendor);
    const one = await s.api('GET', '/api/user/notifications?limit=1', { token });
    assert.equal(one.body.unreadCount, 4);
    assert.equal(one.body.notifications.length, 1);
    const all = (await s.api('GET', '/api/user/notifications?limit=20', { token })).body;
    assert.equal(all.notifications.length, 5);
    const n = all.notifications[0];
    assert.deepEqual(
      ['_id', 'body', 'createdAt', 'isRead', 'title', 'type'].filter((k) => !(k in n)),
      [],
    );
    assert.ok(['order', 'appointment', 'campaign', 'system'].includes(n.type));
    const times = all.notifications.map((x: { createdAt: string }) => Date.parse(x.createdAt));
    assert.deepEqual(
      times,
      [...times].sort((a, b) => b - a),
      'newest first',
    );

    assert.equal((await s.api('PUT', '/api/user/notifications', { token, body: { notificationId: n._id } })).status, 200);
    assert.equal((await s.api('GET', '/api/user/notifications?limit=1', { token })).body.unreadCount, 3);

    // Another account's notification is not found, and stays unread.
    const other = (await s.api('GET', '/api/user/notifications', { token: (await s.login(DEMO_ACCOUNTS.vendor2)).token })).body
      .notifications[0];
    const before = snapshot(s.db);
    assert.equal((await s.api('PUT', '/api/user/notifications', { token, body: { notificationId: other._id } })).status, 404);
    for (const body of [{}, { markAll: false }, { markAll: 'yes' }, { notificationId: 5 }, []]) {
      const r = await s.api('PUT', '/api/user/notifications', { token, body });
      assert.equal(r.status, 400, JSON.stringify(body));
    }
    for (const q of ['limit=0', 'limit=abc', 'limit=1000', 'limit=-1'])
      assert.equal((await s.api('GET', `/api/user/notifications?${q}`, { token })).status, 400, q);
    assert.equal(snapshot(s.db), before);

    assert.equal((await s.api('PUT', '/api/user/notifications', { token, body: { markAll: true } })).status, 200);
    assert.equal((await s.api('GET', '/api/user/notifications?limit=1', { token })).body.unreadCount, 0);
    assert.equal(
      (s.db.prepare('SELECT COUNT(*) AS n FROM notifications WHERE is_read = 0').get() as { n: number }).n,
      2,
      "the other accounts' notifications are untouched",
    );
  });
});

test("a branch manager's dashboard covers their branch only", async () => {
  const s = await startServer();
  try {
    const owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const stats = async (token: string) =>
      (await s.api('GET', `/api/vendor/dashboard?businessId=${s.ids.restaurant}`, { token })).body.stats;
    const all = await stats(owner);
    const mine = await stats(manager);
    // The only order of the other branch today is the preparing İskender and Künefe (540 ₺).
    assert.equal(mine.dailyRevenue, all.dailyRevenue - 540);
    assert.ok(!mine.recentOrders.some((o: { _id: string }) => o._id === s.ids.orders.preparing));
    // The pending delivery order and the two QR orders waiting at Kadıköy's tables.
    assert.equal(mine.pendingOrders, 3);
  } finally {
    await s.close();
  }
});
