import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { startServer, dataSnapshot, type TestServer } from './helpers.js';

const DAYS = ['Pazartesi', 'Salı', 'Çarşamba', 'Perşembe', 'Cuma', 'Cumartesi', 'Pazar'];
const week = DAYS.map((day, i) => ({ day, closed: i === 6, timeRanges: i === 6 ? [] : [{ open: '09:00', close: '18:00' }] }));

describe('business setup', () => {
  let s: TestServer;
  let owner: string;
  let manager: string;
  let other: string;
  before(async () => {
    s = await startServer();
    owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
  });
  after(() => s.close());

  const business = async (id: string, token = owner) =>
    (await s.api('GET', `/api/vendor/businesses?businessId=${id}`, { token })).body.businesses[0];

  test('the named business comes first and carries the filled demo profile', async () => {
    const salon = await business(s.ids.salon);
    assert.equal(salon.name, 'Işıltı Güzellik Salonu');
    assert.deepEqual(salon.categoryIds, ['beauty_salon', 'spa_massage']);
    assert.equal(salon.primaryCategoryId, 'beauty_salon');
    assert.equal(salon.categoryId, 'beauty_salon');
    assert.equal(salon.workingHours.length, 7);
    assert.ok(salon.workingHours.every((d: { timeRanges: unknown[] }) => d.timeRanges.length >= 1), 'the salon is open every day');
    assert.ok(salon.gallery.length >= 3 && salon.coverImage && salon.logo);
    assert.equal(typeof salon.location.lat, 'number');
    assert.ok(salon.rating > 0);
    const list = (await s.api('GET', '/api/vendor/businesses', { token: owner })).body.businesses;
    assert.equal(list[0].name, 'Lezzet Durağı', 'without a name the usual order');
  });

  test('the business profile is saved as sent, categories checked, and read back', async () => {
    const body = {
      name: 'Işıltı Salon',
      slug: 'isilti-salon',
      description: 'Yeni açıklama',
      phone: '02160001111',
      email: 'yeni@isilti.example',
      whatsapp: '+90 532 111 11 11',
      address: 'Yeni adres',
      categoryId: 'plumbing',
      categoryIds: ['nail_salon', 'plumbing', 'nail_salon'],
      primaryCategoryId: 'plumbing',
      website: 'https://isilti.example',
      socialMedia: { instagram: 'isilti', facebook: '' },
      coverImage: '/uploads/x/cover.png',
      logo: '',
      city: 'Ankara',
      district: 'Çankaya',
      location: { lat: 39.9, lng: 32.85 },
    };
    const r = await s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.salon}`, { token: owner, body });
    assert.equal(r.status, 200, JSON.stringify(r.body));
    const salon = await business(s.ids.salon);
    assert.deepEqual(
      { ...salon, branches: undefined },
      {
        ...salon,
        branches: undefined,
        ...body,
        categoryIds: ['nail_salon', 'plumbing'],
      },
    );
    // Hours, features and gallery each alone.
    for (const part of [
      { workingHours: week },
      { features: { wifi: true, order: false } },
      { gallery: ['/uploads/a.png', '/uploads/b.png'] },
    ]) {
      assert.equal((await s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.salon}`, { token: owner, body: part })).status, 200);
      const [k, v] = Object.entries(part)[0];
      assert.deepEqual((await business(s.ids.salon))[k], v);
    }
  });

  test('a bad profile is refused with a reason and changes nothing', async () => {
    const cases: [object, number, RegExp][] = [
      [{ categoryIds: ['restaurant', 'barber', 'plumbing', 'hotel'] }, 400, /En fazla 3 kategori/],
      [{ categoryIds: [] }, 400, /En az bir kategori/],
      [{ categoryIds: ['restaurant', 'cafe'] }, 400, /Aynı üst kategoriden/],
      [{ categoryIds: ['food_drink'] }, 400, /Geçersiz kategori: food_drink/],
      [{ categoryIds: ['repair'] }, 400, /Geçersiz kategori: repair/],
      [{ slug: 'kahve-kosesi' }, 409, /başka bir işletmede/],
      [{ slug: 'Büyük Harf' }, 400, /slug/],
      [{ location: { lat: 91, lng: 0 } }, 400, /location/],
      [{ workingHours: [{ day: 'Pazartesi', closed: false, timeRanges: [{ open: '25:00', close: '18:00' }] }] }, 400, /workingHours/],
      [{ workingHours: [week[0], week[0]] }, 400, /workingHours/],
      [{ email: 'not-an-address' }, 400, /email/],
      [{ features: { wifi: 'yes' } }, 400, /features/],
      [{ name: '' }, 400, /name/],
      [{}, 400, /gövde/],
    ];
    const before = dataSnapshot(s.db);
    for (const [body, status, error] of cases) {
      const r = await s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.restaurant}`, { token: owner, body });
      assert.equal(r.status, status, JSON.stringify(body));
      assert.match(r.body.error, error, JSON.stringify(body));
    }
    assert.equal(dataSnapshot(s.db), before);
  });

  test('branch profiles: the owner edits any branch, a manager only their own and nothing business-wide', async () => {
    const patch = (token: string, id: string, body: object, businessId = s.ids.restaurant) =>
      s.api('PATCH', `/api/vendor/businesses/branches?businessId=${businessId}`, { token, body: { id, ...body } });
    assert.equal(
      (await patch(owner, s.ids.restaurantBranch2, { name: 'Beşiktaş Çarşı', location: { lat: 41.04, lng: 29.0 } })).status,
      200,
    );
    const mine = await patch(manager, s.ids.restaurantBranch1, { description: 'Müdürden', workingHours: week, features: { wifi: true } });
    assert.equal(mine.status, 200);
    assert.equal(mine.body.branch.description, 'Müdürden');
    const restaurant = await business(s.ids.restaurant);
    assert.equal(restaurant.branches[1].name, 'Beşiktaş Çarşı');
    assert.deepEqual(restaurant.branches[1].location, { lat: 41.04, lng: 29.0 });
    assert.deepEqual(restaurant.branches[0].workingHours, week);

    const before = dataSnapshot(s.db);
    const refused: [Promise<{ status: number }>, number][] = [
      [patch(manager, s.ids.restaurantBranch2, { name: 'X' }), 403],
      [patch(owner, s.ids.cafeBranch, { name: 'X' }), 404], // another business's branch inside my own business
      [patch(owner, s.ids.restaurantBranch1, {}), 400],
      [s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.restaurant}`, { token: manager, body: { name: 'X' } }), 403],
      [s.api('PATCH', '/api/businesses/lezzet-duragi/modules', { token: manager, body: { modules: { pos: false } } }), 403],
    ];
    for (const [r, status] of refused) assert.equal((await r).status, status);
    assert.equal(dataSnapshot(s.db), before);
  });

  test('payment settings per business and branch, with the provider status', async () => {
    const get = (q: string, token = owner) => s.api('GET', `/api/vendor/payment-settings?businessId=${s.ids.restaurant}${q}`, { token });
    const b = await get('');
    assert.deepEqual(b.body, {
      paymentSettings: { cash: { enabled: true }, online: { enabled: true } },
      iyzicoSubMerchantStatus: 'active',
    });
    // The first branch has none of its own: it takes the business's.
    assert.deepEqual((await get(`&branchId=${s.ids.restaurantBranch1}`)).body.paymentSettings, b.body.paymentSettings);
    const put = await s.api('PUT', '/api/vendor/payment-settings', {
      token: owner,
      body: {
        businessId: s.ids.restaurant,
        branchId: s.ids.restaurantBranch1,
        paymentSettings: { cash: { enabled: false }, online: { enabled: true, subMerchantKey: 'k1' } },
      },
    });
    assert.equal(put.status, 200);
    assert.deepEqual((await get(`&branchId=${s.ids.restaurantBranch1}`)).body.paymentSettings, {
      cash: { enabled: false },
      online: { enabled: true, subMerchantKey: 'k1' },
    });
    assert.deepEqual((await get('')).body.paymentSettings.cash, { enabled: true }, 'the business keeps its own');
    // A branch manager reads their branch without naming it, and cannot reach the other one.
    assert.equal((await get('', manager)).body.paymentSettings.cash.enabled, false);
    assert.equal((await get(`&branchId=${s.ids.restaurantBranch2}`, manager)).status, 403);
    const bad = await s.api('PUT', '/api/vendor/payment-settings', {
      token: owner,
      body: { businessId: s.ids.restaurant, paymentSettings: { cash: {} } },
    });
    assert.equal(bad.status, 400);
    assert.deepEqual(
      (await s.api('GET', `/api/vendor/payment-settings?businessId=${s.ids.hotel}`, { token: owner })).body.paymentSettings.online,
      { enabled: true },
    );
  });

  test('modules are saved per business slug by the people who run the whole business', async () => {
    const r = await s.api('PATCH', '/api/businesses/bogaz-manzara-otel/modules', {
      token: owner,
      body: { modules: { rooms: true, valet: true } },
    });
    assert.deepEqual(r.body, { modules: { rooms: true, valet: true } });
    assert.deepEqual((await business(s.ids.hotel)).modules, { rooms: true, valet: true });
    const before = dataSnapshot(s.db);
    for (const [slug, token, body, status] of [
      ['bogaz-manzara-otel', other, { modules: { rooms: false } }, 403],
      ['no-such-business', owner, { modules: { rooms: false } }, 403],
      ['bogaz-manzara-otel', owner, { modules: { rooms: 'on' } }, 400],
      ['bogaz-manzara-otel', owner, { modules: { 'a b': true } }, 400],
    ] as const) {
      assert.equal(
        (await s.api('PATCH', `/api/businesses/${slug}/modules`, { token, body })).status,
        status,
        `${slug} ${JSON.stringify(body)}`,
      );
    }
    assert.equal((await s.api('PATCH', '/api/businesses/bogaz-manzara-otel/modules', { body: { modules: {} } })).status, 401);
    assert.equal(dataSnapshot(s.db), before);
  });

  test('the category tree, the packages and review photos', async () => {
    const tree = (await s.api('GET', '/api/categories')).body.categories;
    assert.equal(tree.length, 69);
    assert.equal(tree.filter((c: { parentCategoryId: string | null }) => !c.parentCategoryId).length, 13);
    assert.deepEqual(tree.find((c: { categoryId: string }) => c.categoryId === 'barber').legacyIds, ['barber', 'berber', 'kuafor']);
    const packages = (await s.api('GET', '/api/packages')).body.packages;
    assert.equal(packages.find((p: { type: string }) => p.type === 'base').monthlyPrice, 599);
    assert.ok(
      packages.some((p: { slug: string }) => p.slug === 'api'),
      'the panel filters what it does not offer',
    );
    const photos = (await s.api('GET', `/api/vendor/external-reviews/photos?businessId=${s.ids.restaurant}&limit=2`, { token: owner })).body
      .photos;
    assert.equal(photos.length, 2);
    assert.ok(photos[0].src.startsWith(`${s.base}/uploads/demo/`), photos[0].src);
    assert.deepEqual(
      photos.map((p: { source: string }) => p.source),
      ['google', 'yandex'],
    );
  });

  test('map tiles and demo pictures are generated PNGs; coordinates outside the zoom level are not found', async () => {
    for (const path of ['/tiles/13/4783/3059.png', '/tiles/0/0/0.png', '/uploads/demo/lezzet-duragi-1.png']) {
      const res = await fetch(s.base + path);
      assert.equal(res.status, 200, path);
      assert.equal(res.headers.get('content-type'), 'image/png');
      const png = Buffer.from(await res.arrayBuffer());
      assert.equal(png.subarray(1, 4).toString(), 'PNG');
      const width = png.readUInt32BE(16);
      const idat = png.subarray(png.indexOf('IDAT') + 4, png.indexOf('IEND') - 8);
      assert.equal(inflateSync(idat).length, (width * 3 + 1) * png.readUInt32BE(20), `${path} decodes`);
    }
    for (const path of ['/tiles/1/2/0.png', '/tiles/20/0/0.png', '/tiles/a/0/0.png', '/uploads/demo/..%2Fx.png']) {
      assert.equal((await fetch(s.base + path)).status, 404, path);
    }
  });
});
