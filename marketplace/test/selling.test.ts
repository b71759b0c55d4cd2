import { WHOLE_BUSINESS_ONLY } from '../src/core/permissions.js';
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS, DEMO_PASSWORD } from '../src/seed.js';
import { BLOCKED_DEMO_ACCOUNT } from '../src/seed/selling.js';
import { COUPON_TRIES } from '../src/resources/campaigns/handlers.js';
import { campaignProblem, couponRefusal, discountKurus, runState, MSG, type CampaignRules } from '../src/resources/campaigns/rules.js';
import { startServer, dataSnapshot as snapshot, once, connected, type TestServer } from './helpers.js';

const base: CampaignRules = {
  name: 'Yaz',
  discountType: 'percentage',
  discountValue: 10,
  minOrderAmount: 0,
  startDate: '2026-03-01',
  endDate: '2026-03-31',
  appliesTo: 'all',
  maxUsageCount: null,
  usageCount: 0,
  isActive: true,
  couponType: 'none',
  couponCode: null,
};

describe('campaign rules', () => {
  test('a record is checked in the form order, each with its own text', () => {
    const cases: [Partial<CampaignRules>, string | null][] = [
      [{}, null],
      [{ name: '   ' }, MSG.nameRequired],
      [{ name: '', discountValue: 0 }, MSG.nameRequired],
      [{ discountValue: 0 }, MSG.invalidDiscount],
      [{ discountValue: -5 }, MSG.invalidDiscount],
      [{ discountValue: NaN }, MSG.invalidDiscount],
      [{ discountValue: 100 }, null],
      [{ discountValue: 100.5 }, MSG.maxPercentage],
      [{ discountType: 'fixed', discountValue: 250 }, null],
      [{ startDate: '' }, MSG.datesRequired],
      [{ endDate: '2026-02-30' }, MSG.datesRequired],
      [{ endDate: '2026-03-01' }, MSG.endAfterStart],
      [{ endDate: '2026-02-01' }, MSG.endAfterStart],
      [{ couponType: 'code', couponCode: null }, MSG.codeRequired],
      [{ couponType: 'code', couponCode: 'AB' }, MSG.codeFormat],
      [{ couponType: 'code', couponCode: 'YAZ-20' }, MSG.codeFormat],
      [{ couponType: 'code', couponCode: 'YAZA20' }, null],
      [{ couponType: 'code', couponCode: 'İNDİRİM' }, null],
      [{ couponType: 'code', couponCode: 'ŞUBAT26' }, null],
      [{ couponType: 'code', couponCode: 'ÇĞÖÜIİ' }, null],
      [{ couponType: 'code', couponCode: 'YAZ 20' }, MSG.codeFormat],
      [{ minOrderAmount: -1 }, MSG.minOrderNegative],
      [{ minOrderAmount: 0 }, null],
      [{ maxUsageCount: 0 }, MSG.usageLimit],
      [{ maxUsageCount: 2.5 }, MSG.usageLimit],
      [{ maxUsageCount: 1 }, null],
    ];
    for (const [patch, want] of cases) assert.equal(campaignProblem({ ...base, ...patch }), want, JSON.stringify(patch));
  });

  test('the state and the refusal of a coupon follow the switch, the dates and the limit', () => {
    const at = (iso: string) => new Date(iso);
    const cases: [Partial<CampaignRules>, string, string, string | null][] = [
      [{}, '2026-03-10T12:00:00Z', 'active', null],
      [{ isActive: false }, '2026-03-10T12:00:00Z', 'paused', MSG.paused],
      [{ isActive: false }, '2026-05-10T12:00:00Z', 'paused', MSG.paused],
      // Bare days are days in Türkiye (UTC+3): from midnight of the first through the last minute of the last.
      [{}, '2026-02-28T20:59:59Z', 'upcoming', MSG.notStarted],
      [{}, '2026-02-28T21:00:00Z', 'active', null],
      [{}, '2026-03-31T00:00:01Z', 'active', null],
      [{}, '2026-03-31T20:59:59Z', 'active', null],
      [{}, '2026-03-31T21:00:00Z', 'expired', MSG.expired],
      [{ endDate: '2026-03-31T12:00:00.000Z' }, '2026-03-31T12:00:00Z', 'active', null],
      [{ endDate: '2026-03-31T12:00:00.000Z' }, '2026-03-31T12:00:01Z', 'expired', MSG.expired],
      [{ maxUsageCount: 5, usageCount: 5 }, '2026-03-10T12:00:00Z', 'active', MSG.exhausted],
      [{ maxUsageCount: 5, usageCount: 4 }, '2026-03-10T12:00:00Z', 'active', null],
    ];
    for (const [patch, now, state, refusal] of cases) {
      assert.equal(runState({ ...base, ...patch }, at(now)), state, `${JSON.stringify(patch)} ${now}`);
      assert.equal(couponRefusal({ ...base, ...patch }, at(now)), refusal, `${JSON.stringify(patch)} ${now}`);
    }
    assert.equal(couponRefusal(base, at('2026-03-10T12:00:00Z'), true), MSG.usedBefore);
  });

  test('the discount: percentages to whole kuruş, fixed amounts capped, nothing below the minimum, scope respected', () => {
    const p = (kurus: number) => ({ kind: 'product' as const, kurus });
    const sv = (kurus: number) => ({ kind: 'service' as const, kurus });
    const cases: [Partial<CampaignRules>, { kind: 'product' | 'service'; kurus: number }[], number][] = [
      [{ discountValue: 10 }, [p(3333)], 333],
      [{ discountType: 'fixed', discountValue: 50 }, [p(3000)], 3000],
      [{ discountType: 'fixed', discountValue: 50 }, [p(8000)], 5000],
      [{ minOrderAmount: 100 }, [p(8000)], 0],
      [{ minOrderAmount: 100 }, [p(10000)], 1000],
      [{ appliesTo: 'services', discountValue: 50 }, [p(10000), sv(2000)], 1000],
      [{ appliesTo: 'products', discountType: 'fixed', discountValue: 500 }, [p(1000), sv(9000)], 1000],
    ];
    for (const [patch, lines, want] of cases)
      assert.equal(discountKurus({ ...base, ...patch }, lines), want, JSON.stringify([patch, lines]));
  });
});

