import { test, describe, before, after } from 'node:test';
import { spawn } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { blocks, canMove, dayNameOf, pickStaff, spanOf, withinHours, type DayHours } from '../src/resources/appointments/rules.js';
import { SLOT_TAKEN } from '../src/resources/appointments/handlers.js';
import { insertStaff } from '../src/resources/staff/queries.js';
import { insertAppointment } from '../src/resources/appointments/queries.js';
import { openDatabase } from '../src/core/db.js';
import { collect, connected, dataSnapshot, once, startServer, type TestServer } from './helpers.js';

// The test clock stands at Tuesday 2026-03-10, 10:30 local; the salon opens 08:30–20:00 on weekdays, 10:00–18:00 on Sundays.
const TOMORROW = '2026-03-11';

describe('slot rules', () => {
  test('status moves', () => {
    const cases: [string, string, boolean][] = [
      ['pending', 'confirmed', true],
      ['pending', 'cancelled', true],
      ['pending', 'completed', false],
      ['confirmed', 'completed', true],
      ['confirmed', 'cancelled', true],
      ['confirmed', 'no_show', true],
      ['confirmed', 'pending', false],
      ['completed', 'cancelled', false],
      ['cancelled', 'confirmed', false],
      ['no_show', 'confirmed', false],
    ];
    for (const [from, to, ok] of cases) assert.equal(canMove(from, to), ok, `${from} → ${to}`);
  });

  test('working hours: the whole booking inside one open range of its day', () => {
    const hours: DayHours[] = [
      {
        day: 'Salı',
        closed: false,
        timeRanges: [
          { open: '09:00', close: '12:00' },
          { open: '13:00', close: '18:00' },
        ],
      },
      { day: 'Çarşamba', open: '10:00', close: '16:00' },
      { day: 'Perşembe', closed: true, timeRanges: [{ open: '09:00', close: '18:00' }] },
      { day: 'Cuma', timeRanges: [{ open: '09:00' }] },
    ];
    const cases: [string, string, number, boolean][] = [
      ['2026-03-10', '09:00', 60, true], // Tuesday, first range
      ['2026-03-10', '11:30', 30, true], // ends exactly at closing
      ['2026-03-10', '11:30', 45, false], // runs into the lunch gap
      ['2026-03-10', '12:30', 30, false], // inside the gap
      ['2026-03-10', '08:45', 30, false], // starts before opening
      ['2026-03-11', '10:00', 30, true], // a bare open/close pair is one range
      ['2026-03-12', '10:00', 30, false], // closed wins over its ranges
      ['2026-03-13', '10:00', 30, false], // a range with one end is no range
      ['2026-03-14', '10:00', 30, false], // Saturday is not listed: closed
    ];
    for (const [date, time, duration, ok] of cases)
      assert.equal(withinHours(hours, date, spanOf(time, duration)), ok, `${date} ${time}+${duration}`);
    assert.deepEqual(['2026-03-09', '2026-03-15', '2024-02-29'].map(dayNameOf), ['Pazartesi', 'Pazar', 'Perşembe']);
  });

  test('working hours at the end of the day and overnight; a block that ends at midnight', () => {
    const hours: DayHours[] = [
      { day: 'Pazartesi', timeRanges: [{ open: '00:00', close: '23:59' }] }, // the "7/24" preset
      { day: 'Salı', timeRanges: [{ open: '12:00', close: '00:00' }] }, // closes at midnight
      { day: 'Çarşamba', timeRanges: [{ open: '18:00', close: '02:00' }] }, // overnight into Thursday
      { day: 'Perşembe', closed: true },
      { day: 'Cuma', timeRanges: [{ open: '20:00', close: '03:00' }] }, // overnight into a Saturday that is not listed
    ];
    const cases: [string, string, number, boolean][] = [
      ['2026-03-09', '23:30', 30, true], // "7/24": a booking may end at midnight
      ['2026-03-09', '00:00', 30, true],
      ['2026-03-10', '23:30', 30, true], // closing "00:00" is midnight, not the start of the day
      ['2026-03-10', '11:30', 30, false],
      ['2026-03-11', '23:00', 60, true], // the evening of an overnight range
      ['2026-03-11', '17:30', 60, false],
      ['2026-03-12', '01:00', 60, true], // its small hours, on the next (closed) day
      ['2026-03-12', '01:30', 60, false], // past its closing
      ['2026-03-12', '20:00', 30, false], // the closed day itself
      ['2026-03-14', '02:00', 60, true], // Friday's night carries into Saturday
      ['2026-03-14', '10:00', 30, false],
    ];
    for (const [date, time, duration, ok] of cases)
      assert.equal(withinHours(hours, date, spanOf(time, duration)), ok, `${date} ${time}+${duration}`);
    assert.equal(blocks({ allDay: false, startTime: '22:00', endTime: '00:00' }, spanOf('23:30', 30)), true, 'a block to midnight');
    assert.equal(blocks({ allDay: false, startTime: '22:00', endTime: '00:00' }, spanOf('21:00', 60)), false);
  });

  test('blocked periods and who takes a booking', () => {
    const s = spanOf('10:00', 30);
    assert.equal(blocks({ allDay: true, startTime: null, endTime: null }, s), true);
    assert.equal(blocks({ allDay: false, startTime: '10:30', endTime: '11:00' }, s), false, 'touching is not overlapping');
    assert.equal(blocks({ allDay: false, startTime: '09:00', endTime: '10:01' }, s), true);
    assert.equal(spanOf('10:00', 0).end - spanOf('10:00', 0).start, 30, 'no length: the default');
    const cases: [string[], number, string | undefined, string | null][] = [
      [['a', 'b'], 0, undefined, 'a'],
      [['a', 'b'], 1, undefined, 'a'],
      [['a', 'b'], 2, undefined, null], // two unassigned bookings hold both places
      [['a', 'b'], 0, 'b', 'b'],
      [['a'], 0, 'b', null], // the named one is busy
      [[], 0, undefined, null],
    ];
    for (const [free, unassigned, named, want] of cases)
      assert.equal(pickStaff(free, unassigned, named), want, JSON.stringify([free, unassigned, named]));
  });
});

