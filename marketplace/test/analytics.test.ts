import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { writeGlobalSetting } from '../src/resources/global-settings/queries.js';
import { startServer, dataSnapshot, type TestServer } from './helpers.js';

// The helpers' clock: Tuesday 10 March 2026, 10:30 in the business's time (UTC+3).
const PERIODS: { query: string; from: string; to: string; buckets: number }[] = [
  { query: 'period=daily', from: '2026-03-10', to: '2026-03-10', buckets: 24 },
  { query: 'period=weekly', from: '2026-03-09', to: '2026-03-10', buckets: 2 },
  { query: 'period=monthly', from: '2026-03-01', to: '2026-03-10', buckets: 10 },
  { query: 'period=yearly', from: '2026-01-01', to: '2026-03-10', buckets: 3 },
  { query: 'period=custom&startDate=2025-06-15&endDate=2025-07-14', from: '2025-06-15', to: '2025-07-14', buckets: 30 },
  { query: 'period=custom&startDate=2025-03-11&endDate=2026-03-09', from: '2025-03-11', to: '2026-03-09', buckets: 13 },
];

/** Local (UTC+3) date and hour of a stored instant, worked out without the server's code. */
const local = (iso: string) => new Date(Date.parse(iso) + 3 * 3_600_000).toISOString();
const kurus = (lira: number | null) => Math.round((lira ?? 0) * 100);
const TR_DAYS = ['Pazar', 'Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi'];

interface Expected {
  summary: Record<string, number>;
  hours: number[];
  weekdays: Record<string, number>;
  payments: Record<string, { count: number; amount: number }>;
  customers: { totalInPeriod: number; newThisPeriod: number; returning: number };
  topSold: number | null;
  products: Map<string, { sold: number; kurus: number }>;
  modifierKurus: number;
  staff: Record<string, { appointmentCount: number; revenue: number; completionRate: number }>;
}