type Campaign = { campaignId: string; name: string; isActive: boolean; usageCount: number; couponCode?: string; couponType: string };

describe('campaigns, coupons, the counter sale and customers on the server', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  const campaigns = async (businessId = s.ids.restaurant) =>
    (await s.api('GET', `/api/vendor/campaigns?businessId=${businessId}`, { token: vendor })).body.campaigns as Campaign[];
  const byName = async (name: string) => (await campaigns()).find((c) => c.name === name)!;
  const form = {
    name: ' Yaz İndirimi ',
    description: '',
    discountType: 'percentage',
    discountValue: 20,
    minOrderAmount: 0,
    startDate: '2026-03-01',
    endDate: '2026-04-01',
    appliesTo: 'all',
    maxUsageCount: null,
    couponType: 'code',
    couponCode: 'yaza20',
    branchId: null,
  };
  const stock = (name: string) =>
    (s.db.prepare('SELECT stock FROM products WHERE name = ? AND business_id = ?').get(name, s.ids.restaurant) as { stock: number }).stock;

  test('the demo has campaigns in every state and listed coupons only of running, listed kinds', async () => {
    const list = await campaigns();
    assert.ok(list.length >= 7);
    const { coupons } = (await s.api('GET', `/api/coupons?businessId=${s.ids.restaurant}`, { token: vendor })).body;
    assert.deepEqual(coupons.map((c: { name: string }) => c.name).sort(), ['Hafta Sonu İndirimi', 'Öğle Menüsü']);
    assert.equal((await s.api('GET', `/api/coupons?businessId=${s.ids.restaurant}`)).status, 401);
  });

  test('create, edit, switch and delete; bad input gets its text and changes nothing', async () => {
    const created = await s.api('POST', '/api/vendor/campaigns', { token: vendor, body: { businessId: s.ids.restaurant, ...form } });
    assert.equal(created.status, 201, JSON.stringify(created.body));
    assert.equal(created.body.campaign.name, 'Yaz İndirimi');
    assert.equal(created.body.campaign.couponCode, 'YAZA20');
    const id = created.body.campaign.campaignId;

    const before = snapshot(s.db);
    const refusals: [Record<string, unknown>, number, string][] = [
      [{ name: '' }, 400, MSG.nameRequired],
      [{ discountValue: 101 }, 400, MSG.maxPercentage],
      [{ endDate: '2026-03-01' }, 400, MSG.endAfterStart],
      [{ couponCode: 'HOSGELDIN' }, 409, MSG.codeTaken],
      [{ couponCode: 'a b' }, 400, MSG.codeFormat],
      [{ discountValue: 'on' }, 400, 'Eksik veya geçersiz alan: discountValue'],
      [{ minOrderAmount: -10 }, 400, MSG.minOrderNegative],
      [{ maxUsageCount: 0 }, 400, MSG.usageLimit],
    ];
    for (const [patch, status, error] of refusals) {
      const r = await s.api('POST', '/api/vendor/campaigns', {
        token: vendor,
        body: { businessId: s.ids.restaurant, ...form, couponCode: 'YENI1', ...patch },
      });
      assert.deepEqual([r.status, r.body.error], [status, error], JSON.stringify(patch));
    }
    assert.equal(snapshot(s.db), before);

    // A code with Turkish letters, typed in small letters, is kept in Turkish capitals and found again as typed.
    const turkish = await s.api('POST', '/api/vendor/campaigns', {
      token: vendor,
      body: { businessId: s.ids.restaurant, ...form, couponCode: 'şubat indirimi'.replace(' ', '') },
    });
    assert.equal(turkish.status, 201, JSON.stringify(turkish.body));
    assert.equal(turkish.body.campaign.couponCode, 'ŞUBATİNDİRİMİ');
    for (const typed of [' şubatindirimi ', 'ŞUBATİNDİRİMİ', 'ŞUBATINDIRIMI']) {
      const found = await s.api('POST', '/api/coupons', { token: vendor, body: { businessId: s.ids.restaurant, code: typed } });
      assert.equal(found.status, 200, `${typed}: ${JSON.stringify(found.body)}`);
      assert.equal(found.body.coupon.couponCode, 'ŞUBATİNDİRİMİ');
    }
    // The same code typed on an English keyboard is the same code, so it cannot name a second campaign.
    const twin = await s.api('POST', '/api/vendor/campaigns', {
      token: vendor,
      body: { businessId: s.ids.restaurant, ...form, couponCode: 'SUBATINDIRIMI'.replace('SUBAT', 'ŞUBAT') },
    });
    assert.deepEqual([twin.status, twin.body.error], [409, MSG.codeTaken]);
    await s.api('DELETE', `/api/vendor/campaigns?id=${turkish.body.campaign.campaignId}`, { token: vendor });

    // An edit to the kind "selectable" drops the code; the switch sends isActive alone.
    const edited = await s.api('PUT', `/api/vendor/campaigns?id=${id}`, {
      token: vendor,
      body: { businessId: s.ids.restaurant, ...form, couponType: 'selectable', couponCode: 'YAZA20', maxUsageCount: 50 },
    });
    assert.equal(edited.status, 200, JSON.stringify(edited.body));
    assert.deepEqual(
      [edited.body.campaign.couponType, edited.body.campaign.couponCode, edited.body.campaign.maxUsageCount],
      ['selectable', undefined, 50],
    );
    const off = await s.api('PUT', `/api/vendor/campaigns?id=${id}`, { token: vendor, body: { isActive: false } });
    assert.equal(off.body.campaign.isActive, false);
    assert.equal((await byName('Yaz İndirimi')).isActive, false);

    assert.equal((await s.api('DELETE', `/api/vendor/campaigns?id=${id}`, { token: vendor })).status, 200);
    assert.equal(await byName('Yaz İndirimi'), undefined);
    assert.equal((await s.api('DELETE', `/api/vendor/campaigns?id=${id}`, { token: vendor })).status, 404);
  });

  test('a campaign named by id alone is out of reach for another vendor and for a branch manager', async () => {
    const target = await byName('Hafta Sonu İndirimi');
    const before = snapshot(s.db);
    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    for (const [token, status] of [
      [other, 404],
      [manager, 403],
    ] as const) {
      assert.equal(
        (await s.api('PUT', `/api/vendor/campaigns?id=${target.campaignId}`, { token, body: { isActive: false } })).status,
        status,
      );
      assert.equal((await s.api('DELETE', `/api/vendor/campaigns?id=${target.campaignId}`, { token })).status, status);
    }
    const manager2 = await s.api('POST', '/api/vendor/campaigns', {
      token: manager,
      body: { businessId: s.ids.restaurant, ...form, couponCode: 'SUBE1' },
    });
    assert.deepEqual([manager2.status, manager2.body.error], [403, WHOLE_BUSINESS_ONLY]);
    assert.equal(snapshot(s.db), before);
    assert.equal((await s.api('GET', `/api/vendor/campaigns?businessId=${s.ids.restaurant}`, { token: manager })).status, 200);
  });

  test('a typed code is checked: any case works, unknown, used up, planned and switched-off codes get their text', async () => {
    const check = (code: string, token = vendor) => s.api('POST', '/api/coupons', { token, body: { businessId: s.ids.restaurant, code } });
    const ok = await check('  hosgeldin ');
    assert.equal(ok.status, 200);
    assert.deepEqual([ok.body.coupon.name, ok.body.coupon.couponCode, ok.body.coupon.discountValue], ['Hoş Geldin', 'HOSGELDIN', 10]);
    const before = snapshot(s.db);
    const cases: [string, number, string][] = [
      ['YOKBOYLE', 404, MSG.invalidCoupon],
      ['', 404, MSG.invalidCoupon],
      ['ILK5', 409, MSG.exhausted],
      ['BAYRAM20', 409, MSG.notStarted],
    ];
    for (const [code, status, error] of cases) {
      const r = await check(code);
      assert.deepEqual([r.status, r.body.error], [status, error], code);
    }
    assert.equal(snapshot(s.db), before);
  });

  test('a counter sale becomes a paid order with the coupon, counts its use, takes stock and is announced live', async () => {
    const socket = s.socket((await s.api('GET', '/api/socket-token', { token: vendor })).body.token);
    await connected(socket);
    const hello = await s.api('POST', '/api/coupons', { token: vendor, body: { businessId: s.ids.restaurant, code: 'hosgeldin' } });
    const live = once<{ order: { _id: string } }>(socket, 'new-order');
    const usage = (await byName('Hoş Geldin')).usageCount;
    const r = await s.api('POST', '/api/vendor/pos', {
      token: vendor,
      body: {
        businessId: s.ids.restaurant,
        branchId: s.ids.restaurantBranch1,
        items: [
          { productId: 'ortak_1700000000003', quantity: 3 },
          { productId: 'ortak_1700000000001', quantity: 1, variantId: '1.5 Porsiyon' },
        ],
        paymentMethod: 'cash',
        campaignId: hello.body.coupon.campaignId,
        couponCode: 'HOSGELDIN',
      },
    });
    assert.equal(r.status, 201, JSON.stringify(r.body));
    const order = r.body.order;
    // 3 × 40 + 590 = 710; 10 % = 71.
    assert.deepEqual([order.subtotal, order.discount, order.total, order.couponCode], [710, 71, 639, 'HOSGELDIN']);
    assert.deepEqual([order.status, order.paymentStatus, order.paymentMethod, order.orderSource], ['delivered', 'paid', 'cash', 'pos']);
    assert.deepEqual(
      order.items.map((i: { productName: string; variantName?: string; price: number; quantity: number }) => [
        i.productName,
        i.variantName,
        i.price,
        i.quantity,
      ]),
      [
        ['Ayran', undefined, 40, 3],
        ['Adana Kebap', '1.5 Porsiyon', 590, 1],
      ],
    );
    assert.equal((await live).order._id, order._id);
    assert.equal(stock('Ayran'), 117);
    assert.equal((await byName('Hoş Geldin')).usageCount, usage + 1);
    const listed = (await s.api('GET', `/api/vendor/orders?businessId=${s.ids.restaurant}`, { token: vendor })).body.orders as {
      _id: string;
    }[];
    assert.ok(listed.some((o) => o._id === order._id));
  });

  test('a sale is refused whole, changing nothing: used-up coupon, wrong code, another branch’s item, unknown option, bad body', async () => {
    const ilk5 = await byName('İlk 5 Müşteri');
    const hello = await byName('Hoş Geldin');
    const sale = (patch: Record<string, unknown>) =>
      s.api('POST', '/api/vendor/pos', {
        token: vendor,
        body: {
          businessId: s.ids.restaurant,
          branchId: s.ids.restaurantBranch1,
          items: [{ productId: 'ortak_1700000000003', quantity: 1 }],
          paymentMethod: 'cash',
          ...patch,
        },
      });
    const beyti = (s.db.prepare("SELECT id FROM products WHERE name = 'Beyti'").get() as { id: string }).id;
    const before = snapshot(s.db);
    const cases: [Record<string, unknown>, number, string][] = [
      [{ campaignId: ilk5.campaignId, couponCode: 'ILK5' }, 409, MSG.exhausted],
      [{ campaignId: hello.campaignId }, 400, MSG.invalidCoupon],
      [{ campaignId: hello.campaignId, couponCode: 'ILK5' }, 400, MSG.invalidCoupon],
      [{ items: [{ productId: beyti, quantity: 1 }] }, 400, 'Sepetteki bir ürün bu şubede satılmıyor'],
      [
        { items: [{ productId: 'ortak_1700000000001', quantity: 1, variantId: 'Dev Porsiyon' }] },
        400,
        'Sepetteki bir ürünün seçeneği artık yok',
      ],
      [
        {
          items: [
            { productId: 'ortak_1700000000003', quantity: 1 },
            { productId: 'ortak_1700000000001', quantity: 1 },
          ],
        },
        400,
        'Sepetteki varyantlı bir ürün için varyant seçilmedi',
      ],
      [{ items: [] }, 400, 'Eksik veya geçersiz alan: items'],
      [{ items: [{ productId: 'ortak_1700000000003', quantity: 0 }] }, 400, 'Eksik veya geçersiz alan: items.0.quantity'],
      [{ paymentMethod: 'barter' }, 400, 'Eksik veya geçersiz alan: paymentMethod'],
    ];
    for (const [patch, status, error] of cases) {
      const r = await sale(patch);
      assert.deepEqual([r.status, r.body.error], [status, error], JSON.stringify(patch));
    }
    assert.equal(snapshot(s.db), before);
  });

  test('below the minimum basket the sale goes through without a discount and without counting a use', async () => {
    const lunch = await byName('Öğle Menüsü');
    const r = await s.api('POST', '/api/vendor/pos', {
      token: vendor,
      body: {
        businessId: s.ids.restaurant,
        branchId: s.ids.restaurantBranch1,
        items: [{ productId: 'ortak_1700000000002', quantity: 2 }],
        paymentMethod: 'online',
        campaignId: lunch.campaignId,
      },
    });
    assert.equal(r.status, 201);
    assert.deepEqual(
      [r.body.order.subtotal, r.body.order.discount, r.body.order.total, r.body.order.paymentMethod],
      [220, 0, 220, 'online'],
    );
    assert.equal((await byName('Öğle Menüsü')).usageCount, lunch.usageCount);
  });

  test('a customer account uses a coupon once in the shop', async () => {
    const hello = await byName('Hoş Geldin');
    const place = () =>
      s.api('POST', '/api/orders', {
        token: customer,
        body: {
          businessId: s.ids.restaurant,
          items: [{ productName: 'Lahmacun', quantity: 2 }],
          campaignId: hello.campaignId,
          couponCode: 'hosgeldin',
        },
      });
    const first = await place();
    assert.equal(first.status, 201);
    assert.deepEqual([first.body.order.total, first.body.order.discount], [198, 22]);
    const check = await s.api('POST', '/api/coupons', { token: customer, body: { businessId: s.ids.restaurant, code: 'HOSGELDIN' } });
    assert.deepEqual([check.status, check.body.error], [409, MSG.usedBefore]);
    const before = snapshot(s.db);
    const again = await place();
    assert.deepEqual([again.status, again.body.error], [409, MSG.usedBefore]);
    assert.equal(snapshot(s.db), before);
  });

  test('customers with their figures; a branch manager sees the customers of their branch', async () => {
    const r = await s.api('GET', `/api/vendor/customers?businessId=${s.ids.restaurant}`, { token: vendor });
    assert.equal(r.status, 200);
    type C = {
      name: string;
      totalOrders: number;
      totalSpent: number;
      isVip: boolean;
      lastVisit?: string;
      recentOrders: unknown[];
      userId: string;
    };
    const byCustomer = new Map((r.body.customers as C[]).map((c) => [c.name, c]));
    const mehmet = byCustomer.get('Mehmet Demir')!;
    // Scheduled 360, preparing 540, completed 650.
    assert.deepEqual([mehmet.totalOrders, mehmet.totalSpent, mehmet.isVip, mehmet.recentOrders.length], [3, 1550, true, 3]);
    const ali = byCustomer.get('Ali Yılmaz')!;
    assert.deepEqual([ali.totalOrders, ali.totalSpent, ali.lastVisit, ali.isVip], [0, 0, undefined, false]);
    const { stats } = r.body;
    assert.equal(stats.total, r.body.customers.length);
    assert.equal(
      stats.totalRevenue,
      (r.body.customers as C[]).reduce((n, c) => n + c.totalSpent, 0),
    );

    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const mine = (await s.api('GET', `/api/vendor/customers?businessId=${s.ids.restaurant}`, { token: manager })).body.customers as C[];
    // Mehmet's preparing order is at the other branch; Ali has none.
    assert.deepEqual(mine.find((c) => c.name === 'Mehmet Demir')!.totalOrders, 2);
    assert.equal(
      mine.find((c) => c.name === 'Ali Yılmaz'),
      undefined,
    );
    const before = snapshot(s.db);
    // A block holds at every branch: not a branch manager's to set, even for a customer of their branch.
    for (const c of [ali, mehmet]) {
      const refused = await s.api('PATCH', '/api/vendor/customers/block', {
        token: manager,
        body: { businessId: s.ids.restaurant, userId: c.userId },
      });
      assert.equal(refused.status, 403);
    }
    assert.equal(snapshot(s.db), before);
  });

  test('a blocked customer is refused when ordering or booking at that business, and welcome again after unblocking', async () => {
    const list = (await s.api('GET', `/api/vendor/customers?businessId=${s.ids.restaurant}`, { token: vendor })).body.customers as {
      name: string;
      userId: string;
      isBlocked: boolean;
    }[];
    const ayse = list.find((c) => c.name === 'Ayşe Müşteri')!;
    const block = await s.api('PATCH', '/api/vendor/customers/block', {
      token: vendor,
      body: { businessId: s.ids.restaurant, userId: ayse.userId },
    });
    assert.deepEqual([block.status, block.body.isBlocked], [200, true]);
    const after = (await s.api('GET', `/api/vendor/customers?businessId=${s.ids.restaurant}`, { token: vendor })).body
      .customers as typeof list;
    assert.equal(after.find((c) => c.name === 'Ayşe Müşteri')!.isBlocked, true);

    const order = () =>
      s.api('POST', '/api/orders', {
        token: customer,
        body: { businessId: s.ids.restaurant, items: [{ productName: 'Lahmacun', quantity: 1 }] },
      });
    const before = snapshot(s.db);
    const refused = await order();
    assert.equal(refused.status, 403);
    assert.match(refused.body.error, /engellediği/);
    assert.equal(snapshot(s.db), before);
    // Other businesses still take her orders.
    assert.equal(
      (
        await s.api('POST', '/api/orders', {
          token: customer,
          body: { businessId: s.ids.cafe, items: [{ productName: 'Latte', variantId: 'Küçük', quantity: 1 }] },
        })
      ).status,
      201,
    );

    assert.equal(
      (
        await s.api('PATCH', '/api/vendor/customers/unblock', {
          token: vendor,
          body: { businessId: s.ids.restaurant, userId: ayse.userId },
        })
      ).status,
      200,
    );
    assert.equal((await order()).status, 201);
  });

  test('the demo customer the salon blocked cannot book there', async () => {
    const kerem = (await s.login(BLOCKED_DEMO_ACCOUNT, DEMO_PASSWORD)).token;
    const salon = (await s.api('GET', `/api/vendor/customers?businessId=${s.ids.salon}`, { token: vendor })).body.customers as {
      name: string;
      isBlocked: boolean;
    }[];
    assert.equal(salon.find((c) => c.name === 'Kerem Taş')!.isBlocked, true);
    const r = await s.api('POST', '/api/orders', {
      token: kerem,
      body: { businessId: s.ids.salon, items: [{ productName: 'Argan Yağlı Şampuan', quantity: 1 }] },
    });
    assert.equal(r.status, 403);
  });
});

