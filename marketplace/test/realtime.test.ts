import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS, DEMO_PASSWORD } from '../src/seed.js';
import { hashPassword } from '../src/core/passwords.js';
import { insertUser } from '../src/resources/auth/queries.js';
import { insertMember } from '../src/resources/businesses/queries.js';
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
      body: { businessId: s.ids.restaurant, items: [{ productName: 'Lahmacun', quantity: 2 }], deliveryType: 'delivery' },
    });
    assert.equal(placed.status, 201);
    const ev = await newOrder;
    assert.equal(ev.businessId, s.ids.restaurant);
    assert.equal(ev.order._id, placed.body.order._id);
    assert.equal(ev.order.status, 'pending');
    assert.equal(ev.order.total, 220);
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
      body: { businessId: s.ids.restaurant, items: [{ productName: 'Ayran', quantity: 1 }] },
    });
    await adminGot;
    assert.deepEqual(await vendorGot, []);
  });

  test('bad customer orders are refused and change nothing', async () => {
    const customer = await s.login(DEMO_ACCOUNTS.customer);
    const item = { productName: 'Ayran', quantity: 1 };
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

  describe('branch managers', () => {
    // The demo branch manager runs Kadıköy (branch 1); this one runs Beşiktaş (branch 2).
    const BRANCH2 = 'branch2@test.local';
    before(async () => {
      const id = 'branch2-manager';
      const passwordHash = await hashPassword(DEMO_PASSWORD);
      insertUser(s.db, {
        id,
        email: BRANCH2,
        name: 'Beşiktaş Müdürü',
        phone: null,
        role: 'branchAdmin',
        passwordHash,
        createdAt: s.clock.now().toISOString(),
      });
      insertMember(s.db, { businessId: s.ids.restaurant, userId: id, role: 'branchAdmin', branchId: s.ids.restaurantBranch2 });
    });

    test("a conversation of another branch's room is refused", async () => {
      const kadikoy = (await socketFor(DEMO_ACCOUNTS.branch)).sock;
      const besiktas = (await socketFor(BRANCH2)).sock;
      assert.deepEqual(await emitAck(kadikoy, 'chat:join', s.ids.conversation), { ok: true }, 'the conversation is Kadıköy’s');
      const roomError = once<{ error: string }>(besiktas, 'room-error');
      assert.deepEqual(await emitAck(besiktas, 'chat:join', s.ids.conversation), {
        ok: false,
        error: 'Bu konuşmanın odasına katılamazsınız',
      });
      assert.deepEqual(await roomError, { error: 'Bu konuşmanın odasına katılamazsınız' });
      // The business room itself stays open to them: it carries their branch's events.
      assert.deepEqual(await emitAck(besiktas, 'business:join', s.ids.restaurant), { ok: true });
    });

    test('live events of a branch reach full-access staff and that branch’s manager only; branchless ones full access only', async () => {
      const owner = await socketFor(DEMO_ACCOUNTS.vendor);
      const admin = await socketFor(DEMO_ACCOUNTS.admin);
      const kadikoy = await socketFor(DEMO_ACCOUNTS.branch);
      const besiktas = await socketFor(BRANCH2);
      const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
      assert.deepEqual(await emitAck(admin.sock, 'business:join', s.ids.restaurant), { ok: true });
      // An explicit join must not widen a branch manager's room to the whole business.
      assert.deepEqual(await emitAck(kadikoy.sock, 'business:join', s.ids.restaurant), { ok: true });

      // An order without a branch: the branch managers' lists leave it out, so must their live events.
      const branchless = s.ids.orders.ready;
      s.db.prepare('UPDATE orders SET branch_id = NULL WHERE id = ?').run(branchless);
      const listed = await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token: kadikoy.token });
      assert.equal(listed.status, 200);
      assert.ok(!listed.body.orders.some((o: { _id: string }) => o._id === branchless));

      const biz = s.ids.restaurant;
      let appointmentId = '';
      const cases: [string, string, () => Promise<{ status: number; body: any }>, string[]][] = [
        [
          'a new order of branch 2',
          'new-order',
          () =>
            s.api('POST', '/api/orders', {
              token: customer,
              body: { businessId: biz, branchId: s.ids.restaurantBranch2, items: [{ productName: 'Lahmacun', quantity: 1 }] },
            }),
          ['owner', 'admin', 'besiktas'],
        ],
        [
          'branch 2 moves its own order',
          'order-status',
          () =>
            s.api('PATCH', '/api/vendor/orders', {
              token: besiktas.token,
              body: { businessId: biz, orderId: s.ids.orders.preparing, status: 'ready' },
            }),
          ['owner', 'admin', 'besiktas'],
        ],
        [
          'a chat message in a branch 1 conversation',
          'chat-message',
          () => s.api('POST', `/api/chat/conversations/${s.ids.conversation}/messages`, { token: customer, body: { text: 'Merhaba' } }),
          ['owner', 'admin', 'kadikoy'],
        ],
        [
          'branch 1 reads that conversation',
          'chat-read',
          () => s.api('POST', `/api/chat/conversations/${s.ids.conversation}/read`, { token: kadikoy.token }),
          ['owner', 'admin', 'kadikoy'],
        ],
        [
          'a booking (the first branch takes it)',
          'new-appointment',
          async () => {
            const r = await s.api('POST', '/api/appointments', {
              token: customer,
              body: { businessId: biz, serviceName: 'Masa', date: '2026-03-11', time: '19:00' },
            });
            appointmentId = r.body.appointment?._id;
            return r;
          },
          ['owner', 'admin', 'kadikoy'],
        ],
        [
          'branch 1 confirms it',
          'appointment-update',
          () =>
            s.api('PATCH', '/api/vendor/appointments', {
              token: kadikoy.token,
              body: { businessId: biz, appointmentId, status: 'confirmed' },
            }),
          ['owner', 'admin', 'kadikoy'],
        ],
        [
          'an order without a branch',
          'order-status',
          () =>
            s.api('PATCH', '/api/vendor/orders', {
              token: owner.token,
              body: { businessId: biz, orderId: branchless, status: 'delivered' },
            }),
          ['owner', 'admin'],
        ],
      ];
      const sockets = { owner: owner.sock, admin: admin.sock, kadikoy: kadikoy.sock, besiktas: besiktas.sock };
      for (const [name, event, act, expected] of cases) {
        const heard = Object.entries(sockets).map(([who, sock]) => collect(sock, event, 600).then((got) => [who, got] as const));
        const r = await act();
        assert.ok(r.status < 300, `${name}: ${r.status} ${JSON.stringify(r.body)}`);
        const got = await Promise.all(heard);
        for (const [, events] of got) for (const e of events) assert.equal((e as { businessId: string }).businessId, biz, name);
        assert.deepEqual(
          got.filter(([, events]) => events.length > 0).map(([who, events]) => `${who}×${events.length}`),
          expected.map((who) => `${who}×1`),
          name,
        );
      }
    });
  });
});

