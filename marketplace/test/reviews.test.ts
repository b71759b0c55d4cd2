import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { DEMO_REVIEW_LINKS } from '../src/seed/reviews.js';
import { placeKey } from '../src/resources/reviews/places.js';
import { connected, once, startServer, dataSnapshot, type TestServer } from './helpers.js';

test('outside review links: only place links of the named source are accepted', () => {
  const cases: [Parameters<typeof placeKey>[0], string, string | null][] = [
    ['google', 'https://www.google.com/maps/place/Lezzet+Durağı/@40.99,29.03,17z', 'place:lezzet durağı'],
    ['google', 'https://www.google.com.tr/maps/place/Lezzet%20Dura%C4%9F%C4%B1/data=x', 'place:lezzet durağı'],
    ['google', 'https://maps.app.goo.gl/IsiltiSalon', 'short:isiltisalon'],
    ['google', 'https://evil.example/maps/place/x', null],
    ['google', 'https://www.google.com.evil.example/maps/place/x', null],
    ['google', 'file:///etc/passwd', null],
    ['google', 'https://www.google.com/maps/place/%E0%A4%A', null],
    ['google', 'not a link', null],
    ['yandex', 'https://yandex.com.tr/maps/org/lezzet_duragi/1234567890/reviews/', 'org:1234567890'],
    ['yandex', 'https://www.google.com/maps/place/x', null],
    ['yandex', 'https://yandex.ru/maps/?text=kebap', null],
  ];
  for (const [source, link, key] of cases) assert.equal(placeKey(source, link), key, link);
});