describe('appointments on the server', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  const salon = () => s.ids.salon;
  const staffId = (name: string) => (s.db.prepare('SELECT id FROM staff WHERE name = ?').get(name) as { id: string }).id;
  const create = (body: Record<string, unknown>, token = vendor) =>
    s.api('POST', '/api/vendor/appointments', { token, body: { businessId: salon(), customerName: 'Telefon Müşterisi', ...body } });
  const book = (body: Record<string, unknown>, token = customer) =>
    s.api('POST', '/api/appointments', { token, body: { businessId: salon(), ...body } });
  const day = async (date: string, token = vendor, businessId = salon()) =>
    (await s.api('GET', `/api/vendor/appointments?businessId=${businessId}&date=${date}`, { token })).body.appointments as Record<
      string,
      any
    >[];

  const listen = async (token: string) => {
    const sock = s.socket((await s.api('GET', '/api/socket-token', { token })).body.token);
    await connected(sock);
    return sock;
  };

  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  test('a telephone booking is confirmed at once, takes its length and price from the service, gets a member and is announced', async () => {
    const sock = await listen(vendor);
    const heard = once<{ appointment: Record<string, unknown> }>(sock, 'new-appointment');
    const r = await create({ phone: ' 0532 111 22 33 ', serviceName: ' Manikür ', date: TOMORROW, time: '12:00', note: 'Telefonla' });
    assert.equal(r.status, 201, JSON.stringify(r.body));
    const a = r.body.appointment;
    assert.deepEqual(
      [a.status, a.serviceName, a.duration, a.servicePrice, a.phone, a.note],
      ['confirmed', 'Manikür', 40, 300, '0532 111 22 33', 'Telefonla'],
    );
    assert.ok([staffId('Elif Şahin'), staffId('Can Öztürk')].includes(a.staffId), 'a member who takes bookings');
    assert.equal((await heard).appointment._id, a._id);
    assert.ok((await day(TOMORROW)).some((x) => x._id === a._id));
  });

  test('refused bookings: a clear error and nothing written', async () => {
    await s.api('POST', '/api/vendor/appointments/blocked', {
      token: vendor,
      body: { businessId: salon(), date: TOMORROW, allDay: false, startTime: '15:00', endTime: '16:00' },
    });
    // An account that is not yet a customer of the salon: a refused booking must not make it one.
    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    // Both bookable members busy at 17:00 (Deniz is switched off, the owner takes no bookings).
    for (const t of ['17:00', '17:00']) assert.equal((await create({ serviceName: 'Fön', date: TOMORROW, time: t })).status, 201);
    const cases: [string, () => ReturnType<typeof create>, number, string][] = [
      ['inside a blocked period', () => book({ serviceName: 'Fön', date: TOMORROW, time: '15:30' }, other), 409, 'Bu saat randevuya kapatılmış'],
      [
        'running into a blocked period',
        () => book({ serviceName: 'Cilt Bakımı', date: TOMORROW, time: '14:30' }, other),
        409,
        'Bu saat randevuya kapatılmış',
      ],
      ['before opening', () => book({ serviceName: 'Fön', date: TOMORROW, time: '08:00' }, other), 409, 'Bu saat çalışma saatleri dışında'],
      [
        'running past closing',
        () => book({ serviceName: 'Saç Kesimi', date: TOMORROW, time: '19:30' }, other),
        409,
        'Bu saat çalışma saatleri dışında',
      ],
      ['Sunday morning', () => book({ serviceName: 'Fön', date: '2026-03-15', time: '09:00' }, other), 409, 'Bu saat çalışma saatleri dışında'],
      ['every member busy', () => book({ serviceName: 'Fön', date: TOMORROW, time: '17:15' }, other), 409, SLOT_TAKEN],
      [
        'a member switched off',
        () => create({ serviceName: 'Fön', date: TOMORROW, time: '11:00', staffId: staffId('Deniz Aydın') }),
        409,
        'Bu çalışan şu anda randevu almıyor',
      ],
      [
        'a member of another business',
        () => create({ serviceName: 'Fön', date: TOMORROW, time: '11:00', staffId: 'nobody' }),
        409,
        'Bu çalışan şu anda randevu almıyor',
      ],
      ['running past midnight', () => create({ serviceName: 'Saç Kesimi', date: TOMORROW, time: '23:30' }), 409, 'Randevu aynı gün içinde bitmeli'],
      ['a branch of another business', () => create({ serviceName: 'Fön', date: TOMORROW, time: '11:00', branchId: s.ids.cafeBranch }), 400, 'Şube bu işletmeye ait değil'],
      [
        'a customer booking in the past',
        () => book({ serviceName: 'Fön', date: '2026-03-10', time: '09:00' }),
        400,
        'Geçmiş bir saate randevu alınamaz',
      ],
      [
        'no customer name',
        () => create({ customerName: '  ', serviceName: 'Fön', date: TOMORROW, time: '11:00' }),
        400,
        'Eksik veya geçersiz alan: customerName',
      ],
      ['no such hour', () => create({ serviceName: 'Fön', date: TOMORROW, time: '24:00' }), 400, 'Eksik veya geçersiz alan: time'],
      ['no such day', () => create({ serviceName: 'Fön', date: '2026-02-30x', time: '11:00' }), 400, 'Eksik veya geçersiz alan: date'],
      [
        'a status the business cannot start with',
        () => create({ serviceName: 'Fön', date: TOMORROW, time: '11:00', status: 'completed' }),
        400,
        'Eksik veya geçersiz alan: status',
      ],
    ];
    for (const [name, act, status, error] of cases) {
      const before = dataSnapshot(s.db);
      const r = await act();
      assert.equal(r.status, status, `${name}: ${JSON.stringify(r.body)}`);
      assert.equal(r.body.error, error, name);
      assert.equal(dataSnapshot(s.db), before, name);
    }
    const en = await s.api('POST', '/api/appointments', {
      token: other,
      headers: { 'accept-language': 'en' },
      body: { businessId: salon(), serviceName: 'Fön', date: TOMORROW, time: '15:00' },
    });
    assert.equal(en.body.error, 'This time is blocked for bookings');
  });

  test("the operator's telephone booking is recorded outside the hours, inside the business's own block and over a full slot, with warnings", async () => {
    // The block and the two 17:00 bookings of the test before still stand.
    const cases: [string, Record<string, unknown>, string[]][] = [
      ['inside a blocked period', { time: '15:30' }, ['Bu saat randevuya kapatılmış']],
      ['before opening', { time: '08:00' }, ['Bu saat çalışma saatleri dışında']],
      ['on the closed Sunday', { date: '2026-03-29', time: '09:00' }, ['Bu saat çalışma saatleri dışında']],
      ['every member busy', { time: '17:15' }, ['Bu saatte başka bir randevu var']],
      ['a named member busy', { time: '17:00', staffId: staffId('Elif Şahin') }, ['Bu saatte başka bir randevu var']],
      ['a free slot', { time: '12:30' }, []],
    ];
    for (const [name, body, warnings] of cases) {
      const r = await create({ serviceName: 'Fön', date: TOMORROW, ...body });
      assert.equal(r.status, 201, `${name}: ${JSON.stringify(r.body)}`);
      assert.deepEqual(r.body.warnings, warnings, name);
      assert.equal(r.body.appointment.status, 'confirmed', name);
      if (body.staffId) assert.equal(r.body.appointment.staffId, body.staffId, `${name}: the member named is kept`);
    }
    const en = await s.api('POST', '/api/vendor/appointments', {
      token: vendor,
      headers: { 'accept-language': 'en' },
      body: { businessId: salon(), customerName: 'X', serviceName: 'Fön', date: TOMORROW, time: '15:00' },
    });
    assert.deepEqual([en.status, en.body.warnings], [201, ['This time is blocked for bookings']]);
  });

  test('racing bookings of one slot leave exactly one; unnamed ones fill exactly the free members', async () => {
    const date = '2026-03-12';
    const sameMember = await Promise.all(
      Array.from({ length: 12 }, () => book({ serviceName: 'Manikür', date, time: '11:00', staffId: staffId('Can Öztürk') })),
    );
    assert.deepEqual(sameMember.map((r) => r.status).sort(), [201, ...Array(11).fill(409)], JSON.stringify(sameMember.map((r) => r.body)));
    assert.ok(sameMember.filter((r) => r.status === 409).every((r) => r.body.error === SLOT_TAKEN));
    const unnamed = await Promise.all(
      Array.from({ length: 8 }, () => book({ serviceName: 'Fön', date, time: '15:00' })),
    );
    assert.equal(unnamed.filter((r) => r.status === 201).length, 2, 'Elif and Can');
    const rows = s.db
      .prepare(
        "SELECT time, staff_id AS staff FROM appointments WHERE business_id = ? AND date = ? AND time IN ('11:00', '15:00') ORDER BY time",
      )
      .all(salon(), date) as { time: string; staff: string }[];
    assert.deepEqual(
      rows.map((r) => r.time),
      ['11:00', '15:00', '15:00'],
    );
    assert.equal(new Set(rows.filter((r) => r.time === '15:00').map((r) => r.staff)).size, 2);
  });

  test('two server processes on one database file: the slot is checked only once the write lock is held', async () => {
    const child = spawn(process.execPath, ['--import', 'tsx', 'test/fixtures/second-server.ts', s.dir, s.clock.now().toISOString()], {
      cwd: fileURLToPath(new URL('..', import.meta.url)),
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    const holder = openDatabase(s.settings.databaseFile);
    try {
      const port = await new Promise<string>((resolve, reject) => {
        let out = '';
        child.stdout.on('data', (c: Buffer) => {
          out += c.toString();
          const m = /port (\d+)/.exec(out);
          if (m) resolve(m[1]);
        });
        child.once('exit', (code) => reject(new Error(`second server exited with ${code}`)));
      });
      const other = `http://127.0.0.1:${port}`;
      const elif = staffId('Elif Şahin');
      const send = (base: string, date: string) =>
        fetch(`${base}/api/appointments`, {
          method: 'POST',
          headers: { authorization: `Bearer ${customer}`, 'content-type': 'application/json' },
          body: JSON.stringify({ businessId: salon(), serviceName: 'Fön', date, time: '18:00', staffId: elif }),
        }).then((r) => r.status);
      const count = (date: string) =>
        (
          s.db
            .prepare("SELECT COUNT(*) AS n FROM appointments WHERE business_id = ? AND date = ? AND time = '18:00'")
            .get(salon(), date) as { n: number }
        ).n;

      // Both processes at once.
      const statuses = await Promise.all(Array.from({ length: 16 }, (_, i) => send(i % 2 ? other : s.base, '2026-03-17')));
      assert.deepEqual(statuses.sort(), [201, ...Array(15).fill(409)]);
      assert.equal(count('2026-03-17'), 1);

      // Another writer holds the lock and books the slot but has not committed: the second process must wait for
      // it and then see that booking, not check against what it could read before.
      holder.exec('BEGIN IMMEDIATE');
      insertAppointment(holder, {
        id: 'held',
        businessId: salon(),
        branchId: s.ids.salonBranch,
        customerId: null,
        customerName: 'Telefon',
        serviceName: 'Fön',
        staffId: elif,
        date: '2026-03-18',
        time: '18:00',
        duration: 30,
        status: 'confirmed',
        createdAt: s.clock.now().toISOString(),
      });
      const racing = send(other, '2026-03-18');
      await new Promise((r) => setTimeout(r, 400));
      holder.exec('COMMIT');
      assert.equal(await racing, 409);
      assert.equal(count('2026-03-18'), 1);
    } finally {
      if (holder.inTransaction) holder.exec('ROLLBACK');
      holder.close();
      child.kill('SIGTERM');
    }
  });

  test('status changes follow the allowed moves; a customer cancels their own booking live and frees the slot', async () => {
    const made = (await book({ serviceName: 'Fön', date: '2026-03-13', time: '10:00', staffId: staffId('Elif Şahin') })).body.appointment;
    const patch = (status: string) =>
      s.api('PATCH', '/api/vendor/appointments', {
        token: vendor,
        body: { businessId: salon(), appointmentId: s.ids.appointments.completed, status },
      });
    assert.equal((await patch('confirmed')).status, 409, 'a completed appointment stays completed');
    assert.equal((await patch('confirmed')).body.error, 'Randevu bu duruma geçirilemez');

    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    assert.equal((await s.api('POST', `/api/appointments/${made._id}/cancel`, { token: other })).status, 404, "someone else's booking");
    const sock = await listen(vendor);
    const heard = once<{ appointment: { _id: string; status: string } }>(sock, 'appointment-update');
    const r = await s.api('POST', `/api/appointments/${made._id}/cancel`, { token: customer });
    assert.equal(r.status, 200);
    assert.deepEqual(await heard, { businessId: salon(), appointment: r.body.appointment });
    assert.equal(r.body.appointment.status, 'cancelled');
    assert.equal((await s.api('POST', `/api/appointments/${made._id}/cancel`, { token: customer })).status, 409, 'twice');
    assert.equal((await book({ serviceName: 'Fön', date: '2026-03-13', time: '10:00', staffId: staffId('Elif Şahin') })).status, 201);
  });

  test('blocked times: listed for the day, refused when malformed, removed once', async () => {
    const date = '2026-03-16';
    const block = (body: Record<string, unknown>) =>
      s.api('POST', '/api/vendor/appointments/blocked', { token: vendor, body: { businessId: salon(), date, ...body } });
    const list = async () =>
      (await s.api('GET', `/api/vendor/appointments/blocked?businessId=${salon()}&date=${date}`, { token: vendor })).body.blockedTimes;
    const whole = await block({ allDay: true, startTime: '09:00', endTime: '10:00' });
    assert.equal(whole.status, 201);
    assert.deepEqual([whole.body.blockedTime.startTime, whole.body.blockedTime.endTime], [null, null], 'a whole day keeps no times');
    assert.equal((await block({ allDay: false, startTime: '12:00', endTime: '13:00' })).status, 201);
    const evening = await block({ allDay: false, startTime: '22:00', endTime: '00:00' });
    assert.deepEqual([evening.status, evening.body.blockedTime?.endTime], [201, '00:00'], 'a block may end at midnight');
    await s.api('DELETE', `/api/vendor/appointments/blocked?businessId=${salon()}&id=${evening.body.blockedTime.id}`, { token: vendor });
    const cases: [Record<string, unknown>, string][] = [
      [{ allDay: false, startTime: '12:00', endTime: '11:00' }, 'Bitiş saati başlangıçtan sonra olmalı'],
      [{ allDay: false, startTime: '12:00', endTime: null }, 'Bitiş saatini seçin'],
      [{ allDay: false, startTime: null, endTime: '13:00' }, 'Başlangıç saatini seçin'],
      [{ allDay: 'yes' }, 'Eksik veya geçersiz alan: allDay'],
    ];
    for (const [body, error] of cases) {
      const before = dataSnapshot(s.db);
      const r = await block(body);
      assert.deepEqual([r.status, r.body.error], [400, error]);
      assert.equal(dataSnapshot(s.db), before);
    }
    const listed = await list();
    assert.deepEqual(
      listed.map((b: { allDay: boolean; startTime: string | null }) => [b.allDay, b.startTime]),
      [
        [true, null],
        [false, '12:00'],
      ],
    );
    assert.equal((await book({ serviceName: 'Fön', date, time: '16:00' })).body.error, 'Bu saat randevuya kapatılmış', 'the whole day');
    const del = () => s.api('DELETE', `/api/vendor/appointments/blocked?businessId=${salon()}&id=${listed[0].id}`, { token: vendor });
    assert.equal((await del()).status, 200);
    assert.equal((await del()).status, 404);
    assert.equal((await list()).length, 1);
  });

  test("the restaurant's branch manager sees, books and blocks only their own branch", async () => {
    const branch = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const rest = s.ids.restaurant;
    const today = await day('2026-03-10', branch, rest);
    assert.deepEqual(
      today.map((a) => a.customerName),
      ['Kerem Aksoy'],
    );
    assert.equal((await day('2026-03-10', vendor, rest)).length, 2, 'the owner sees both branches');
    const made = await s.api('POST', '/api/vendor/appointments', {
      token: branch,
      body: { businessId: rest, customerName: 'Masa 7', serviceName: 'Masa rezervasyonu', date: TOMORROW, time: '12:00' },
    });
    assert.equal(made.body.appointment.branchId, s.ids.restaurantBranch1);
    const mine = await s.api('POST', '/api/vendor/appointments/blocked', {
      token: branch,
      body: { businessId: rest, date: TOMORROW, allDay: true },
    });
    assert.equal(mine.body.blockedTime.branchId, s.ids.restaurantBranch1);
    // The whole business's block (made by the owner) is listed to the manager, but is not theirs to lift.
    const owners = await s.api('POST', '/api/vendor/appointments/blocked', {
      token: vendor,
      body: { businessId: rest, date: TOMORROW, allDay: false, startTime: '22:00', endTime: '23:00' },
    });
    // The owner's block for the other branch (the page's branch choice) is neither listed to nor felt by this one.
    const elsewhere = await s.api('POST', '/api/vendor/appointments/blocked', {
      token: vendor,
      body: { businessId: rest, branchId: s.ids.restaurantBranch2, date: TOMORROW, allDay: false, startTime: '18:00', endTime: '19:00' },
    });
    assert.equal(elsewhere.body.blockedTime.branchId, s.ids.restaurantBranch2);
    const seen = (await s.api('GET', `/api/vendor/appointments/blocked?businessId=${rest}&date=${TOMORROW}`, { token: branch })).body
      .blockedTimes as { id: string; canRemove: boolean }[];
    assert.deepEqual(
      [mine.body.blockedTime.id, owners.body.blockedTime.id, elsewhere.body.blockedTime.id].map((id) => seen.find((b) => b.id === id)?.canRemove),
      [true, false, undefined],
    );
    // The owner's telephone booking lands on the branch the page chose.
    const chosen = await s.api('POST', '/api/vendor/appointments', {
      token: vendor,
      body: { businessId: rest, branchId: s.ids.restaurantBranch2, customerName: 'Masa 3', serviceName: 'Masa rezervasyonu', date: TOMORROW, time: '13:00' },
    });
    assert.deepEqual([chosen.status, chosen.body.appointment.branchId], [201, s.ids.restaurantBranch2]);
    const lift = await s.api('DELETE', `/api/vendor/appointments/blocked?businessId=${rest}&id=${owners.body.blockedTime.id}`, {
      token: branch,
    });
    assert.equal(lift.status, 404);
    // The other branch's table booking is out of reach; its events are not heard by this manager.
    const other = (await day('2026-03-10', vendor, rest)).find((a) => a.branchId === s.ids.restaurantBranch2)!;
    const sock = await listen(branch);
    const quiet = collect(sock, 'appointment-update', 400);
    const r = await s.api('PATCH', '/api/vendor/appointments', {
      token: branch,
      body: { businessId: rest, appointmentId: other._id, status: 'completed' },
    });
    assert.equal(r.status, 404);
    await s.api('PATCH', '/api/vendor/appointments', {
      token: vendor,
      body: { businessId: rest, appointmentId: other._id, status: 'completed' },
    });
    assert.deepEqual(await quiet, []);

    // A member of the whole business works at both branches: busy at one means busy at the other.
    insertStaff(s.db, {
      id: 'chef',
      businessId: rest,
      branchId: null,
      name: 'Şef',
      title: null,
      phone: null,
      createdAt: '2026-01-01T00:00:00.000Z',
    });
    const at = (branchId: string) =>
      s.api('POST', '/api/appointments', {
        token: customer,
        body: { businessId: rest, branchId, serviceName: 'Masa rezervasyonu', date: '2026-03-19', time: '13:00' },
      });
    const first = await at(s.ids.restaurantBranch1);
    assert.equal(first.status, 201, JSON.stringify(first.body));
    assert.equal(first.body.appointment.staffId, 'chef');
    assert.deepEqual([(await at(s.ids.restaurantBranch2)).body.error], [SLOT_TAKEN]);
  });
});

describe('staff on the server', () => {
  let s: TestServer;
  let vendor: string;
  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());
  const list = async () =>
    (await s.api('GET', `/api/vendor/staff?businessId=${s.ids.salon}`, { token: vendor })).body.staff as Record<string, any>[];
  const id = async (name: string) => (await list()).find((m) => m.displayName === name)!._id as string;

  test('members in every state; switching one off takes them out of booking and back on puts them in', async () => {
    const staff = await list();
    assert.deepEqual(
      staff.map((m) => [m.displayName, m.role, m.status, m.isActive]),
      [
        ['Demo Esnaf', 'owner', 'active', false],
        ['Can Öztürk', 'staff', 'active', true],
        ['Deniz Aydın', 'staff', 'active', false],
        ['Elif Şahin', 'manager', 'active', true],
        ['Okan Kara', 'staff', 'removed', false],
        ['Merve Yıldız', 'staff', 'pending', false],
      ],
    );
    assert.equal(staff[1].profession, 'Güzellik Uzmanı');
    assert.equal(staff[5].joinedAt, undefined, 'an invitation has not joined yet');
    const sw = async (name: string, isActive: unknown) =>
      s.api('PATCH', `/api/vendor/staff/${await id(name)}?businessId=${s.ids.salon}`, { token: vendor, body: { isActive } });
    const book = (staffId: string) =>
      s.api('POST', '/api/vendor/appointments', {
        token: vendor,
        body: { businessId: s.ids.salon, customerName: 'X', serviceName: 'Fön', date: TOMORROW, time: '09:00', staffId },
      });
    const can = await id('Can Öztürk');
    assert.equal((await sw('Can Öztürk', false)).body.staff.isActive, false);
    assert.equal((await book(can)).status, 409);
    assert.equal((await sw('Can Öztürk', true)).body.staff.isActive, true);
    assert.equal((await book(can)).status, 201);

    const cases: [string, unknown, number][] = [
      ['Merve Yıldız', true, 409], // an invitation not yet accepted
      ['Okan Kara', true, 409],
      ['Elif Şahin', 'no', 400],
    ];
    for (const [name, value, status] of cases) {
      const before = dataSnapshot(s.db);
      assert.equal((await sw(name, value)).status, status, name);
      assert.equal(dataSnapshot(s.db), before);
    }
    const unknown = await s.api('PATCH', `/api/vendor/staff/nobody?businessId=${s.ids.salon}`, { token: vendor, body: { isActive: true } });
    assert.equal(unknown.status, 404);
  });

  test("a member's appointments: latest first, by period, limited", async () => {
    const elif = await id('Elif Şahin');
    const get = async (q: string) =>
      (await s.api('GET', `/api/vendor/staff/${elif}/appointments?businessId=${s.ids.salon}&${q}`, { token: vendor })).body;
    const all = (await get('period=all&limit=200')).appointments as { date: string; time: string; status: string }[];
    assert.ok(all.length >= 10);
    const keys = all.map((a) => `${a.date} ${a.time}`);
    assert.deepEqual(keys, [...keys].sort().reverse());
    assert.deepEqual(Object.keys(all[0]).sort(), ['_id', 'customerName', 'date', 'duration', 'serviceName', 'status', 'time']);
    assert.ok((await get('period=upcoming')).appointments.every((a: { date: string }) => a.date >= '2026-03-10'));
    assert.ok((await get('period=past')).appointments.every((a: { date: string }) => a.date < '2026-03-10'));
    assert.equal((await get('limit=3')).appointments.length, 3);
    for (const q of ['limit=0', 'limit=abc', 'period=later'])
      assert.equal(
        (await s.api('GET', `/api/vendor/staff/${elif}/appointments?businessId=${s.ids.salon}&${q}`, { token: vendor })).status,
        400,
        q,
      );
  });

  test("a branch manager reaches their branch's members and the whole business's, not another branch's", async () => {
    const member = (name: string, branchId: string | null) =>
      insertStaff(s.db, {
        id: name,
        businessId: s.ids.restaurant,
        branchId,
        name,
        title: null,
        phone: null,
        createdAt: '2026-01-01T00:00:00.000Z',
      });
    member('Garson Kadıköy', s.ids.restaurantBranch1);
    member('Garson Beşiktaş', s.ids.restaurantBranch2);
    member('Şef', null);
    const branch = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const r = await s.api('GET', `/api/vendor/staff?businessId=${s.ids.restaurant}`, { token: branch });
    assert.deepEqual(r.body.staff.map((m: { displayName: string }) => m.displayName).sort(), ['Garson Kadıköy', 'Şef']);
    const other = await s.api('GET', `/api/vendor/staff/Garson Beşiktaş/appointments?businessId=${s.ids.restaurant}`, { token: branch });
    assert.equal(other.status, 404);
  });
});