/** The figures recomputed in plain code from every row of the business. */
function expected(s: TestServer, biz: string, from: string, to: string, branch: string | null = null, rate = 10): Expected {
  const inBranch = (r: { branch_id: string | null }) => !branch || r.branch_id === branch;
  const orders = (s.db.prepare('SELECT * FROM orders WHERE business_id = ?').all(biz) as any[]).filter(
    (o) => inBranch(o) && local(o.created_at).slice(0, 10) >= from && local(o.created_at).slice(0, 10) <= to,
  );
  const appts = (s.db.prepare('SELECT * FROM appointments WHERE business_id = ?').all(biz) as any[]).filter(
    (a) => inBranch(a) && a.date >= from && a.date <= to,
  );
  const jobs = (s.db.prepare('SELECT * FROM service_orders WHERE business_id = ?').all(biz) as any[]).filter(
    (j) => inBranch(j) && local(j.created_at).slice(0, 10) >= from && local(j.created_at).slice(0, 10) <= to,
  );
  // Called off (cancelled, or an appointment missed) earns nothing; everything else earns, whatever its stage.
  const calledOff = (x: { status: string }) => x.status === 'cancelled' || x.status === 'no_show';
  const live = <T extends { status: string }>(l: T[]) => l.filter((x) => !calledOff(x));
  const sum = (l: number[]) => l.reduce((a, b) => a + b, 0);
  const orderK = sum(live(orders).map((o) => o.total_kurus));
  const apptK = sum(live(appts).map((a) => kurus(a.service_price)));
  const jobK = sum(live(jobs).map((j) => kurus(j.service_price)));
  const totalK = orderK + apptK + jobK;
  const commissionK = Math.round((totalK * rate) / 100);
  const cancelled = [...orders, ...appts, ...jobs].filter(calledOff);

  const hours = Array(24).fill(0);
  const weekdays: Record<string, number> = Object.fromEntries(TR_DAYS.map((d) => [d, 0]));
  const visit = (date: string, hour: number) => {
    hours[hour]++;
    weekdays[TR_DAYS[new Date(`${date}T00:00:00Z`).getUTCDay()]]++;
  };
  for (const o of live(orders)) visit(local(o.created_at).slice(0, 10), Number(local(o.created_at).slice(11, 13)));
  for (const a of live(appts)) visit(a.date, Number(a.time.slice(0, 2)));

  const payments: Expected['payments'] = {};
  for (const o of live(orders).filter((o) => o.payment_method)) {
    const p = (payments[o.payment_method] ??= { count: 0, amount: 0 });
    p.count++;
    p.amount += o.total_kurus;
  }
  for (const p of Object.values(payments)) p.amount /= 100;

  const created = new Map((s.db.prepare('SELECT id, created_at FROM customers').all() as any[]).map((c) => [c.id, c.created_at]));
  const active = new Set([...live(orders), ...live(appts), ...live(jobs)].map((x) => x.customer_id).filter(Boolean));
  const fresh = [...active].filter((id) => local(created.get(id)).slice(0, 10) >= from).length;

  const products = new Map<string, { sold: number; kurus: number }>();
  let modifierKurus = 0;
  for (const o of live(orders))
    for (const i of JSON.parse(o.items)) {
      // A product is known by its name, whether or not a line carries its catalog id.
      const p = products.get(i.productName) ?? { sold: 0, kurus: 0 };
      p.sold += i.quantity;
      p.kurus += kurus(i.unitPrice) * i.quantity;
      products.set(i.productName, p);
      for (const opt of i.options ?? []) modifierKurus += kurus(opt.priceAdd) * i.quantity;
    }
  const best = [...products].sort((a, b) => b[1].sold - a[1].sold)[0];

  const staff: Expected['staff'] = {};
  for (const a of appts.filter((a) => a.staff_id)) {
    const x = (staff[a.staff_id] ??= { appointmentCount: 0, revenue: 0, completionRate: 0, done: 0 } as any);
    x.appointmentCount++;
    if (a.status === 'completed') (x as any).done++;
    if (!calledOff(a)) x.revenue += kurus(a.service_price);
  }
  for (const x of Object.values(staff) as any[]) {
    x.completionRate = Math.round((x.done / x.appointmentCount) * 100);
    x.revenue /= 100;
    delete x.done;
  }

  return {
    summary: {
      totalRevenue: totalK / 100,
      commissionAmount: commissionK / 100,
      netAfterCommission: (totalK - commissionK) / 100,
      commissionRate: rate,
      totalOrders: live(orders).length,
      totalAppointments: live(appts).length,
      totalServiceOrders: live(jobs).length,
      appointmentRevenue: apptK / 100,
      serviceRevenue: jobK / 100,
      avgOrderValue: live(orders).length ? Math.round(orderK / live(orders).length) / 100 : 0,
      cancelledCount: cancelled.length,
      cancelledRevenueLost: sum(cancelled.map((x) => x.total_kurus ?? kurus(x.service_price))) / 100,
    },
    hours,
    weekdays,
    payments,
    customers: { totalInPeriod: active.size, newThisPeriod: fresh, returning: active.size - fresh },
    topSold: best ? best[1].sold : null,
    products,
    modifierKurus,
    staff,
  };
}

