import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { connected, dataSnapshot, once, startServer, type TestServer } from './helpers.js';

describe('ride dispatch', () => {
  let s: TestServer;
  let token: string;
  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  const waiting = async (t = token) => (await s.api('GET', '/api/vendor/rides/requests?status=searching', { token: t })).body.requests as { _id: string; customerName: string; status: string; pickup: object }[];
  const drivers = async () => (await s.api('GET', `/api/vendor/rides/drivers?businessId=${s.ids.taxi}`, { token })).body;
  const listen = async (t: string) => {
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token: t })).body.token);
    await connected(sock);
    return sock;
  };
  const assign = (id: string, body: object) => s.api('POST', `/api/vendor/rides/${id}/assign`, { token, body: { businessId: s.ids.taxi, ...body } });

  test("the station sees its waiting requests (not run-out ones), its drivers and vehicles; others see none", async () => {
    const list = await waiting();
    assert.deepEqual(list.map((r) => r.customerName), ['Burak Şen', 'Ayşe Müşteri', 'Zehra Koç']);
    assert.ok(list.every((r) => r.status === 'searching'));
    assert.deepEqual((await s.api('GET', '/api/vendor/rides/requests?status=expired', { token })).body.requests.map((r: { customerName: string }) => r.customerName), ['Oğuz Tan']);
    assert.deepEqual((await s.api('GET', '/api/vendor/rides/requests?status=completed', { token })).body.requests.length, 2);
    const d = await drivers();
    assert.equal(d.profiles.length, 4);
    assert.equal(d.vehicles.filter((v: { assignedDriverId?: string }) => v.assignedDriverId === 'drv-hasan').length, 2);
    assert.deepEqual(await waiting((await s.login(DEMO_ACCOUNTS.vendor2)).token), []);
    assert.equal((await s.api('GET', '/api/vendor/rides/requests?status=nope', { token })).status, 400);
  });

  test('racing assignments of one request leave one driver; a taken request and a busy driver are refused', async () => {
    const { profiles, vehicles } = await drivers();
    // Murat and Selim are on rides already; the two others race for one request.
    const free = profiles.filter((p: { displayName?: string }) => ['Hasan Usta', 'Gece Şoförü Emre'].includes(p.displayName ?? ''));
    const target = (await waiting()).find((r) => r.customerName === 'Ayşe Müşteri')!._id;
    const customer = await listen((await s.login(DEMO_ACCOUNTS.customer)).token);
    const heard = once<{ request: { status: string } }>(customer, 'ride-update');
    const answers = await Promise.all(
      [...free, ...free].map((p: { _id: string }) => assign(target, { profileId: p._id, vehicleId: vehicles[4]._id })),
    );
    assert.deepEqual(answers.map((a) => a.status).sort(), [200, 409, 409, 409]);
    assert.ok(answers.filter((a) => a.status === 409).every((a) => a.body.error === 'Bu çağrı artık atanamaz'));
    assert.ok(!(await waiting()).some((r) => r._id === target));
    const winner = answers.find((a) => a.status === 200)!.body.request;
    assert.equal(winner.status, 'accepted');
    assert.equal((await heard).request.status, 'accepted'); // the customer hears it
    // The winner now carries a ride: another request cannot be given to them.
    const next = (await waiting())[0]._id;
    const busy = await assign(next, { profileId: winner.driverProfileId });
    assert.deepEqual([busy.status, busy.body.error], [409, 'Sürücü başka bir yolculukta']);
    // Nor can the car they drive, with another driver at the wheel.
    const other = free.find((p: { _id: string }) => p._id !== winner.driverProfileId);
    const before = dataSnapshot(s.db);
    const car = await assign(next, { profileId: other._id, vehicleId: vehicles[4]._id });
    assert.deepEqual([car.status, car.body.error], [409, 'Araç başka bir yolculukta']);
    assert.equal(dataSnapshot(s.db), before);
  });

  test('a foreign driver or vehicle, an unknown request and a bad body change nothing', async () => {
    const { profiles, vehicles } = await drivers();
    const busyIds = (s.db.prepare("SELECT driver_id FROM ride_requests WHERE status IN ('accepted', 'in_progress')").all() as { driver_id: string }[]).map((r) => r.driver_id);
    const idle = profiles.find((p: { _id: string }) => !busyIds.includes(p._id));
    const target = (await waiting()).at(-1)!._id;
    const before = dataSnapshot(s.db);
    for (const [id, body, status] of [
      [target, { profileId: 'someone-else' }, 400],
      [target, { profileId: idle._id, vehicleId: 'not-ours' }, 400],
      ['no-such-ride', { profileId: idle._id }, 404],
      [target, {}, 400],
    ] as [string, object, number][]) {
      const r = await assign(id, body);
      assert.equal(r.status, status, JSON.stringify(body));
      assert.equal(typeof r.body.error, 'string');
    }
    // Another station's vendor cannot assign (the guard refuses the business).
    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    assert.equal((await s.api('POST', `/api/vendor/rides/${target}/assign`, { token: other, body: { businessId: s.ids.taxi, profileId: idle._id } })).status, 403);
    // The hotel is not a taxi station.
    assert.equal((await s.api('POST', `/api/vendor/rides/${target}/assign`, { token, body: { businessId: s.ids.hotel, profileId: idle._id } })).status, 400);
    assert.equal(dataSnapshot(s.db), before);
    const onRide = (s.db.prepare("SELECT vehicle_id FROM ride_requests WHERE status IN ('accepted', 'driver_arriving', 'in_progress')").all() as { vehicle_id: string | null }[]).map((r) => r.vehicle_id);
    const car = vehicles.find((v: { _id: string }) => !onRide.includes(v._id));
    const ok = await assign(target, { profileId: idle._id, vehicleId: car._id });
    assert.equal(ok.status, 200);
    assert.equal(ok.body.request.vehicleId, car._id);
  });

  test('a customer asks for a taxi; the station hears it live and lists it', async () => {
    const station = await listen(token);
    const heard = once<{ businessId: string; request: { _id: string } }>(station, 'ride-request');
    const customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
    const made = await s.api('POST', '/api/rides/requests', {
      token: customer,
      body: { stationId: s.ids.taxi, pickup: { city: 'İstanbul', district: 'Kadıköy' }, dropoff: {}, fareSnapshot: { distanceKm: 3, durationMinutes: 10, estimatedFareMin: 100, estimatedFareMax: 130 } },
    });
    assert.equal(made.status, 201);
    assert.equal((await heard).request._id, made.body.request._id);
    assert.equal((await heard).businessId, s.ids.taxi);
    assert.ok((await waiting()).some((r) => r._id === made.body.request._id));
    const bad = await s.api('POST', '/api/rides/requests', { token: customer, body: { stationId: s.ids.hotel, pickup: {}, dropoff: {}, fareSnapshot: { distanceKm: 1, durationMinutes: 1, estimatedFareMin: 1, estimatedFareMax: 2 } } });
    assert.equal(bad.status, 404);
  });
});