describe('coupon codes cannot be guessed, and a branch-only campaign stays at its branch', () => {
  let s: TestServer;
  before(async () => {
    s = await startServer({ settings: { couponFailuresPerAccount: 3, couponFailuresPerAddress: 5, limitWindow: 3600 } });
  });
  after(() => s.close());

  test('wrong codes are counted per account and per address, by the check and by the order; then 429 until the window passes', async () => {
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const hello = (await s.api('GET', `/api/vendor/campaigns?businessId=${s.ids.restaurant}`, { token: vendor })).body.campaigns.find(
      (c: Campaign) => c.name === 'Hoş Geldin',
    );
    const check = (token: string, code: string) => s.api('POST', '/api/coupons', { token, body: { businessId: s.ids.restaurant, code } });
    const order = (code: string) =>
      s.api('POST', '/api/orders', {
        token: customer,
        body: {
          businessId: s.ids.restaurant,
          items: [{ productName: 'Lahmacun', quantity: 1 }],
          campaignId: hello.campaignId,
          couponCode: code,
        },
      });

    assert.equal((await check(customer, 'YOK1')).status, 404);
    assert.equal((await order('YOK2')).status, 400);
    assert.equal((await check(customer, 'HOSGELDIN')).status, 200, 'a right code is not counted');
    assert.equal((await check(customer, 'YOK3')).status, 404);
    const held = await check(customer, 'HOSGELDIN');
    assert.deepEqual([held.status, held.body.error], [429, COUPON_TRIES], 'the account reached its limit: even a right code waits');
    assert.ok(Number(held.headers.get('retry-after')) > 0);
    assert.equal((await order('HOSGELDIN')).status, 429);
    // Another account from the same address has two tries left before the address is held too.
    assert.equal((await check(vendor, 'YOK4')).status, 404);
    assert.equal((await check(vendor, 'YOK5')).status, 404);
    assert.equal((await check(vendor, 'HOSGELDIN')).status, 429);
  });

  test('a campaign of one branch: listed, checked and given there only', async () => {
    // A server of its own: the test above has used up this address's tries.
    const s = await startServer();
    after(() => s.close());
    const vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const [k, b] = [s.ids.restaurantBranch1, s.ids.restaurantBranch2];
    const make = async (name: string, couponType: string, couponCode: string | null) => {
      const r = await s.api('POST', '/api/vendor/campaigns', {
        token: vendor,
        body: {
          businessId: s.ids.restaurant,
          name,
          description: '',
          discountType: 'fixed',
          discountValue: 10,
          minOrderAmount: 0,
          startDate: '2000-01-01',
          endDate: '2999-12-31',
          appliesTo: 'all',
          maxUsageCount: null,
          couponType,
          couponCode,
          branchId: b,
        },
      });
      assert.equal(r.status, 201, JSON.stringify(r.body));
      return r.body.campaign.campaignId as string;
    };
    const campaignId = await make('Beşiktaş Açılışı', 'code', 'BESIKTAS10');
    const picked = await make('Beşiktaş Haftası', 'selectable', null);
    const listed = async (branchId: string) =>
      (
        (await s.api('GET', `/api/coupons?businessId=${s.ids.restaurant}&branchId=${branchId}`, { token: vendor })).body.coupons as {
          campaignId: string;
        }[]
      ).some((c) => c.campaignId === picked);
    const check = (branchId: string) =>
      s.api('POST', '/api/coupons', { token: vendor, body: { businessId: s.ids.restaurant, branchId, code: 'besiktas10' } });
    const order = (branchId: string) =>
      s.api('POST', '/api/orders', {
        token: customer,
        body: {
          businessId: s.ids.restaurant,
          branchId,
          items: [{ productName: 'Ayran', quantity: 1 }],
          campaignId,
          couponCode: 'besiktas10',
        },
      });

    assert.deepEqual([await listed(k), await listed(b)], [false, true]);
    assert.deepEqual([(await check(k)).body.error, (await check(b)).status], [MSG.otherBranch, 200]);
    const elsewhere = await order(k);
    assert.deepEqual([elsewhere.status, elsewhere.body.error], [409, MSG.otherBranch]);
    const there = await order(b);
    assert.deepEqual([there.status, there.body.order?.discount], [201, 10]);
  });
});
