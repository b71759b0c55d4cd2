import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { DEMO_PACKAGE_ID } from '../src/seed/packages.js';
import { applyAction, type BookingAction } from '../src/resources/service-packages/rules.js';
import { collect, connected, dataSnapshot, once, startServer, type TestServer } from './helpers.js';

describe('booking answers', () => {
  test('what each action makes of a booking', () => {
    const cases: [string, string, string | null, BookingAction, string | [string, string | null]][] = [
      ['pending', 'onsite', null, 'confirm', ['confirmed', null]],
      ['pending', 'remote', null, 'confirm', ['confirmed', 'awaiting_payment']],
      ['pending', 'hybrid', null, 'confirm', ['confirmed', 'awaiting_payment']],
      ['pending', 'remote', null, 'reject', ['rejected', null]],
      ['confirmed', 'onsite', null, 'confirm', 'refused'],
      ['rejected', 'onsite', null, 'reject', 'refused'],
      ['confirmed', 'remote', 'in_progress', 'deliver', ['confirmed', 'delivered']],
      ['confirmed', 'hybrid', 'revision_requested', 'deliver', ['confirmed', 'delivered']],
      ['confirmed', 'remote', 'awaiting_payment', 'deliver', 'refused'], // not paid yet
      ['confirmed', 'remote', 'delivered', 'deliver', 'refused'],
      ['confirmed', 'onsite', null, 'deliver', 'refused'],
      ['pending', 'remote', 'in_progress', 'deliver', 'refused'],
      ['confirmed', 'onsite', null, 'complete', ['completed', null]],
      ['confirmed', 'remote', 'delivered', 'complete', 'refused'], // remote work ends with the delivery
      ['pending', 'onsite', null, 'complete', 'refused'],
      ['cancelled', 'onsite', null, 'complete', 'refused'],
    ];
    for (const [status, fulfillmentMode, deliveryStatus, action, want] of cases) {
      const got = applyAction({ status, fulfillmentMode, deliveryStatus }, action);
      const label = `${status}/${fulfillmentMode}/${deliveryStatus} ${action}`;
      if (want === 'refused') assert.ok('refused' in got, label);
      else assert.deepEqual(got, { status: want[0], deliveryStatus: want[1] }, label);
    }
  });
});