describe('open connections are checked again', () => {
  type Change = (s: TestServer, session: { refreshToken: string }) => unknown;
  const deactivate: Change = (s) => {
    s.db.prepare('UPDATE users SET is_active = 0 WHERE id = ?').run(s.ids.branch);
    s.app.recheckSockets();
  };
  const removeFromBusiness: Change = (s) => {
    s.db.prepare('DELETE FROM business_members WHERE user_id = ?').run(s.ids.branch);
    s.app.recheckSockets();
  };
  const expire: Change = (s) => {
    s.clock.advance((s.settings.socketTokenTtl / 2 + 1) * 1000);
    s.app.recheckSockets();
  };
  // The other connection's token is taken half a lifetime later, so only the first one runs out.
  const cases: [string, Change, { later?: boolean; rejoins: boolean }][] = [
    ['sign-out of that sign-in', (s, a) => s.api('POST', '/api/auth/logout', { body: { refreshToken: a.refreshToken } }), { rejoins: false }],
    ['deactivation of the account', deactivate, { rejoins: false }],
    ['removal from the business', removeFromBusiness, { rejoins: true }],
    ['expiry of its token (no other change)', expire, { later: true, rejoins: true }],
  ];
  for (const [name, change, opts] of cases) {
    test(`a connection is closed on ${name}, and others stay`, async () => {
      const s = await startServer();
      try {
        const signIn = await s.login(DEMO_ACCOUNTS.branch);
        const vendor = await s.login(DEMO_ACCOUNTS.vendor);
        const first = (await s.api('GET', '/api/socket-token', { token: signIn.token })).body.token;
        if (opts.later) s.clock.advance((s.settings.socketTokenTtl / 2) * 1000);
        const second = (await s.api('GET', '/api/socket-token', { token: vendor.token })).body.token;
        const [sock, other] = [first, second].map((t) => s.socket(t));
        await Promise.all([connected(sock), connected(other)]);
        const closed = once<string>(sock, 'disconnect', 4000);
        await change(s, signIn);
        assert.equal(await closed, 'io server disconnect');
        assert.equal(other.connected, true);

        // What the panel does next: ask for a fresh token. Only an account that still may listen gets one, and
        // a connection made with it no longer hears the business it left.
        const fresh = await s.api('GET', '/api/socket-token', { token: signIn.token });
        assert.equal(fresh.status === 200, opts.rejoins, `${name}: fresh token`);
        if (!fresh.body.token) return;
        const again = s.socket(fresh.body.token);
        await connected(again);
        const customer = await s.login(DEMO_ACCOUNTS.customer);
        const heard = collect(again, 'new-order', 500);
        const vendorHeard = once(other, 'new-order');
        await s.api('POST', '/api/orders', {
          token: customer.token,
          body: { businessId: s.ids.restaurant, branchId: s.ids.restaurantBranch1, items: [{ productName: 'Ayran', quantity: 1 }] },
        });
        await vendorHeard;
        assert.equal((await heard).length, name.startsWith('removal') ? 0 : 1, `${name}: events after reconnecting`);
      } finally {
        await s.close();
      }
    });
  }
});
