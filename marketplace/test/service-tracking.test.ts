import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { matchCustomer, samePhone } from '../src/resources/service-orders/rules.js';
import { startServer, snapshot, type TestServer } from './helpers.js';

type Job = Record<string, any>;

describe('service tracking', () => {
  let s: TestServer;
  let token: string;
  let salon: string;
  const list = async (q = '') =>
    (await s.api('GET', `/api/vendor/service-orders?businessId=${salon}${q}`, { token })).body.serviceOrders as Job[];

  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    salon = s.ids.salon;
  });
  after(() => s.close());

  test('the demo desk has a job in every status, newest first, each with the history of how it got there', async () => {
    const jobs = await list();
    const statuses = new Set(jobs.map((j) => j.status));
    for (const st of ['pending', 'confirmed', 'in-progress', 'waiting-parts', 'ready', 'completed', 'cancelled'])
      assert.ok(statuses.has(st), st);
    const times = jobs.map((j) => j.createdAt);
    assert.deepEqual(times, [...times].sort().reverse());
    const waiting = jobs.find((j) => j.status === 'waiting-parts')!;
    assert.deepEqual(
      waiting.statusHistory.map((h: Job) => h.status),
      ['pending', 'confirmed', 'in-progress', 'waiting-parts'],
    );
    assert.match(waiting.orderNumber, /^S\d{5}$/);
    assert.match(waiting.estimatedCompletionDate, /^\d{4}-\d{2}-\d{2}$/);
    // The salon shows the page: the add-on and the feature are on.
    const biz = (await s.api('GET', `/api/vendor/businesses?businessId=${salon}`, { token })).body.businesses[0];
    assert.equal(biz.features.serviceTracking, true);
    const sub = (await s.api('GET', `/api/vendor/subscription?businessId=${salon}`, { token })).body;
    assert.ok(JSON.stringify(sub).includes('serviceTracking'));
  });

  test('the status filter narrows the list; an unknown status is refused', async () => {
    const ready = await list('&status=ready');
    assert.ok(ready.length >= 1 && ready.every((j) => j.status === 'ready'));
    const r = await s.api('GET', `/api/vendor/service-orders?businessId=${salon}&status=done`, { token });
    assert.equal(r.status, 400);
    assert.match(r.body.error, /status/);
  });

  test('the list comes in pages: every job once, counts over all that match, a search in Turkish letters', async () => {
    const whole = (await s.api('GET', `/api/vendor/service-orders?businessId=${salon}&limit=500`, { token })).body;
    assert.equal(whole.nextCursor, null);
    const seen: string[] = [];
    let cursor = '';
    for (let pages = 0; pages < 50; pages++) {
      const r = (await s.api('GET', `/api/vendor/service-orders?businessId=${salon}&limit=3${cursor ? `&cursor=${encodeURIComponent(cursor)}` : ''}`, { token })).body;
      assert.ok(r.serviceOrders.length <= 3);
      assert.deepEqual(r.counts, whole.counts, 'the counts are of every job, not of the page');
      seen.push(...r.serviceOrders.map((j: Job) => j._id));
      if (!r.nextCursor) break;
      cursor = r.nextCursor;
    }
    assert.deepEqual(seen, whole.serviceOrders.map((j: Job) => j._id));
    assert.equal(whole.counts.total, seen.length);
    assert.equal(whole.counts.ready, whole.serviceOrders.filter((j: Job) => j.status === 'ready').length);
    // Capital dotted I folds as Turkish does; the counts stay those of the whole list.
    const name: string = whole.serviceOrders[0].customerName;
    const shouted = name.toLocaleUpperCase('tr');
    const found = (await s.api('GET', `/api/vendor/service-orders?businessId=${salon}&q=${encodeURIComponent(shouted)}`, { token })).body;
    assert.ok(found.serviceOrders.length >= 1 && found.serviceOrders.every((j: Job) => j.customerName.toLocaleLowerCase('tr').includes(name.toLocaleLowerCase('tr'))));
    assert.deepEqual(found.counts, whole.counts);
    for (const bad of ['limit=0', 'limit=501', 'limit=x', `q=${'a'.repeat(101)}`]) {
      assert.equal((await s.api('GET', `/api/vendor/service-orders?businessId=${salon}&${bad}`, { token })).status, 400, bad);
    }
  });

  test('a status change from the dialog keeps the note in the history, the internal note and the date; any status may follow any other', async () => {
    const job = (await list('&status=waiting-parts'))[0];
    const r = await s.api('PATCH', '/api/vendor/service-orders', {
      token,
      body: {
        businessId: salon,
        orderId: job._id,
        status: 'pending',
        statusNote: 'Parça gelmedi, yeniden sıraya alındı',
        vendorNote: 'Tedarikçi değişecek',
        estimatedCompletionDate: '2026-03-20',
      },
    });
    assert.equal(r.status, 200);
    const after = (await list()).find((j) => j._id === job._id)!;
    assert.equal(after.status, 'pending');
    assert.equal(after.vendorNote, 'Tedarikçi değişecek');
    assert.equal(after.estimatedCompletionDate, '2026-03-20');
    assert.deepEqual(after.statusHistory.at(-1), {
      status: 'pending',
      note: 'Parça gelmedi, yeniden sıraya alındı',
      updatedAt: s.clock.now().toISOString(),
    });

    // The quick advance sends the status alone: notes and date stay.
    await s.api('PATCH', '/api/vendor/service-orders', { token, body: { businessId: salon, orderId: job._id, status: 'confirmed' } });
    const quick = (await list()).find((j) => j._id === job._id)!;
    assert.equal(quick.vendorNote, 'Tedarikçi değişecek');
    assert.equal(quick.estimatedCompletionDate, '2026-03-20');
    assert.deepEqual(quick.statusHistory.at(-1), { status: 'confirmed', updatedAt: s.clock.now().toISOString() });
  });

  test('bad changes are refused with a clear error and change nothing', async () => {
    const job = (await list())[0];
    const before = snapshot(s.db);
    const cases: [Record<string, unknown>, number, RegExp][] = [
      [{ orderId: job._id, status: 'done' }, 400, /status/],
      [{ orderId: job._id, status: 'ready', estimatedCompletionDate: '2026-02-30' }, 400, /estimatedCompletionDate/],
      [{ orderId: 'none', status: 'ready' }, 404, /bulunamadı/],
      [{ orderId: job._id }, 400, /status/],
    ];
    for (const [body, status, error] of cases) {
      const r = await s.api('PATCH', '/api/vendor/service-orders', { token, body: { businessId: salon, ...body } });
      assert.equal(r.status, status, JSON.stringify(body));
      assert.match(r.body.error, error);
    }
    assert.equal(snapshot(s.db), before);
  });

  test('creating: a guest job gets the next number, the initial status and its first history line', async () => {
    const r = await s.api('POST', `/api/vendor/service-orders?businessId=${salon}`, {
      token,
      body: {
        businessId: salon,
        customerType: 'guest',
        customerSearch: '',
        guestCustomerName: 'Oya Tan',
        guestCustomerPhone: '0532 000 11 22',
        guestCustomerEmail: 'oya@example.com',
        serviceName: 'Fön makinesi tamiri x2, Peruk bakımı',
        servicePrice: 1250,
        note: 'Acil',
        estimatedCompletionDate: '',
        initialStatus: 'confirmed',
      },
    });
    assert.equal(r.status, 201);
    const job = r.body.serviceOrder;
    const numbers = (await list()).map((j) => Number(j.orderNumber.slice(1)));
    assert.equal(Number(job.orderNumber.slice(1)), Math.max(...numbers));
    assert.equal(job.isGuest, true);
    assert.equal(job.status, 'confirmed');
    assert.equal(job.customerEmail, 'oya@example.com');
    assert.equal(job.estimatedCompletionDate, undefined);
    assert.deepEqual(
      job.statusHistory.map((h: Job) => h.status),
      ['confirmed'],
    );
  });

  test('creating for a registered customer finds them by e-mail, phone or name; unknown and blank searches are refused', async () => {
    const customer = s.db.prepare('SELECT name, phone FROM customers WHERE business_id = ? AND phone IS NOT NULL LIMIT 1').get(salon) as {
      name: string;
      phone: string;
    };
    const create = (customerSearch: string) =>
      s.api('POST', `/api/vendor/service-orders?businessId=${salon}`, {
        token,
        body: {
          businessId: salon,
          customerType: 'registered',
          customerSearch,
          serviceName: 'Peruk bakımı',
          servicePrice: 450,
          initialStatus: 'pending',
        },
      });
    const spaced = customer.phone.replace(/(\d{4})(\d{3})(\d{2})(\d{2})/, '$1 $2 $3 $4');
    for (const search of [spaced, customer.name.toLocaleUpperCase('tr')]) {
      const r = await create(search);
      assert.equal(r.status, 201, search);
      assert.equal(r.body.serviceOrder.customerName, customer.name);
      assert.equal(r.body.serviceOrder.isGuest, false);
    }
    // A marketplace account the salon has never served is not the salon's to read or enrol: it is entered as a guest.
    const joined = await s.api('POST', '/api/auth/register', {
      body: { name: 'Yabancı Kişi', email: 'yabanci@example.com', password: 'sekizkarakter', phone: '05321112233' },
    });
    assert.equal(joined.status, 201, JSON.stringify(joined.body));
    const before = snapshot(s.db);
    for (const [search, status] of [
      ['', 400],
      ['nobody@example.com', 404],
      ['0555 999 99 99', 404],
      ['YABANCI@example.com', 404],
      ['0532 111 22 33', 404],
    ] as const) {
      const r = await create(search);
      assert.equal(r.status, status, search);
      assert.equal(typeof r.body.error, 'string');
      assert.doesNotMatch(JSON.stringify(r.body), /Yabancı|0532/, search);
    }
    // A vendor's account is not a customer to be found by e-mail.
    assert.equal((await create(DEMO_ACCOUNTS.vendor2)).status, 404);
    assert.equal(snapshot(s.db), before);
  });

  test('bad new jobs are refused and nothing is written', async () => {
    const base = {
      businessId: salon,
      customerType: 'guest',
      guestCustomerName: 'Oya',
      serviceName: 'X',
      servicePrice: 10,
      initialStatus: 'pending',
    };
    const before = snapshot(s.db);
    const cases: [Record<string, unknown>, RegExp][] = [
      [{ guestCustomerName: '  ' }, /adı/],
      [{ serviceName: ' ' }, /serviceName/],
      [{ servicePrice: -1 }, /servicePrice/],
      [{ servicePrice: '10' }, /servicePrice/],
      [{ initialStatus: 'open' }, /initialStatus/],
      [{ customerType: 'walk-in' }, /customerType/],
      [{ guestCustomerEmail: 'not-an-address' }, /guestCustomerEmail/],
    ];
    for (const [change, error] of cases) {
      const r = await s.api('POST', `/api/vendor/service-orders?businessId=${salon}`, { token, body: { ...base, ...change } });
      assert.equal(r.status, 400, JSON.stringify(change));
      assert.match(r.body.error, error);
    }
    assert.equal(snapshot(s.db), before);
  });

  test('customer matching rules', () => {
    const people = [
      { name: 'Ayşe Kaya', phone: '0532 111 22 33', email: 'ayse@example.com' },
      { name: 'Ali Veli', phone: '+90 (533) 444 55 66', email: null },
      { name: 'Ali Veli', phone: null, email: 'ali2@example.com' },
    ];
    const cases: [string, string | null][] = [
      ['AYSE@example.com', 'Ayşe Kaya'],
      ['05334445566', 'Ali Veli'],
      ['5321112233', 'Ayşe Kaya'],
      ['ayşe kaya', 'Ayşe Kaya'],
      ['Ali Veli', null], // two customers share the name
      ['unknown@example.com', null],
      ['   ', null],
    ];
    for (const [search, name] of cases) assert.equal(matchCustomer(people, search)?.name ?? null, name, search);
    assert.equal(samePhone('123', '123'), false, 'too short to be a phone');
  });
});
