import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, once, collect, connected, emitAck, type TestServer } from './helpers.js';

describe('realtime', () => {
  let s: TestServer;
  before(async () => (s = await startServer()));
  after(() => s.close());

  const socketFor = async (email: string) => {
    const { token } = await s.login(email);
    const st = await s.api('GET', '/api/socket-token', { token });
    assert.equal(st.status, 200);
    const sock = s.socket(st.body.token);
    await connected(sock);
    return { sock, token };
  };

  test('the socket token needs a signed-in account and is short-lived', async () => {
    assert.equal((await s.api('GET', '/api/socket-token')).status, 401);
    const { token } = await s.login(DEMO_ACCOUNTS.vendor);
    const r = await s.api('GET', '/api/socket-token', { token });
    assert.equal(typeof r.body.token, 'string');
    const lifetime = Date.parse(r.body.expiresAt) - s.clock.now().getTime();
    assert.ok(lifetime > 0 && lifetime <= 15 * 60_000);
  });

  test('the handshake is refused without a valid socket token', async () => {
    const { token: access } = await s.login(DEMO_ACCOUNTS.vendor);
    const expired = (await s.api('GET', '/api/socket-token', { token: access })).body.token;
    s.clock.advance((s.settings.socketTokenTtl + 1) * 1000);
    const fresh = (await s.api('GET', '/api/socket-token', { token: (await s.login(DEMO_ACCOUNTS.vendor)).token })).body.token;
    for (const [name, tok] of [
      ['none', undefined],
      ['garbage', 'x'],
      ['an access token', access],
      ['an expired one', expired],
      ['a number', 42],
    ] as const) {
      const sock = s.socket(tok as string);
      await assert.rejects(connected(sock), /unauthorized/, name);
    }
    const ok = s.socket(fresh);
    await connected(ok);
  });

  test('clients join only rooms of their own businesses and conversations', async () => {
    const { sock } = await socketFor(DEMO_ACCOUNTS.vendor);
    assert.deepEqual(await emitAck(sock, 'business:join', s.ids.restaurant), { ok: true });
    const foreign = await emitAck(sock, 'business:join', s.ids.cafe);
    assert.equal(foreign.ok, false);
    assert.equal(typeof foreign.error, 'string');
    for (const bad of [null, 42, { id: s.ids.cafe }, '', 'x'.repeat(100)])
      assert.equal((await emitAck(sock, 'business:join', bad)).ok, false);
    assert.deepEqual(await emitAck(sock, 'chat:join', s.ids.conversation), { ok: true });

    const customer = (await socketFor(DEMO_ACCOUNTS.customer)).sock;
    assert.deepEqual(await emitAck(customer, 'chat:join', s.ids.conversation), { ok: true }, 'the customer of the conversation');
    assert.equal((await emitAck(customer, 'business:join', s.ids.restaurant)).ok, false);
    const stranger = (await socketFor(DEMO_ACCOUNTS.vendor2)).sock;
    assert.equal((await emitAck(stranger, 'chat:join', s.ids.conversation)).ok, false);
    assert.equal((await emitAck(stranger, 'chat:join', 'no-such-conversation')).ok, false);
  });

  test('order events reach the business room and only it; the owner also gets the notification', async () => {
    const vendor = await socketFor(DEMO_ACCOUNTS.vendor);
    const branch = await socketFor(DEMO_ACCOUNTS.branch);
    const other = await socketFor(DEMO_ACCOUNTS.vendor2);
    const customer = await s.login(DEMO_ACCOUNTS.customer);

    const otherGot = collect(other.sock, 'new-order', 500);
    const newOrder = once<{ businessId: string; order: Record<string, unknown> }>(vendor.sock, 'new-order');
    const managerGot = once<{ order: { _id: string } }>(branch.sock, 'new-order');
    const notification = once<{ notification: Record<string, unknown> }>(vendor.sock, 'notification');
    const placed = await s.api('POST', '/api/orders', {
      token: customer.token,
      body: { businessId: s.ids.restaurant, items: [{ productName: 'Lahmacun', quantity: 2, unitPrice: 90 }], deliveryType: 'delivery' },
    });
    assert.equal(placed.status, 201);
    const ev = await newOrder;
    assert.equal(ev.businessId, s.ids.restaurant);
    assert.equal(ev.order._id, placed.body.order._id);
    assert.equal(ev.order.status, 'pending');
    assert.equal(ev.order.total, 180);
    assert.equal((await managerGot).order._id, placed.body.order._id, 'members are placed in their business rooms on connect');
    const n = (await notification).notification;
    assert.equal(n.type, 'order');
    assert.equal(n.isRead, false);
    assert.deepEqual(await otherGot, []);

    const status = once<{ orderId: string; status: string }>(vendor.sock, 'order-status');
    const update = once<{ order: { status: string } }>(vendor.sock, 'order-update');
    const patched = await s.api('PATCH', '/api/vendor/orders', {
      token: vendor.token,
      body: { businessId: s.ids.restaurant, orderId: placed.body.order._id, status: 'confirmed' },
    });
    assert.equal(patched.status, 200);
    assert.deepEqual(await status, {
      businessId: s.ids.restaurant,
      orderId: placed.body.order._id,
      status: 'confirmed',
      previousStatus: 'pending',
    });
    assert.equal((await update).order.status, 'confirmed');

    // A payment-only change is an update without a status event.
    const noStatus = collect(vendor.sock, 'order-status', 400);
    const update2 = once(vendor.sock, 'order-update');
    await s.api('PATCH', '/api/vendor/orders', {
      token: vendor.token,
      body: { businessId: s.ids.restaurant, orderId: placed.body.order._id, paymentStatus: 'paid' },
    });
    await update2;
    assert.deepEqual(await noStatus, []);
  });

  test('appointment events: a booking and a status change', async () => {
    const vendor = await socketFor(DEMO_ACCOUNTS.vendor);
    const customer = await s.login(DEMO_ACCOUNTS.customer);
    const created = once<{ appointment: { _id: string; status: string; time: string } }>(vendor.sock, 'new-appointment');
    const noted = once<{ notification: { type: string } }>(vendor.sock, 'notification');
    const booked = await s.api('POST', '/api/appointments', {
      token: customer.token,
      body: { businessId: s.ids.salon, serviceName: 'Manikür', date: '2026-03-11', time: '13:00' },
    });
    assert.equal(booked.status, 201);
    const ev = await created;
    assert.equal(ev.appointment.status, 'pending');
    assert.equal(ev.appointment.time, '13:00');
    assert.equal((await noted).notification.type, 'appointment');

    const updated = once<{ appointment: { status: string } }>(vendor.sock, 'appointment-update');
    await s.api('PATCH', '/api/vendor/appointments', {
      token: vendor.token,
      body: { businessId: s.ids.salon, appointmentId: ev.appointment._id, status: 'confirmed' },
    });
    assert.equal((await updated).appointment.status, 'confirmed');
  });

  test('leaving a room stops its events; a business joined explicitly (admin) delivers them', async () => {
    const vendor = await socketFor(DEMO_ACCOUNTS.vendor);
    const admin = await socketFor(DEMO_ACCOUNTS.admin);
    const customer = await s.login(DEMO_ACCOUNTS.customer);
    assert.deepEqual(await emitAck(vendor.sock, 'business:leave', s.ids.restaurant), { ok: true });
    assert.deepEqual(await emitAck(admin.sock, 'business:join', s.ids.restaurant), { ok: true });
    const vendorGot = collect(vendor.sock, 'new-order', 500);
    const adminGot = once(admin.sock, 'new-order');
    await s.api('POST', '/api/orders', {
      token: customer.token,
      body: { businessId: s.ids.restaurant, items: [{ productName: 'Ayran', quantity: 1, unitPrice: 35 }] },
    });
    await adminGot;
    assert.deepEqual(await vendorGot, []);
  });

  test('bad customer orders are refused and change nothing', async () => {
    const customer = await s.login(DEMO_ACCOUNTS.customer);
    const item = { productName: 'Ayran', quantity: 1, unitPrice: 35 };
    const cases: [string, unknown, number][] = [
      ['no items', { businessId: s.ids.restaurant, items: [] }, 400],
      ['negative price', { businessId: s.ids.restaurant, items: [{ ...item, unitPrice: -1 }] }, 400],
      ['fractional quantity', { businessId: s.ids.restaurant, items: [{ ...item, quantity: 1.5 }] }, 400],
      ['unknown business', { businessId: 'nope', items: [item] }, 404],
      ['branch of another business', { businessId: s.ids.restaurant, branchId: s.ids.cafeBranch, items: [item] }, 400],
    ];
    const count = () => (s.db.prepare('SELECT COUNT(*) AS n FROM orders').get() as { n: number }).n;
    for (const [name, body, status] of cases) {
      const before = count();
      const r = await s.api('POST', '/api/orders', { token: customer.token, body });
      assert.equal(r.status, status, name);
      assert.equal(count(), before, name);
    }
  });
});
