import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { dataSnapshot, startServer, type TestServer } from './helpers.js';

const SLUG = 'bogaz-manzara-otel';

describe('hotel: stays, folios, rooms and settings', () => {
  let s: TestServer;
  let token: string;
  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  const stays = async (q = '') => (await s.api('GET', `/api/businesses/${SLUG}/stays${q}`, { token })).body.stays as { _id: string; roomId: string; status: string }[];
  const newStay = (roomId: string, extra: object = {}) =>
    s.api('POST', `/api/businesses/${SLUG}/stays`, {
      token,
      body: { roomId, guestName: 'Test Misafir', guestPhone: '0555', checkInDate: '2026-03-10', checkOutDate: '2026-03-12', notes: '', ...extra },
    });

  test('the public record carries the board rooms; the demo has stays in every state', async () => {
    const r = await s.api('GET', `/api/businesses/${SLUG}`);
    assert.equal(r.status, 200);
    const rooms = r.body.business.businessTypeConfig.rooms as { id: string; status: string }[];
    assert.deepEqual([...new Set(rooms.map((x) => x.status))].sort(), ['available', 'inactive', 'maintenance']);
    assert.equal((await s.api('GET', '/api/businesses/yok-boyle-otel')).status, 404);
    const all = await stays();
    assert.deepEqual([...new Set(all.map((x) => x.status))].sort(), ['active', 'cancelled', 'checked_out', 'reserved']);
    assert.ok((await stays('?status=active')).every((x) => x.status === 'active'));
  });

  test('check-in, a room charge and check-out leave the folio at zero, counted in whole kuruş', async () => {
    const r = await newStay('r103');
    assert.equal(r.status, 201);
    const id = r.body.stay._id as string;
    assert.equal(r.body.stay.status, 'active');
    for (const unitPrice of [0.1, 0.2, 0.7]) {
      const c = await s.api('POST', `/api/businesses/${SLUG}/stays/${id}/charges`, { token, body: { items: [{ productName: 'Çay', quantity: 1, unitPrice }] } });
      assert.equal(c.status, 201);
      assert.equal(c.body.order.contextType, 'room');
      assert.equal(c.body.order.paymentMethod, 'room_charge');
    }
    let f = (await s.api('GET', `/api/businesses/${SLUG}/stays/${id}/folio`, { token })).body;
    assert.equal(f.folio.total, 1); // 0.1 + 0.2 + 0.7 in floating point is 0.9999999999999999
    assert.equal(f.folio.balance, 1);
    assert.equal(f.folio.orders.length, 3);
    const closed = await s.api('POST', `/api/businesses/${SLUG}/stays/${id}/folio`, { token, body: { paymentMethod: 'cash' } });
    assert.equal(closed.status, 200);
    f = closed.body;
    assert.equal(f.stay.status, 'checked_out');
    assert.deepEqual([f.folio.total, f.folio.paid, f.folio.balance], [1, 1, 0]);
    assert.deepEqual(f.folio.payments.map((p: { method: string; amount: number }) => [p.method, p.amount]), [['cash', 1]]);
    const again = await s.api('POST', `/api/businesses/${SLUG}/stays/${id}/folio`, { token, body: { paymentMethod: 'cash' } });
    assert.equal(again.status, 409);
    const late = await s.api('POST', `/api/businesses/${SLUG}/stays/${id}/charges`, { token, body: { items: [{ productName: 'Su', quantity: 1, unitPrice: 5 }] } });
    assert.equal(late.status, 409);
    // The room is free again.
    assert.equal((await newStay('r103')).status, 201);
  });

  test('racing check-ins of one room leave one guest; occupied and closed rooms are refused', async () => {
    const answers = await Promise.all(Array.from({ length: 8 }, (_, i) => newStay('r202', { guestName: `Yarış ${i}` })));
    assert.deepEqual(answers.map((a) => a.status).sort(), [201, 409, 409, 409, 409, 409, 409, 409]);
    assert.equal(answers.find((a) => a.status === 409)!.body.error, 'Bu odada zaten aktif konaklama var.');
    assert.equal((await stays('?status=active')).filter((x) => x.roomId === 'r202').length, 1);
    assert.equal((await newStay('r201')).status, 409, 'the demo family is in 201');
    const before = dataSnapshot(s.db);
    for (const [body, status] of [
      [{ roomId: 'r104' }, 400], // maintenance
      [{ roomId: 'yok' }, 400],
      [{ guestName: '  ' }, 400],
      [{ checkInDate: '2026-03-12', checkOutDate: '2026-03-12' }, 400],
      [{ checkInDate: '2026-02-30' }, 400],
    ] as const) {
      const r = await newStay((body as { roomId?: string }).roomId ?? 'r102', body);
      assert.equal(r.status, status, JSON.stringify(body));
      assert.equal(typeof r.body.error, 'string');
    }
    assert.equal(dataSnapshot(s.db), before);
  });

  test("another vendor reaches none of the hotel's stays; nothing changes", async () => {
    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    const id = (await stays('?status=active'))[0]._id;
    const before = dataSnapshot(s.db);
    for (const [method, path, body] of [
      ['GET', `/api/businesses/${SLUG}/stays`],
      ['POST', `/api/businesses/${SLUG}/stays`, { roomId: 'r102', guestName: 'X', checkInDate: '2026-03-10', checkOutDate: '2026-03-11' }],
      ['GET', `/api/businesses/${SLUG}/stays/${id}/folio`],
      ['POST', `/api/businesses/${SLUG}/stays/${id}/folio`, { paymentMethod: 'cash' }],
      ['POST', `/api/businesses/${SLUG}/stays/${id}/charges`, { items: [{ productName: 'X', quantity: 1, unitPrice: 1 }] }],
    ] as [string, string, object?][]) {
      assert.equal((await s.api(method, path, { token: other, body })).status, 403, `${method} ${path}`);
      assert.equal((await s.api(method, path, { body })).status, 401, `${method} ${path} signed out`);
    }
    assert.equal(dataSnapshot(s.db), before);
  });

  test('the room list is replaced whole: new rooms get ids, unknown members survive, bad rooms are refused', async () => {
    const q = `?businessId=${s.ids.hotel}`;
    const rooms = (await s.api('GET', `/api/vendor/resources${q}`, { token })).body.resources as Record<string, unknown>[];
    assert.ok(rooms.length >= 8);
    const next = [...rooms, { id: '', name: '  Çatı Katı ', type: 'suite', capacity: 2, pricePerUnit: 4000, status: 'available', vendorTag: { x: 1 } }];
    const put = await s.api('PUT', `/api/vendor/resources${q}`, { token, body: { resources: next } });
    assert.equal(put.status, 200);
    const added = put.body.resources.at(-1);
    assert.equal(added.name, 'Çatı Katı');
    assert.match(added.id, /^[0-9a-f]{24}$/);
    assert.deepEqual(added.vendorTag, { x: 1 });
    const board = (await s.api('GET', `/api/businesses/${SLUG}`)).body.business.businessTypeConfig.rooms;
    assert.equal(board.at(-1).name, 'Çatı Katı');
    const before = dataSnapshot(s.db);
    for (const bad of [
      [{ name: '' }],
      [{ name: 'A', capacity: 0 }],
      [{ name: 'A', pricePerUnit: -5 }],
      [{ name: 'A', status: 'gone' }],
      [{ name: 'A', images: Array(11).fill('x') }],
      [{ id: 'r1', name: 'A' }, { id: 'r1', name: 'B' }],
    ]) {
      const r = await s.api('PUT', `/api/vendor/resources${q}`, { token, body: { resources: bad } });
      assert.equal(r.status, 400, JSON.stringify(bad));
    }
    assert.equal(dataSnapshot(s.db), before);
  });

  test('hotel settings: defaults, saving, and one deposit at most', async () => {
    const q = `/api/vendor/hotel-reservation-settings?businessId=${s.ids.hotel}`;
    const got = (await s.api('GET', q, { token })).body;
    assert.equal(got.checkInTime, '14:00');
    const body = { reservationDepositAmount: 250.5, reservationDepositPercent: 0, checkInTime: '15:00', checkOutTime: '10:30', facilities: ['spa', 'free_wifi'] };
    assert.equal((await s.api('PATCH', q, { token, body })).status, 200);
    assert.deepEqual((await s.api('GET', q, { token })).body, body);
    for (const bad of [
      { ...body, reservationDepositPercent: 20 },
      { ...body, checkInTime: '25:00' },
      { ...body, facilities: ['casino'] },
      { ...body, reservationDepositPercent: 101, reservationDepositAmount: 0 },
    ]) assert.equal((await s.api('PATCH', q, { token, body: bad })).status, 400, JSON.stringify(bad));
    assert.deepEqual((await s.api('GET', q, { token })).body, body);
  });
});
