import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, snapshot, once, connected, type TestServer } from './helpers.js';
import { PRICE_MSG } from '../src/resources/orders/pricing.js';
import { TWO_DECIMALS } from '../src/core/money.js';

type Item = { productName: string; quantity: number; unitPrice: number; addedAt?: string };
type Order = { _id: string; status: string; paymentStatus: string; total: number; items: Item[]; [k: string]: unknown };

describe('orders: stages, payment, added items and payment links', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  const patch = (body: Record<string, unknown>, headers?: Record<string, string>) =>
    s.api('PATCH', '/api/vendor/orders', { token: vendor, body: { businessId: s.ids.restaurant, ...body }, headers });

  const place = async (deliveryType: string, extra: Record<string, unknown> = {}) => {
    const r = await s.api('POST', '/api/orders', {
      token: customer,
      body: { businessId: s.ids.restaurant, items: [{ productName: 'Lahmacun', quantity: 1 }], deliveryType, ...extra },
    });
    assert.equal(r.status, 201);
    return r.body.order as Order;
  };

  test('a customer order is priced from the branch catalog: variant, options and stock; nothing priced by the client', async () => {
    const product = (name: string, branch: string | null = null) =>
      s.db
        .prepare('SELECT id, stock FROM products WHERE business_id = ? AND name = ? AND (? IS NULL OR branch_id = ?) ORDER BY catalog')
        .get(s.ids.restaurant, name, branch, branch) as { id: string; stock: number | null };
    const [k, b] = [s.ids.restaurantBranch1, s.ids.restaurantBranch2];
    const order = (branchId: string, items: Record<string, unknown>[]) =>
      s.api('POST', '/api/orders', { token: customer, body: { businessId: s.ids.restaurant, branchId, items, deliveryType: 'takeaway' } });

    const refused: [string, string, Record<string, unknown>[], number, string][] = [
      ['a price of 0.004', k, [{ productName: 'Lahmacun', quantity: 1, unitPrice: 0.004 }], 400, TWO_DECIMALS],
      ['a price the catalog does not ask', k, [{ productName: 'Lahmacun', quantity: 1, unitPrice: 1 }], 409, PRICE_MSG.priceChanged],
      ['an item not on the menu', k, [{ productName: 'Pizza', quantity: 1 }], 400, PRICE_MSG.unknownItem],
      ["another branch's own item", k, [{ productName: 'Beyti', quantity: 1 }], 400, PRICE_MSG.unknownItem],
      ['an item switched off', k, [{ productName: 'Karışık Pide', quantity: 1 }], 409, PRICE_MSG.notOnSale('Karışık Pide')],
      ['an item sold out', b, [{ productName: 'Sütlaç', quantity: 1 }], 409, PRICE_MSG.notOnSale('Sütlaç')],
      [
        'more than the stock',
        k,
        [
          { productId: product('Kola 330 ml').id, quantity: 30 },
          { productName: 'Kola 330 ml', quantity: 19 },
        ],
        409,
        PRICE_MSG.outOfStock('Kola 330 ml'),
      ],
      ['no variant', k, [{ productName: 'Adana Kebap', quantity: 1, options: ['Acılı'] }], 400, PRICE_MSG.variantRequired('Adana Kebap')],
      [
        'a variant that is not there',
        k,
        [{ productName: 'Adana Kebap', variantId: '3 Porsiyon', quantity: 1, options: ['Acılı'] }],
        400,
        PRICE_MSG.unknownVariant('Adana Kebap'),
      ],
      [
        'a required choice left out',
        k,
        [{ productName: 'Adana Kebap', variantId: '1 Porsiyon', quantity: 1 }],
        400,
        PRICE_MSG.optionRequired('Adana Kebap', 'Acı seviyesi'),
      ],
      [
        'two answers to a one-answer choice',
        k,
        [{ productName: 'Adana Kebap', variantId: '1 Porsiyon', quantity: 1, options: ['Acılı', 'Acısız'] }],
        400,
        PRICE_MSG.tooManyOptions('Adana Kebap', 'Acı seviyesi', 1),
      ],
      [
        'more extras than allowed',
        k,
        [
          {
            productName: 'Adana Kebap',
            variantId: '1 Porsiyon',
            quantity: 1,
            options: ['Acılı', 'Ekstra lavaş', 'Közlenmiş biber', 'Cacık'],
          },
        ],
        400,
        PRICE_MSG.tooManyOptions('Adana Kebap', 'Ekstralar', 2),
      ],
      [
        'an extra the item does not have',
        b,
        [{ productName: 'Adana Kebap', variantId: '1 Porsiyon', quantity: 1, options: ['Acılı', 'Cacık'] }],
        400,
        PRICE_MSG.unknownOption('Adana Kebap'),
      ],
    ];
    const before = snapshot(s.db);
    for (const [name, branch, items, status, error] of refused) {
      const r = await order(branch, items);
      assert.deepEqual([r.status, r.body.error], [status, error], name);
    }
    assert.equal(snapshot(s.db), before, 'a refused order changes nothing');

    // The same dish costs what each branch asks: Beşiktaş keeps its own, dearer Adana.
    const kola = product('Kola 330 ml');
    const placed = await order(k, [
      { productName: 'Adana Kebap', variantId: '1.5 Porsiyon', quantity: 2, options: ['Acılı', 'Ekstra lavaş'], unitPrice: 605 },
      { productId: kola.id, quantity: 3, unitPrice: 60 },
    ]);
    assert.equal(placed.status, 201, JSON.stringify(placed.body));
    const lines = placed.body.order.items as Record<string, unknown>[];
    assert.deepEqual(
      lines.map((l) => [
        l.productName,
        l.variantName,
        (l.options as { optionName: string }[] | undefined)?.map((o) => o.optionName),
        l.unitPrice,
      ]),
      [
        ['Adana Kebap', '1.5 Porsiyon', ['Acılı', 'Ekstra lavaş'], 605],
        ['Kola 330 ml', undefined, undefined, 60],
      ],
    );
    assert.equal(placed.body.order.total, 2 * 605 + 3 * 60);
    assert.equal(product('Kola 330 ml').stock, kola.stock! - 3, 'a customer order takes stock as a counter sale does');
    const there = await order(b, [{ productName: 'Adana Kebap', variantId: '1 Porsiyon', quantity: 1, options: ['Acısız'] }]);
    assert.deepEqual([there.status, there.body.order?.total], [201, 450]);
  });

  test('each delivery type walks from pending to delivered by the buttons the panel shows', async () => {
    const paths: Record<string, string[]> = {
      delivery: ['preparing', 'ready', 'delivering', 'delivered'],
      takeaway: ['preparing', 'ready', 'delivered'],
      cargo: ['preparing', 'ready', 'delivering', 'delivered'],
      pickup_service: ['preparing', 'ready', 'delivering', 'delivered'],
    };
    for (const [type, steps] of Object.entries(paths)) {
      const order = await place(type);
      for (const status of steps) {
        const r = await patch({ orderId: order._id, status });
        assert.equal(r.status, 200, `${type} → ${status}: ${JSON.stringify(r.body)}`);
        assert.equal(r.body.order.status, status);
      }
    }
  });

  test('illegal transitions are refused with an error text and change nothing', async () => {
    const ids = s.ids.orders;
    const readyDelivery = await place('delivery');
    await patch({ orderId: readyDelivery._id, status: 'preparing' });
    await patch({ orderId: readyDelivery._id, status: 'ready' });
    const cases: [string, string, string][] = [
      [ids.pending, 'delivered', 'pending cannot jump to delivered'],
      [ids.pending, 'ready', 'pending cannot skip preparation'],
      [ids.pending, 'pending', 'no move to the same stage'],
      [ids.scheduled, 'preparing', 'a scheduled order is accepted first'],
      [ids.ready, 'delivering', 'a takeaway order does not go on the road'],
      [readyDelivery._id, 'delivered', 'a delivery order is on the road before it is delivered'],
      [ids.delivered, 'cancelled', 'a delivered order stays delivered'],
      [ids.cancelled, 'pending', 'a cancelled order stays cancelled'],
      [ids.completed, 'cancelled', 'a completed order stays completed'],
    ];
    for (const [orderId, status, why] of cases) {
      const before = snapshot(s.db);
      const r = await patch({ orderId, status });
      assert.equal(r.status, 409, why);
      assert.equal(r.body.error, 'Sipariş bu aşamaya geçirilemez', why);
      assert.equal(snapshot(s.db), before, why);
    }
    const en = await patch({ orderId: ids.pending, status: 'delivered' }, { 'accept-language': 'en' });
    assert.equal(en.body.error, 'The order cannot be moved to this stage');
  });

  test('confirming stamps lastConfirmedAt; a cancel keeps a typed reason only', async () => {
    const a = await place('delivery');
    assert.equal(a.lastConfirmedAt, undefined);
    s.clock.advance(60_000);
    const confirmed = (await patch({ orderId: a._id, status: 'preparing' })).body.order;
    assert.equal(confirmed.lastConfirmedAt, s.clock.now().toISOString());
    const withReason = (await patch({ orderId: a._id, status: 'cancelled', cancelReason: '  Stok bitti ' })).body.order;
    assert.equal(withReason.cancelReason, 'Stok bitti');
    const b = await place('takeaway');
    const without = (await patch({ orderId: b._id, status: 'cancelled' })).body.order;
    assert.equal(without.status, 'cancelled');
    assert.equal(without.cancelReason, undefined);
  });

  test('payment is taken once, only in the active stages', async () => {
    const o = await place('delivery');
    assert.equal((await patch({ orderId: o._id, paymentStatus: 'paid' })).status, 409, 'pending is not payable');
    await patch({ orderId: o._id, status: 'preparing' });
    const paid = await patch({ orderId: o._id, paymentStatus: 'paid' });
    assert.equal(paid.status, 200);
    assert.equal(paid.body.order.paymentStatus, 'paid');
    assert.equal(paid.body.order.status, 'preparing');
    const again = await patch({ orderId: o._id, paymentStatus: 'paid' });
    assert.equal(again.status, 409);
    assert.equal(again.body.error, 'Sipariş zaten ödenmiş');
  });

  test('striking the items added later keeps the others, recomputes the total and needs the list the panel showed', async () => {
    const qr = s.ids.orders.qr;
    const before = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token: vendor })).body.orders.find(
      (o: Order) => o._id === qr,
    ) as Order;
    assert.equal(before.items.length, 3);
    const kept = before.items.filter((i) => !i.addedAt);
    const snap = snapshot(s.db);
    for (const wrong of [before.items, kept.slice(0, 1), [{ ...kept[0], unitPrice: 1 }, kept[1]]]) {
      const r = await patch({ orderId: qr, items: wrong });
      assert.equal(r.status, 409, JSON.stringify(wrong));
    }
    assert.equal(snapshot(s.db), snap);
    const r = await patch({ orderId: qr, items: kept, cancelledAddedNote: '  Masa vazgeçti ' });
    assert.equal(r.status, 200);
    assert.deepEqual(
      r.body.order.items.map((i: { productName: string }) => i.productName),
      ['Kuzu Tandır', 'Şalgam'],
    );
    assert.equal(r.body.order.total, 600);
    assert.equal(r.body.order.cancelledAddedNote, 'Masa vazgeçti');
    assert.equal(r.body.order.lastConfirmedAt, s.clock.now().toISOString());
    assert.equal((await patch({ orderId: qr, items: kept })).body.error, 'Sonradan eklenen ürün yok');
  });

  test('the list holds every open order however old, and the newest finished ones', async () => {
    const insert = s.db.prepare(
      `INSERT INTO orders (id, business_id, order_number, customer_name, status, created_at, updated_at) VALUES (?, ?, ?, '', ?, ?, ?)`,
    );
    const old = '2020-01-01T00:00:00.000Z';
    s.db.transaction(() => {
      insert.run('old-pending', s.ids.cafe, 'P-1', 'pending', old, old);
      for (let i = 0; i < 2100; i++) {
        const at = new Date(Date.parse('2025-01-01T00:00:00Z') + i * 60_000).toISOString();
        insert.run(`done-${i}`, s.ids.cafe, `D-${i}`, 'delivered', at, at);
      }
    })();
    const owner = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const list = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.cafe}`, { token: owner })).body.orders as Order[];
    assert.ok(
      list.some((o) => o._id === 'old-pending'),
      'an old open order is listed',
    );
    assert.equal(list.filter((o) => o.status === 'delivered').length, 2000);
    assert.ok(list.some((o) => o._id === 'done-2099') && !list.some((o) => o._id === 'done-0'), 'the newest finished ones');
    assert.deepEqual(
      list.map((o) => o.createdAt),
      list
        .map((o) => o.createdAt)
        .sort()
        .reverse(),
      'newest first',
    );
    // The waiting ones alone, however old, for the alerts at start.
    const waiting = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.cafe}&status=pending`, { token: owner })).body.orders as Order[];
    assert.ok(waiting.length >= 1 && waiting.every((o) => o.status === 'pending'));
    assert.ok(waiting.some((o) => o._id === 'old-pending'));
    assert.equal((await s.api('GET', `/api/vendor/orders?businessId=${s.ids.cafe}&status=waiting`, { token: owner })).status, 400);
  });

  test('a payment link pays the order once when opened, and tells the business', async () => {
    const o = await place('delivery', { orderSource: 'qr', tableName: 'Masa 7' });
    await patch({ orderId: o._id, status: 'preparing' });
    const { token: st } = (await s.api('GET', '/api/socket-token', { token: vendor })).body;
    const sock = s.socket(st);
    await connected(sock);

    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const refused = await s.api('POST', '/api/orders/generate-payment-link', { token: other, body: { orderId: o._id } });
    assert.equal(refused.status, 404, "another vendor cannot make a link for this business's order");
    assert.equal((await s.api('POST', '/api/orders/generate-payment-link', { body: { orderId: o._id } })).status, 401);

    const made = await s.api('POST', '/api/orders/generate-payment-link', { token: vendor, body: { orderId: o._id } });
    assert.equal(made.status, 200);
    const link = made.body.paymentLink as string;
    assert.match(link, new RegExp(`^${s.base}/pay/[A-Za-z0-9_-]{40,}$`));
    assert.ok(!JSON.stringify(snapshot(s.db)).includes(link.split('/pay/')[1]), 'only a digest of the secret is stored');

    // Opening the link (as a link preview would, twice) shows the order with a pay button and pays nothing.
    const before = snapshot(s.db);
    for (let i = 0; i < 2; i++) {
      const shown = await fetch(link);
      assert.equal(shown.status, 200);
      assert.match(await shown.text(), /data-testid="pay-submit"/);
    }
    assert.equal(snapshot(s.db), before, 'opening the link changed nothing');
    const update = once<{ order: Order }>(sock, 'order-update');
    const page = await fetch(link, { method: 'POST' });
    assert.equal(page.status, 200);
    assert.match(await page.text(), /Ödeme alındı/);
    assert.equal((await update).order.paymentStatus, 'paid');
    const again = await fetch(link);
    assert.equal(again.status, 200, 'opening it again shows the order as paid');
    assert.doesNotMatch(await again.text(), /pay-submit/);
    const paidNow = await s.api('POST', '/api/orders/generate-payment-link', { token: vendor, body: { orderId: o._id } });
    assert.equal(paidNow.status, 409);

    assert.equal((await fetch(`${s.base}/pay/not-a-link`)).status, 404);
    // The order's own customer may ask too; a link runs out after a day.
    const o2 = await place('takeaway');
    await patch({ orderId: o2._id, status: 'preparing' });
    const mine = await s.api('POST', '/api/orders/generate-payment-link', { token: customer, body: { orderId: o2._id } });
    assert.equal(mine.status, 200);
    s.clock.advance(25 * 3_600_000);
    assert.equal((await fetch(mine.body.paymentLink)).status, 410);
    assert.equal((await fetch(mine.body.paymentLink, { method: 'POST' })).status, 410, 'a run-out link cannot be paid either');
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const pending = await place('takeaway');
    const early = await s.api('POST', '/api/orders/generate-payment-link', { token: vendor, body: { orderId: pending._id } });
    assert.equal(early.status, 409, 'a pending order is not payable yet');
  });
});
