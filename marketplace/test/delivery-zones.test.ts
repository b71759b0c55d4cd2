import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { gridCity, layoutCity, splitRect, type Geometry, type Rect } from '../src/resources/geo/layout.js';
import { ISTANBUL } from '../src/resources/geo/istanbul.js';
import { startServer, snapshot, type TestServer } from './helpers.js';

type Json = Record<string, any>;

/** The rectangles of a generated geometry (every ring is an axis-aligned rectangle, closed, counter-clockwise). */
function rects(g: Geometry): Rect[] {
  const polygons = (g.type === 'Polygon' ? [g.coordinates] : g.coordinates) as [number, number][][][];
  return polygons.map((p) => {
    assert.equal(p.length, 1, 'no holes');
    const ring = p[0];
    assert.equal(ring.length, 5);
    assert.deepEqual(ring[0], ring[4], 'closed');
    const [[w, s], [e, s2], [e2, n], [w2, n2]] = ring;
    assert.ok(s === s2 && e === e2 && n === n2 && w === w2 && w < e && s < n, 'counter-clockwise rectangle');
    return { west: w, south: s, east: e, north: n };
  });
}
const area = (r: Rect) => (r.east - r.west) * (r.north - r.south);
const overlap = (a: Rect, b: Rect) =>
  Math.max(0, Math.min(a.east, b.east) - Math.max(a.west, b.west)) * Math.max(0, Math.min(a.north, b.north) - Math.max(a.south, b.south));

/** Neighbourhoods tile their district: inside it, no two overlap, and together they cover its whole area. */
function assertTiles(district: Geometry, cells: Geometry[], label: string) {
  const land = rects(district);
  const pieces = cells.flatMap(rects);
  for (const p of pieces) assert.ok(land.some((l) => p.west >= l.west && p.east <= l.east && p.south >= l.south && p.north <= l.north), `${label}: a cell outside`);
  for (let i = 0; i < pieces.length; i++) for (let j = i + 1; j < pieces.length; j++) assert.ok(overlap(pieces[i], pieces[j]) < 1e-15, `${label}: cells ${i} and ${j} overlap`);
  const covered = pieces.reduce((s, p) => s + area(p), 0);
  const whole = land.reduce((s, l) => s + area(l), 0);
  assert.ok(Math.abs(covered - whole) < 1e-12, `${label}: ${covered} of ${whole} covered`);
}

