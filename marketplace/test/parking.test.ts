import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { slotStatusAt } from '../src/resources/parking/rules.js';
import { dataSnapshot, startServer, type TestServer } from './helpers.js';

describe('parking', () => {
  let s: TestServer;
  let token: string;
  let q: string;
  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    q = `?businessId=${s.ids.carPark}`;
  });
  after(() => s.close());

  const load = async (date?: string) => (await s.api('GET', `/api/vendor/parking${q}${date ? `&date=${date}` : ''}`, { token })).body;
  const reserve = (over: object = {}) =>
    s.api('POST', `/api/vendor/parking${q}`, {
      token,
      body: { businessId: s.ids.carPark, type: 'reservation', slotId: 'slot_demo_4', slotName: 'A-5', customerName: 'Deniz', customerPhone: '0555', plateNumber: '34 xy 1', date: '2026-03-20', startTime: '09:00', endTime: '18:00', ...over },
    });

  test('a space is occupied, reserved, blocked or available as the day stands now', () => {
    const now = 10 * 60 + 30;
    const res = [
      { slotId: 'a', span: { start: 600, end: 700 } },
      { slotId: 'b', span: { start: 800, end: 900 } },
      { slotId: 'c', span: { start: 400, end: 500 } },
    ];
    const blocks = [
      { allSlots: false, slotId: 'd', span: null },
      { allSlots: true, slotId: null, span: { start: 0, end: 60 } },
    ];
    const cases: [string, string, string][] = [
      ['a', 'available', 'occupied'],
      ['b', 'available', 'reserved'],
      ['c', 'available', 'available'], // its reservation is over
      ['d', 'available', 'blocked'], // blocked for the whole day
      ['e', 'blocked', 'blocked'], // taken out of use
    ];
    for (const [id, own, expected] of cases) assert.equal(slotStatusAt({ id, status: own }, res, blocks, now), expected, id);
  });

  test('the demo car park shows every state, a week of reservations and blocked times', async () => {
    const all = await load();
    assert.equal(all.parkingHourlyRate, 40);
    assert.deepEqual([...new Set(all.parkingSlots.map((x: { status: string }) => x.status))].sort(), ['available', 'blocked', 'occupied', 'reserved']);
    assert.ok(new Set(all.reservations.map((r: { date: string }) => r.date)).size >= 6);
    assert.ok(all.reservations.some((r: { status: string }) => r.status === 'completed'));
    assert.ok(all.blockedTimes.some((b: { startTime: string | null; allSlots: boolean }) => b.startTime === null && b.allSlots));
    const day = all.reservations[0].date;
    assert.ok((await load(day)).reservations.every((r: { date: string }) => r.date === day));
  });

  test('a reservation, then an overlapping one refused; back-to-back is fine; racing requests leave one', async () => {
    const first = await reserve();
    assert.equal(first.status, 201);
    assert.equal(first.body.reservation.plateNumber, '34 XY 1');
    for (const [startTime, endTime, status] of [
      ['17:30', '19:00', 409],
      ['08:00', '09:30', 409],
      ['10:00', '11:00', 409],
      ['18:00', '19:00', 201],
      ['07:00', '09:00', 201],
    ] as const) {
      const r = await reserve({ startTime, endTime });
      assert.equal(r.status, status, `${startTime}-${endTime}`);
      if (status === 409) assert.equal(r.body.error, 'Bu park alanı seçilen saatlerde dolu');
    }
    const race = await Promise.all(Array.from({ length: 10 }, (_, i) => reserve({ date: '2026-03-21', customerName: `Yarış ${i}` })));
    assert.deepEqual(race.map((r) => r.status).sort(), [201, ...Array(9).fill(409)]);
    assert.equal((await load('2026-03-21')).reservations.filter((r: { slotId: string }) => r.slotId === 'slot_demo_4').length, 1);
  });

  test('blocked times refuse reservations; bad entries change nothing; removal works once', async () => {
    const blocked = await s.api('POST', '/api/vendor/parking', {
      token,
      body: { businessId: s.ids.carPark, type: 'block', date: '2026-03-22', startTime: null, endTime: null, reason: 'Bakım', allSlots: true, slotId: null },
    });
    assert.equal(blocked.status, 201);
    const refused = await reserve({ date: '2026-03-22' });
    assert.deepEqual([refused.status, refused.body.error], [409, 'Bu park alanı seçilen saatlerde bloke']);
    const before = dataSnapshot(s.db);
    for (const body of [
      { type: 'reservation', customerPhone: '' },
      { type: 'reservation', startTime: '10:00', endTime: '09:00' },
      { type: 'reservation', slotId: 'yok' },
      { type: 'reservation', date: '2026-13-01' },
      { type: 'block', reason: '  ', allSlots: true, date: '2026-03-23' },
      { type: 'block', reason: 'X', allSlots: false, slotId: null, date: '2026-03-23' },
      { type: 'block', reason: 'X', allSlots: true, date: '2026-03-23', startTime: '10:00', endTime: '' },
      { type: 'other' },
    ]) {
      const r = await reserve(body);
      assert.equal(r.status, 400, JSON.stringify(body));
    }
    assert.equal(dataSnapshot(s.db), before);
    const id = blocked.body.blockedTime._id;
    const del = (type: string) => s.api('DELETE', `/api/vendor/parking${q}&id=${id}&type=${type}`, { token });
    assert.equal((await del('reservation')).status, 404);
    assert.equal((await del('block')).status, 200);
    assert.equal((await del('block')).status, 404);
    assert.equal((await reserve({ date: '2026-03-22' })).status, 201);
  });

  test('a block as the page sends it with no times chosen is the whole day; one over active reservations says so and blocks nothing', async () => {
    const block = (body: Record<string, unknown>) =>
      s.api('POST', '/api/vendor/parking', { token, body: { businessId: s.ids.carPark, type: 'block', reason: 'Bakım', allSlots: true, slotId: null, ...body } });
    const whole = await block({ date: '2026-03-24', startTime: '', endTime: '' });
    assert.equal(whole.status, 201, JSON.stringify(whole.body));
    assert.deepEqual([whole.body.blockedTime.startTime ?? null, whole.body.blockedTime.endTime ?? null], [null, null]);
    // A reservation stands on the 25th; blocking over it (all spaces, or its own at a covering hour) is refused.
    assert.equal((await reserve({ date: '2026-03-25' })).status, 201);
    const before = dataSnapshot(s.db);
    for (const body of [
      { date: '2026-03-25', startTime: '', endTime: '' },
      { date: '2026-03-25', startTime: '08:00', endTime: '09:30' },
    ]) {
      const r = await block(body);
      assert.deepEqual([r.status, r.body.error], [409, 'Bu zamanda 1 aktif rezervasyon var; engellemeden önce onları iptal edin'], JSON.stringify(body));
    }
    assert.equal(dataSnapshot(s.db), before);
    assert.equal((await block({ date: '2026-03-25', startTime: '20:00', endTime: '22:00' })).status, 201, 'after it is free');
  });

  test('set-up replaces the spaces and the rate', async () => {
    const body = { businessId: s.ids.carPark, parkingHourlyRate: 25.5, parkingSlots: [{ id: 'slot_1_0', name: 'P1', type: 'electric', status: 'available' }] };
    const r = await s.api('PATCH', `/api/vendor/parking${q}`, { token, body });
    assert.equal(r.status, 200);
    assert.deepEqual(r.body.parkingSlots.map((x: { name: string; type: string }) => [x.name, x.type]), [['P1', 'electric']]);
    assert.equal((await load()).parkingHourlyRate, 25.5);
    const dup = { ...body, parkingSlots: [body.parkingSlots[0], body.parkingSlots[0]] };
    assert.equal((await s.api('PATCH', `/api/vendor/parking${q}`, { token, body: dup })).status, 400);
  });
});