describe('reviews', () => {
  let s: TestServer;
  let owner: string;
  before(async () => {
    s = await startServer();
    owner = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  test('site reviews: listed newest first for anyone; the business replies; others may not', async () => {
    const list = await s.api('GET', `/api/reviews?businessId=${encodeURIComponent(s.ids.restaurant)}`);
    assert.equal(list.status, 200);
    const reviews = list.body.reviews;
    assert.equal(reviews.length, 4);
    assert.deepEqual(reviews.map((r: any) => [r.userName, r.rating, !!r.reply]), [
      ['Ayşe Müşteri', 5, true],
      ['Mehmet Demir', 4, false],
      ['Zeynep Kaya', 3, false],
      ['Ali Yılmaz', 5, true],
    ]);
    const target = reviews[1]._id;
    const before = dataSnapshot(s.db);
    for (const email of [DEMO_ACCOUNTS.vendor2, DEMO_ACCOUNTS.branch, DEMO_ACCOUNTS.customer]) {
      const { token } = await s.login(email);
      assert.equal((await s.api('PUT', '/api/reviews', { token, body: { reviewId: target, reply: 'x' } })).status, 403, email);
    }
    assert.equal((await s.api('PUT', '/api/reviews', { body: { reviewId: target, reply: 'x' } })).status, 401);
    assert.equal((await s.api('PUT', '/api/reviews', { token: owner, body: { reviewId: target, reply: '   ' } })).status, 400);
    assert.equal((await s.api('PUT', '/api/reviews', { token: owner, body: { reviewId: 'nope', reply: 'x' } })).status, 404);
    assert.equal(dataSnapshot(s.db), before);
    const r = await s.api('PUT', '/api/reviews', { token: owner, body: { reviewId: target, reply: '  Özür dileriz, telafi edeceğiz.  ' } });
    assert.equal(r.status, 200);
    assert.equal(r.body.review.reply, 'Özür dileriz, telafi edeceğiz.');
    assert.equal(r.body.review.replyDate, s.clock.now().toISOString());
    assert.equal((await s.api('GET', '/api/reviews?businessId=unknown')).status, 404);
  });

  test("a customer's review is stored and heard live by the business; a bad one changes nothing", async () => {
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token: owner })).body.token);
    await connected(sock);
    const heard = once<{ businessId: string; review: { _id: string; userName: string; rating: number } }>(sock, 'new-review');
    const { token } = await s.login(DEMO_ACCOUNTS.customer);
    const before = dataSnapshot(s.db);
    for (const body of [{ businessId: s.ids.restaurant, rating: 0 }, { businessId: s.ids.restaurant, rating: 4.5 }, { businessId: s.ids.restaurant }, { rating: 5 }]) {
      assert.equal((await s.api('POST', '/api/reviews', { token, body })).status, 400, JSON.stringify(body));
    }
    assert.equal((await s.api('POST', '/api/reviews', { token, body: { businessId: 'unknown', rating: 5 } })).status, 404);
    assert.equal((await s.api('POST', '/api/reviews', { body: { businessId: s.ids.restaurant, rating: 5 } })).status, 401);
    assert.equal(dataSnapshot(s.db), before);

    const made = await s.api('POST', '/api/reviews', { token, body: { businessId: s.ids.restaurant, rating: 4, comment: '  Lezzetliydi  ' } });
    assert.equal(made.status, 201);
    assert.deepEqual([made.body.review.rating, made.body.review.comment], [4, 'Lezzetliydi']);
    const event = await heard;
    assert.equal(event.businessId, s.ids.restaurant);
    assert.deepEqual(event.review, made.body.review);
    const list = (await s.api('GET', `/api/reviews?businessId=${encodeURIComponent(s.ids.restaurant)}`)).body.reviews;
    assert.equal(list[0]._id, made.body.review._id);
    sock.close();
  });

  test('gathering from the stand-in per source; saving adds only the new reviews', async () => {
    const scrape = (body: object) => s.api('POST', '/api/vendor/external-reviews/scrape', { token: owner, body });
    const r = await scrape({ googleUrl: DEMO_REVIEW_LINKS.restaurantGoogle, yandexUrl: 'https://example.com/x' });
    assert.equal(r.status, 200);
    const [google, yandex] = r.body.results;
    assert.deepEqual([google.source, google.count, google.rating, google.totalReviews, google.error], ['google', 5, 4.6, 312, undefined]);
    assert.deepEqual([yandex.source, yandex.count, yandex.error], ['yandex', 0, 'Geçersiz bağlantı']);
    const unknownPlace = (await scrape({ googleUrl: 'https://www.google.com/maps/place/Başka+Yer' })).body.results[0];
    assert.equal(unknownPlace.error, 'Bu bağlantıda yorum bulunamadı');
    assert.equal((await scrape({ googleUrl: '  ' })).body.error, 'En az bir URL girin.');

    const saved = async (source: string) =>
      (await s.api('GET', `/api/vendor/external-reviews/saved?businessId=${s.ids.restaurant}&source=${source}&limit=50`, { token: owner })).body;
    const before = await saved('google');
    assert.equal(before.reviews.length, 4, 'gathered a week ago, before the newest review');
    assert.equal(before.google.rating, 4.6);
    const save = () =>
      s.api('POST', '/api/vendor/external-reviews/save', { token: owner, body: { businessId: s.ids.restaurant, googleUrl: DEMO_REVIEW_LINKS.restaurantGoogle } });
    assert.equal((await save()).status, 200);
    assert.equal((await save()).status, 200);
    const mapLink = async (id: string) =>
      (await s.api('GET', `/api/vendor/businesses?businessId=${id}`, { token: owner })).body.businesses[0].googleMapsUrl;
    assert.equal(await mapLink(s.ids.restaurant), DEMO_REVIEW_LINKS.restaurantGoogle, 'the link its Google reviews were stored from');
    assert.equal(await mapLink(s.ids.salon), undefined);
    const after = await saved('google');
    assert.equal(after.reviews.length, 5, 'the new review once, however often it is gathered');
    assert.equal(after.google.fetchedAt, s.clock.now().toISOString());
    assert.equal((await saved('yandex')).yandex.totalReviews, 57);
    const bad = await s.api('POST', '/api/vendor/external-reviews/save', { token: owner, body: { businessId: s.ids.restaurant, googleUrl: 'https://example.com/' } });
    assert.equal(bad.status, 400);
    // A good Google link with a bad Yandex one: refused whole, Google's data not written half-way.
    s.clock.advance(60_000);
    const snapshot = dataSnapshot(s.db);
    const half = await s.api('POST', '/api/vendor/external-reviews/save', {
      token: owner,
      body: { businessId: s.ids.restaurant, googleUrl: DEMO_REVIEW_LINKS.restaurantGoogle, yandexUrl: 'https://example.com/x' },
    });
    assert.deepEqual([half.status, half.body.error], [400, 'Yandex: Geçersiz bağlantı']);
    assert.equal(dataSnapshot(s.db), snapshot);
  });

  test('catalog and package reviews: targets with counts, narrowing, replies by the business only', async () => {
    const get = (q: string) => s.api('GET', `/api/vendor/catalog-reviews?businessId=${s.ids.salon}&limit=30${q}`, { token: owner });
    const all = (await get('')).body;
    assert.equal(all.reviews.length, 3);
    assert.deepEqual(all.targets.map((t: any) => [t.targetType, t.targetId, t.reviewCount]), [
      ['package', 'pk-cilt5', 1],
      ['service', 's-cilt', 1],
      ['service', 's-sac', 1],
    ]);
    const pkg = (await get('&reviewType=package&packageId=pk-cilt5')).body.reviews;
    assert.deepEqual(pkg.map((r: any) => [r.reviewType, r.targetName]), [['package', '5 Seans Cilt Bakımı']]);
    const item = (await get('&reviewType=catalog&targetType=service&targetId=s-cilt')).body.reviews;
    assert.deepEqual(item.map((r: any) => r.targetName), ['Cilt Bakımı']);

    const reply = (id: string, body: object, token = owner) => s.api('PATCH', `/api/vendor/catalog-reviews/${id}/reply`, { token, body });
    assert.equal((await reply(item[0].id, { reviewType: 'catalog', reply: 'x' })).status, 400, 'one character');
    assert.equal((await reply(item[0].id, { reviewType: 'package', reply: 'Teşekkürler' })).status, 404, 'wrong kind');
    assert.equal((await reply(item[0].id, { reply: 'Teşekkürler' }, (await s.login(DEMO_ACCOUNTS.vendor2)).token)).status, 403);
    assert.equal((await reply(item[0].id, { reviewType: 'catalog', reply: ' Teşekkürler! ' })).status, 200);
    assert.equal((await get('&reviewType=catalog&targetType=service&targetId=s-cilt')).body.reviews[0].reply, 'Teşekkürler!');
  });
});