describe('delivery zones and area boundaries', () => {
  let s: TestServer;
  let token: string;
  let R: string;
  const record = async () => (await s.api('GET', `/api/vendor/businesses?businessId=${R}`, { token })).body.businesses[0] as Json;

  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    R = s.ids.restaurant;
  });
  after(() => s.close());

  test('splitting a rectangle into n cells tiles it for every n', () => {
    const r = { west: 29.01, south: 40.97, east: 29.065, north: 41.01 };
    for (const n of [1, 2, 3, 5, 7, 17, 33, 50, 101]) {
      const cells = splitRect(r, n);
      assert.equal(cells.length, n);
      assertTiles({ type: 'Polygon', coordinates: [[[r.west, r.south], [r.east, r.south], [r.east, r.north], [r.west, r.north], [r.west, r.south]]] }, cells.map((c) => ({ type: 'Polygon', coordinates: [[[c.west, c.south], [c.east, c.south], [c.east, c.north], [c.west, c.north], [c.west, c.south]]] })), `n=${n}`);
    }
  });

  test('the boundaries answer: real names, every neighbourhood tiling its district (islands too), districts apart', async () => {
    const r = await s.api('GET', '/api/geo/boundaries?city=istanbul');
    assert.equal(r.status, 200);
    const { districts, neighborhoods } = r.body as { districts: Json; neighborhoods: Json };
    assert.equal(districts.type, 'FeatureCollection');
    const names = districts.features.map((f: Json) => f.properties.name);
    assert.deepEqual(names, ISTANBUL.map((d) => d.name));
    const adalar = districts.features.find((f: Json) => f.properties.name === 'Adalar');
    assert.equal(adalar.geometry.type, 'MultiPolygon');
    for (const d of districts.features) {
      const cells = neighborhoods.features.filter((n: Json) => n.properties.district === d.properties.name);
      assert.ok(cells.length >= 5, d.properties.name);
      assertTiles(d.geometry, cells.map((c: Json) => c.geometry), d.properties.name);
    }
    const all = districts.features.flatMap((f: Json) => rects(f.geometry));
    for (let i = 0; i < all.length; i++) for (let j = i + 1; j < all.length; j++) assert.ok(overlap(all[i], all[j]) < 1e-15, 'districts overlap');
    const caferaga = neighborhoods.features.find((f: Json) => f.properties.cleanName === 'Caferağa');
    assert.deepEqual(caferaga.properties, { district: 'Kadıköy', name: 'Caferağa Mah.', cleanName: 'Caferağa' });
  });

  test('a synthetic city of a thousand neighbourhoods tiles as well', () => {
    const city = layoutCity(gridCity(20, 50));
    assert.equal(city.neighborhoods.length, 1000);
    for (const d of city.districts) assertTiles(d.geometry, city.neighborhoods.filter((n) => n.district === d.name).map((n) => n.geometry), d.name);
  });

  test('an unknown city is a 404 with an error; a malformed slug is a 400', async () => {
    const unknown = await s.api('GET', '/api/geo/boundaries?city=atlantis');
    assert.equal(unknown.status, 404);
    assert.equal(typeof unknown.body.error, 'string');
    for (const q of ['city=%C4%B0stanbul', 'city=', '', 'city=a/b']) assert.equal((await s.api('GET', `/api/geo/boundaries?${q}`)).status, 400, q);
  });

  test('the demo restaurant delivers around Moda with prices; a save replaces the area in the order sent', async () => {
    const before = await record();
    assert.ok(before.deliveryNeighborhoods.includes('kadikoy-caferaga'));
    assert.equal(before.deliveryZoneSettings.length, before.deliveryNeighborhoods.length);

    const ids = ['kadikoy-osmanaga', 'ili-merkez', 'atasehir-rnek'];
    const r = await s.api('PUT', `/api/vendor/businesses?businessId=${R}`, {
      token,
      body: {
        deliveryNeighborhoods: ids,
        deliveryZoneSettings: [
          { neighborhoodId: 'kadikoy-osmanaga', minOrderAmount: 150, deliveryFee: 12.5 },
          { neighborhoodId: 'ili-merkez', minOrderAmount: 0, deliveryFee: 0 },
          { neighborhoodId: 'atasehir-rnek', deliveryFee: 30 },
        ],
      },
    });
    assert.equal(r.status, 200);
    const after = await record();
    assert.deepEqual(after.deliveryNeighborhoods, ids);
    assert.deepEqual(after.deliveryZoneSettings, [
      { neighborhoodId: 'kadikoy-osmanaga', minOrderAmount: 150, deliveryFee: 12.5 },
      { neighborhoodId: 'ili-merkez', minOrderAmount: 0, deliveryFee: 0 },
      { neighborhoodId: 'atasehir-rnek', minOrderAmount: 0, deliveryFee: 30 },
    ]);
    assert.equal(after.name, before.name, 'the rest of the record is untouched');

    const empty = await s.api('PUT', `/api/vendor/businesses?businessId=${R}`, { token, body: { deliveryNeighborhoods: [], deliveryZoneSettings: [] } });
    assert.equal(empty.status, 200);
    assert.deepEqual((await record()).deliveryNeighborhoods, []);
  });

  test('bad delivery areas are refused with a clear error and change nothing', async () => {
    await s.api('PUT', `/api/vendor/businesses?businessId=${R}`, { token, body: { deliveryNeighborhoods: ['kadikoy-moda'], deliveryZoneSettings: [] } });
    const branch = await s.login(DEMO_ACCOUNTS.branch);
    const before = snapshot(s.db);
    const cases: [Json, RegExp][] = [
      [{ deliveryNeighborhoods: ['a', 'a'] }, /birden fazla seçilmiş/],
      [{ deliveryNeighborhoods: ['a'], deliveryZoneSettings: [{ neighborhoodId: 'b', deliveryFee: 1 }] }, /seçili olmayan/],
      [{ deliveryNeighborhoods: ['a'], deliveryZoneSettings: [{ neighborhoodId: 'a' }, { neighborhoodId: 'a' }] }, /birden fazla gönderilmiş/],
      [{ deliveryZoneSettings: [{ neighborhoodId: 'a', deliveryFee: 1 }] }, /birlikte/],
      [{ deliveryNeighborhoods: ['Kadıköy Moda'] }, /deliveryNeighborhoods/],
      [{ deliveryNeighborhoods: ['a'], deliveryZoneSettings: [{ neighborhoodId: 'a', deliveryFee: -5 }] }, /deliveryFee/],
      [{ deliveryNeighborhoods: 'a' }, /deliveryNeighborhoods/],
    ];
    for (const [body, error] of cases) {
      const r = await s.api('PUT', `/api/vendor/businesses?businessId=${R}`, { token, body });
      assert.equal(r.status, 400, JSON.stringify(body));
      assert.match(r.body.error, error);
    }
    // A branch manager runs one branch; the delivery area is the business's.
    const r = await s.api('PUT', `/api/vendor/businesses?businessId=${R}`, { token: branch.token, body: { deliveryNeighborhoods: [] } });
    assert.equal(r.status, 403);
    assert.equal(snapshot(s.db), before);
  });
});