describe('service packages and bookings over HTTP', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  const salon = () => s.ids.salon;
  const pk = (method: string, path: string, body?: Record<string, unknown>, token = vendor) =>
    s.api(method, `/api/vendor/business-service-packages${path}?businessId=${salon()}`, { token, body: body && { businessId: salon(), ...body } });
  const bookings = async (status = '') =>
    (await s.api('GET', `/api/vendor/business-service-bookings?businessId=${salon()}${status && `&status=${status}`}`, { token: vendor })).body
      .bookings as Record<string, any>[];
  const act = (id: string, body: Record<string, unknown>, token = vendor) => s.api('PATCH', `/api/business-service-bookings/${id}`, { token, body });
  const form = { category: 'grafik', categoryName: 'Grafik Tasarım', title: ' Logo Tasarımı ', fixedPrice: 1500, fulfillmentMode: 'remote' };

  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  test('the demo: two packages (one with its reviews) and pending and answered requests', async () => {
    const list = (await pk('GET', '')).body.packages as Record<string, any>[];
    assert.deepEqual(list.map((p) => [p.title, p.fulfillmentMode]).sort(), [
      ['5 Seans Cilt Bakımı', 'onsite'],
      ['Gelin Paketi', 'hybrid'],
    ]);
    assert.equal(list.find((p) => p._id === DEMO_PACKAGE_ID)!.reviewCount, 1);
    assert.equal((await bookings('pending')).length, 2);
    const all = await bookings();
    assert.deepEqual([...new Set(all.map((b) => b.status))].sort(), ['completed', 'confirmed', 'pending', 'rejected']);
    assert.ok(all.every((b) => b.packageSnapshot.title && b.customerName));
    const categories = (await s.api('GET', '/api/job-categories')).body.categories as { id: string }[];
    assert.ok(categories.some((c) => c.id === 'grafik'), 'a new form falls back on it');
  });

  test('create, edit, withdraw, publish and delete; what the form leaves out is cleared', async () => {
    const r = await pk('POST', '', {
      ...form,
      description: 'Üç taslak',
      deliveryDays: 5,
      revisionCount: 2,
      remoteInputHints: { briefPlaceholder: 'Markanızı anlatın', referenceLabel: '' },
      staffAssignable: false,
      assignedStaffIds: ['ignored-when-not-assignable'],
    });
    assert.equal(r.status, 201, JSON.stringify(r.body));
    const p = r.body.package;
    assert.deepEqual(
      [p.title, p.fixedPrice, p.isActive, p.deliveryDays, p.revisionCount, p.remoteInputHints.briefPlaceholder, p.assignedStaffIds],
      ['Logo Tasarımı', 1500, true, 5, 2, 'Markanızı anlatın', []],
    );
    const edited = await pk('PATCH', `/${p._id}`, { ...form, fulfillmentMode: 'onsite', fixedPrice: 1 });
    assert.equal(edited.status, 200, JSON.stringify(edited.body));
    assert.deepEqual(
      [edited.body.package.fulfillmentMode, edited.body.package.fixedPrice, edited.body.package.description, edited.body.package.remoteInputHints],
      ['onsite', 1, undefined, undefined],
    );
    assert.equal((await pk('PATCH', `/${p._id}`, { isActive: false })).body.package.isActive, false);
    assert.equal((await pk('PATCH', `/${p._id}`, { isActive: true })).body.package.isActive, true);
    assert.equal((await pk('DELETE', `/${p._id}`)).status, 200);
    assert.equal((await pk('DELETE', `/${p._id}`)).status, 404);
  });

  test('refused package saves: a clear error and nothing written', async () => {
    const staffOfRestaurant = (s.db.prepare('SELECT id FROM staff WHERE business_id = ? LIMIT 1').get(s.ids.restaurant) as { id: string } | undefined)?.id;
    const cases: [Record<string, unknown>, number, RegExp][] = [
      [{ ...form, title: '   ' }, 400, /Başlık zorunludur/],
      [{ ...form, fixedPrice: 0.5 }, 400, /min\. 1/],
      [{ ...form, fixedPrice: '100' }, 400, /fixedPrice/],
      [{ ...form, fulfillmentMode: 'teleport' }, 400, /fulfillmentMode/],
      [{ ...form, category: 'yok-boyle' }, 400, /kategori/],
      [{ ...form, branchId: s.ids.restaurantBranch1 }, 400, /Şube/],
      [{ ...form, staffAssignable: true, assignedStaffIds: [staffOfRestaurant ?? 'x'] }, 400, /Çalışan/],
      [{ ...form, deliveryDays: -1 }, 400, /deliveryDays/],
    ];
    const before = dataSnapshot(s.db);
    for (const [body, status, text] of cases) {
      const r = await pk('POST', '', body);
      assert.equal(r.status, status, JSON.stringify(body));
      assert.match(r.body.error, text);
    }
    assert.equal((await pk('PATCH', '/yok', { isActive: false })).status, 404);
    assert.equal((await pk('PATCH', `/${DEMO_PACKAGE_ID}`, { isActive: 'no' })).status, 400);
    assert.equal(dataSnapshot(s.db), before);
  });

  test('a customer books a published package: it is announced live and keeps its copy of the package', async () => {
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token: vendor })).body.token);
    await connected(sock);
    const heard = once<{ booking: Record<string, any> }>(sock, 'new-business-service-booking');
    const r = await s.api('POST', '/api/business-service-bookings', {
      token: customer,
      body: { packageId: DEMO_PACKAGE_ID, brief: ' Hafta sonu uygunum ', city: 'İstanbul', district: 'Moda' },
    });
    assert.equal(r.status, 201, JSON.stringify(r.body));
    const b = r.body.booking;
    assert.deepEqual([b.status, b.customerName, b.packageSnapshot.title, b.brief], ['pending', 'Ayşe Müşteri', '5 Seans Cilt Bakımı', 'Hafta sonu uygunum']);
    assert.equal((await heard).booking._id, b._id);
    // A withdrawn package takes no bookings; an edit later leaves the booking's copy alone.
    await pk('PATCH', `/${DEMO_PACKAGE_ID}`, { isActive: false });
    const refused = await s.api('POST', '/api/business-service-bookings', { token: customer, body: { packageId: DEMO_PACKAGE_ID } });
    assert.equal(refused.status, 404);
    await pk('PATCH', `/${DEMO_PACKAGE_ID}`, { isActive: true });
    assert.equal((await bookings()).find((x) => x._id === b._id)!.packageSnapshot.fixedPrice, 3000);

    assert.equal((await act(b._id, { action: 'confirm' })).body.booking.status, 'confirmed');
    assert.equal((await act(b._id, { action: 'confirm' })).status, 409, 'answered once only');
    const done = await act(b._id, { action: 'complete' });
    assert.equal(done.body.booking.status, 'completed');
    assert.ok(done.body.booking.completedAt);
  });

  test('remote work: delivered with web links only; rejection keeps its reason', async () => {
    const all = await bookings();
    const working = all.find((b) => b.deliveryStatus === 'in_progress')!;
    const bad = await act(working._id, { action: 'deliver', deliverableUrls: ['javascript:alert(1)'] });
    assert.equal(bad.status, 400);
    assert.match(bad.body.error, /http/);
    const ok = await act(working._id, { action: 'deliver', deliverableUrls: ['https://a.example/1', 'http://b.example/2', 'drive.example/3'], deliveryNote: 'İlk teslim' });
    assert.equal(ok.body.booking.deliverableUrls[2], 'https://drive.example/3', 'a link pasted without a scheme is a web address');
    assert.equal(ok.status, 200, JSON.stringify(ok.body));
    assert.deepEqual([ok.body.booking.deliveryStatus, ok.body.booking.deliverableUrls.length, ok.body.booking.deliveryNote], ['delivered', 3, 'İlk teslim']);
    const pending = all.find((b) => b.status === 'pending')!;
    const rejected = await act(pending._id, { action: 'reject', rejectReason: 'Takvim dolu' });
    assert.deepEqual([rejected.body.booking.status, rejected.body.booking.rejectReason], ['rejected', 'Takvim dolu']);
    assert.equal((await act(pending._id, { action: 'explode' })).status, 400);
  });

  test("nobody else answers the salon's bookings; they are not even told the booking exists", async () => {
    const target = (await bookings()).find((b) => b.status === 'confirmed' && b.fulfillmentMode === 'onsite')!;
    const before = dataSnapshot(s.db);
    for (const email of [DEMO_ACCOUNTS.vendor2, DEMO_ACCOUNTS.branch, DEMO_ACCOUNTS.customer]) {
      const { token } = await s.login(email);
      const r = await act(target._id, { action: 'complete' }, token);
      assert.equal(r.status, 404, email);
      assert.equal(typeof r.body.error, 'string');
    }
    assert.equal((await act(target._id, { action: 'complete' }, '')).status, 401);
    assert.equal(dataSnapshot(s.db), before);
  });

  test("a booking at another business is not announced to this vendor's rooms", async () => {
    const other = s.socket((await s.api('GET', '/api/socket-token', { token: (await s.login(DEMO_ACCOUNTS.vendor2)).token })).body.token);
    await connected(other);
    const got = collect(other, 'new-business-service-booking');
    await s.api('POST', '/api/business-service-bookings', { token: customer, body: { packageId: DEMO_PACKAGE_ID } });
    assert.deepEqual(await got, []);
  });

  test("a branch's booking reaches that branch's manager only; the manager lists and answers only their branch's", async () => {
    const r = s.ids.restaurant;
    const make = async (branchId?: string) =>
      (
        await s.api('POST', `/api/vendor/business-service-packages?businessId=${r}`, {
          token: vendor,
          body: { businessId: r, ...form, fulfillmentMode: 'onsite', category: 'organizasyon', title: `Doğum günü ${branchId}`, branchId },
        })
      ).body.package._id as string;
    const own = await make(s.ids.restaurantBranch1);
    const other = await make(s.ids.restaurantBranch2);
    const everywhere = await make();
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    // Offered at every branch: listed to the manager, but not theirs to change.
    const packages = (await s.api('GET', `/api/vendor/business-service-packages?businessId=${r}`, { token: manager })).body.packages as {
      _id: string;
      canManage: boolean;
    }[];
    assert.deepEqual(
      [own, other, everywhere].map((id) => packages.find((p) => p._id === id)?.canManage),
      [true, undefined, false],
    );
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token: manager })).body.token);
    await connected(sock);
    const heard = collect(sock, 'new-business-service-booking', 500);
    const bookOf = async (packageId: string) =>
      (await s.api('POST', '/api/business-service-bookings', { token: customer, body: { packageId } })).body.booking._id as string;
    const mine = await bookOf(own);
    const theirs = await bookOf(other);
    const wide = await bookOf(everywhere);
    assert.ok(wide);
    assert.deepEqual((await heard).map((p) => (p as { booking: { _id: string } }).booking._id), [mine]);
    const listed = (await s.api('GET', `/api/vendor/business-service-bookings?businessId=${r}`, { token: manager })).body.bookings as { _id: string }[];
    assert.deepEqual(listed.map((b) => b._id), [mine]);
    assert.equal((await act(theirs, { action: 'confirm' }, manager)).status, 404);
    assert.equal((await act(mine, { action: 'confirm' }, manager)).status, 200);
    // A manager's packages are their branch's: another branch is refused, none named means their own.
    const refused = await s.api('POST', `/api/vendor/business-service-packages?businessId=${r}`, {
      token: manager,
      body: { businessId: r, ...form, branchId: s.ids.restaurantBranch2 },
    });
    assert.equal(refused.status, 400);
    const placed = await s.api('POST', `/api/vendor/business-service-packages?businessId=${r}`, { token: manager, body: { businessId: r, ...form } });
    assert.equal(placed.body.package.branchId, s.ids.restaurantBranch1);
  });

  test('provider status for remote packages', async () => {
    const r = await s.api('GET', `/api/vendor/iyzico-submerchant?businessId=${salon()}`, { token: vendor });
    assert.equal(r.status, 200);
    assert.equal(typeof r.body.status, 'string');
  });
});