describe('analytics', () => {
  let s: TestServer;
  let token: string;
  const get = (query: string, t = token, headers: Record<string, string> = {}) =>
    s.api('GET', `/api/vendor/analytics?${query}`, { token: t, headers });

  before(async () => {
    s = await startServer({ history: true });
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  test('every period: the figures equal sums worked out independently from the stored records', async () => {
    for (const biz of [s.ids.restaurant, s.ids.salon]) {
      for (const p of PERIODS) {
        const r = await get(`businessId=${biz}&${p.query}`);
        assert.equal(r.status, 200, p.query);
        const a = r.body;
        const want = expected(s, biz, p.from, p.to);
        const label = `${biz === s.ids.salon ? 'salon' : 'restaurant'} ${p.query}`;
        assert.deepEqual(a.summary, want.summary, label);
        assert.deepEqual(a.period, { name: p.query.split('&')[0].slice(7), startDate: p.from, endDate: p.to }, label);
        assert.equal(a.revenueTimeSeries.length, p.buckets, label);
        const seriesK = a.revenueTimeSeries.reduce((n: number, b: { total: number }) => n + kurus(b.total), 0);
        assert.equal(seriesK, kurus(want.summary.totalRevenue), `${label}: the series adds up to the total`);
        assert.deepEqual(
          a.hourlyDistribution.map((h: { count: number }) => h.count),
          want.hours,
          label,
        );
        assert.deepEqual(
          Object.fromEntries(a.weekdayDistribution.map((d: { dayName: string; count: number }) => [d.dayName, d.count])),
          want.weekdays,
          label,
        );
        assert.equal(a.weekdayDistribution[0].dayName, 'Pazartesi');
        assert.deepEqual(a.paymentMethods, want.payments, label);
        assert.deepEqual(a.customerStats, want.customers, label);
        assert.equal(a.topProducts[0]?.sold ?? null, want.topSold, `${label}: the best seller first`);
        for (const p of a.topProducts) {
          const w = want.products.get(p.name);
          assert.deepEqual([p.sold, kurus(p.revenue)], [w?.sold, w?.kurus], `${label} ${p.name}`);
        }
        assert.equal(kurus(a.modifierRevenueTotal), want.modifierKurus, label);
        assert.deepEqual(
          Object.fromEntries(a.staffPerformance.map((x: any) => [x.staffId, { appointmentCount: x.appointmentCount, revenue: x.revenue, completionRate: x.completionRate }])),
          want.staff,
          label,
        );
        const sources = a.revenueSources;
        assert.equal(kurus(sources.orders) + kurus(sources.appointments) + kurus(sources.serviceOrders), kurus(want.summary.totalRevenue));
      }
    }
  });

  test('the year of demo data fills every chart of the restaurant and the salon', async () => {
    const year = (await get(`businessId=${s.ids.restaurant}&period=yearly`)).body;
    assert.ok(year.summary.totalOrders > 1000 && year.summary.cancelledCount > 0);
    assert.ok(year.topProducts.length >= 5 && year.slowProducts.length >= 1 && year.topModifiers.length >= 3);
    assert.ok(year.slowProducts.every((p: { sold: number }) => p.sold <= 2));
    // Today's lines carry no catalog id, the history's do: one product either way, named by its id.
    assert.equal(year.topProducts.filter((p: { name: string }) => p.name === 'Adana Kebap').length, 1);
    assert.equal(year.topProducts.find((p: { name: string }) => p.name === 'Adana Kebap').productId, 'p-adana');
    assert.ok(year.modifierRevenueTotal > 0 && year.topCustomers.length >= 5 && year.payouts.length >= 5);
    assert.ok(year.customerStats.newThisPeriod > 0 && year.customerStats.returning > 0);
    // Lunch and dinner are busier than the morning; Saturday busier than Monday.
    const h = year.hourlyDistribution.map((x: { count: number }) => x.count);
    assert.ok(h[13] > h[10] && h[20] > h[16]);
    assert.ok(year.weekdayDistribution[5].count > year.weekdayDistribution[0].count);
    const salon = (await get(`businessId=${s.ids.salon}&period=yearly`)).body;
    assert.ok(salon.summary.totalAppointments > 300 && salon.summary.totalServiceOrders > 0 && salon.staffPerformance.length === 3);
  });

  test('payouts: one per week, newest first, commission at the rate, status by how recent the week is', async () => {
    const a = (await get(`businessId=${s.ids.restaurant}&period=custom&startDate=2025-12-01&endDate=2026-03-10`)).body;
    assert.equal(a.payouts.length, 12, 'at most twelve weeks');
    assert.deepEqual(
      a.payouts.slice(0, 3).map((p: any) => [p.periodStart, p.periodEnd, p.status]),
      [
        ['2026-03-09', '2026-03-15', 'pending'],
        ['2026-03-02', '2026-03-08', 'processing'],
        ['2026-02-23', '2026-03-01', 'completed'],
      ],
    );
    for (const p of a.payouts) {
      assert.equal(kurus(p.commissionAmount), Math.round(kurus(p.totalAmount) * 0.1));
      assert.equal(kurus(p.netAmount), kurus(p.totalAmount) - kurus(p.commissionAmount));
    }
    const week = expected(s, s.ids.restaurant, '2026-03-02', '2026-03-08');
    assert.equal(a.payouts[1].totalAmount, week.summary.totalRevenue);
  });

  test('order changes reach the figures at once: a cancelled order and struck items', async () => {
    const today = () => get(`businessId=${s.ids.restaurant}&period=daily`);
    const patch = (body: Record<string, unknown>) => s.api('PATCH', '/api/vendor/orders', { token, body: { businessId: s.ids.restaurant, ...body } });
    assert.equal((await patch({ orderId: s.ids.orders.pending, status: 'cancelled' })).status, 200);
    const qr = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token })).body.orders.find((o: any) => o._id === s.ids.orders.qr);
    assert.equal((await patch({ orderId: s.ids.orders.qr, items: qr.items.filter((i: any) => !i.addedAt) })).status, 200);
    const a = (await today()).body;
    const want = expected(s, s.ids.restaurant, '2026-03-10', '2026-03-10');
    assert.deepEqual(a.summary, want.summary);
    assert.ok(!a.topProducts.some((p: any) => p.name === 'Baklava'), 'the struck line is gone');
    for (const p of a.topProducts) assert.equal(p.sold, want.products.get(p.name)?.sold, p.name);
  });

  test('an order whose lines are unreadable is still stored, and counts without products', async () => {
    const insert = s.db.prepare(
      `INSERT INTO orders (id, business_id, order_number, customer_name, status, items, total_kurus, created_at, updated_at) VALUES (?, ?, ?, '', 'delivered', ?, 100, ?, ?)`,
    );
    const at = '2020-01-01T00:00:00.000Z';
    for (const [id, items] of [['bad-1', 'not json'], ['bad-2', '{"productName":"x"}'], ['bad-3', '[1, "x", {"productName":"Çay","quantity":2,"unitPrice":10,"options":["y", {"optionName":"Limon"}]}]']])
      insert.run(id, s.ids.cafe, id, items, at, at);
    const lines = s.db.prepare("SELECT order_id, product_key, quantity, kurus FROM order_lines WHERE order_id LIKE 'bad-%'").all();
    assert.deepEqual(lines, [{ order_id: 'bad-3', product_key: 'Çay', quantity: 2, kurus: 2000 }]);
    const vendor2 = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const old = await get(`businessId=${s.ids.cafe}&period=custom&startDate=2020-01-01&endDate=2020-01-01`, vendor2);
    assert.equal(old.status, 200);
    assert.deepEqual(old.body.topModifiers.map((m: any) => [m.optionName, m.selectCount]), [['Limon', 2]]);
    s.db.prepare("DELETE FROM orders WHERE id LIKE 'bad-%'").run();
    assert.equal((s.db.prepare("SELECT COUNT(*) AS n FROM order_lines WHERE order_id LIKE 'bad-%'").get() as { n: number }).n, 0);
  });

  test('the commission rate comes from the platform setting', async () => {
    writeGlobalSetting(s.db, 'commissionRate', 12.5);
    try {
      const a = (await get(`businessId=${s.ids.restaurant}&period=monthly`)).body;
      assert.deepEqual(a.summary, expected(s, s.ids.restaurant, '2026-03-01', '2026-03-10', null, 12.5).summary);
    } finally {
      writeGlobalSetting(s.db, 'commissionRate', 10);
    }
  });

  test('a branch manager gets the figures of their branch only', async () => {
    const branch = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const a = (await get(`businessId=${s.ids.restaurant}&period=yearly`, branch)).body;
    const want = expected(s, s.ids.restaurant, '2026-01-01', '2026-03-10', s.ids.restaurantBranch1);
    assert.deepEqual(a.summary, want.summary);
    assert.ok(a.summary.totalOrders < expected(s, s.ids.restaurant, '2026-01-01', '2026-03-10').summary.totalOrders);
  });

  test('a product on offer that sold nothing in the period is the slowest of all', async () => {
    const insert = s.db.prepare(
      `INSERT INTO products (id, business_id, branch_id, name, price, created_at) VALUES (?, ?, ?, ?, 50, '2026-01-01T00:00:00.000Z')`,
    );
    insert.run('unsold-shared', s.ids.restaurant, null, 'Hiç Satmayan Tatlı');
    insert.run('unsold-branch2', s.ids.restaurant, s.ids.restaurantBranch2, 'Beşiktaş Özel');
    try {
      const slow = async (token_: string) =>
        ((await get(`businessId=${s.ids.restaurant}&period=daily`, token_)).body.slowProducts as { name: string; sold: number; productId: string }[]).map(
          (p) => [p.name, p.sold, p.productId],
        );
      const all = await slow(token);
      for (const entry of [
        ['Beşiktaş Özel', 0, 'unsold-branch2'],
        ['Hiç Satmayan Tatlı', 0, 'unsold-shared'],
      ])
        assert.ok(all.some((p) => JSON.stringify(p) === JSON.stringify(entry)), `${entry[0]} in ${JSON.stringify(all)}`);
      // A branch manager's list holds the shared product and not another branch's own.
      const branch = await slow((await s.login(DEMO_ACCOUNTS.branch)).token);
      assert.ok(branch.some(([name]) => name === 'Hiç Satmayan Tatlı'));
      assert.ok(!branch.some(([name]) => name === 'Beşiktaş Özel'));
    } finally {
      s.db.prepare("DELETE FROM products WHERE id IN ('unsold-shared', 'unsold-branch2')").run();
    }
  });

  test('weekday names follow the language asked', async () => {
    const en = (await get(`businessId=${s.ids.salon}&period=weekly`, token, { 'accept-language': 'en' })).body;
    assert.deepEqual(
      en.weekdayDistribution.map((d: { dayName: string }) => d.dayName),
      ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'],
    );
  });

  test('bad queries get 400 with a clear error and change nothing', async () => {
    const before = dataSnapshot(s.db);
    const cases: [string, RegExp][] = [
      ['period=custom', /startDate ve endDate/],
      ['period=custom&startDate=2026-03-01', /startDate ve endDate/],
      ['period=custom&startDate=2026-03-05&endDate=2026-03-01', /Başlangıç tarihi/],
      ['period=custom&startDate=2026-02-30&endDate=2026-03-01', /startDate/],
      ['period=custom&startDate=05.03.2026&endDate=2026-03-01', /startDate/],
      ['period=hourly', /period/],
      ['period=custom&startDate=1026-03-01&endDate=2026-03-01', /en fazla 3 yıl/],
      ['period=custom&startDate=2023-03-10&endDate=2026-03-10', /en fazla 3 yıl/],
    ];
    for (const [q, error] of cases) {
      const r = await get(`businessId=${s.ids.restaurant}&${q}`);
      assert.equal(r.status, 400, q);
      assert.match(r.body.error, error, q);
    }
    assert.equal((await get('period=monthly')).status, 400, 'no business');
    assert.equal(dataSnapshot(s.db), before);
  });
});
