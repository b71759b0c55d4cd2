import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { classify } from '../src/resources/assistant/rules.js';
import { startServer, dataSnapshot, type TestServer } from './helpers.js';

test('typed requests map to intents, in Turkish with or without its letters and in English', () => {
  const cases: [string, unknown][] = [
    ['Panel turunu başlat', { kind: 'tour' }],
    ['start the tour', { kind: 'tour' }],
    ['YENİ ÜRÜN EKLEMEK İSTİYORUM', { kind: 'task', tourId: 'product-add' }],
    ['add a new service', { kind: 'task', tourId: 'service-add' }],
    ['kapak fotoğrafı nasıl değişir', { kind: 'task', tourId: 'cover-logo-add' }],
    ['aboneligimi uzatmak istiyorum', { kind: 'task', tourId: 'subscription-renewal' }],
    ['Bekleyen siparişleri göster', { kind: 'pendingOrders', confirm: false }],
    ['bekleyen siparisleri onayla', { kind: 'pendingOrders', confirm: true }],
    ['Bugünkü randevuları göster', { kind: 'todayAppointments' }],
    ['bu hafta ne kadar ciro yaptım', { kind: 'revenue', period: 'weekly' }],
    ['revenue this year', { kind: 'revenue', period: 'yearly' }],
    ['kazancım ne durumda', { kind: 'revenue', period: 'monthly' }],
    ['yeni kampanya hazırla', { kind: 'campaign' }],
    ['open the reports', { kind: 'page', page: 'analytics' }],
    ['mesajlarım', { kind: 'page', page: 'messages' }],
    ['paketleri göster', { kind: 'page', page: 'packages' }],
    ['çalışanlar', { kind: 'page', page: 'staff' }],
    ['merhaba', { kind: 'help' }],
  ];
  for (const [text, intent] of cases) assert.deepEqual(classify(text), intent, text);
});

describe('assistant endpoint', () => {
  let s: TestServer;
  let token: string;
  const ask = (body: Record<string, unknown>, t = token) => s.api('POST', '/api/vendor/assistant', { token: t, body });

  before(async () => {
    s = await startServer({ history: true });
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
  });
  after(() => s.close());

  test("answers from the business's own records, with actions the panel runs, in the language asked", async () => {
    const pending = (s.db.prepare("SELECT COUNT(*) AS n FROM orders WHERE business_id = ? AND status = 'pending'").get(s.ids.restaurant) as { n: number }).n;
    const tr = await ask({ businessId: s.ids.restaurant, message: 'Bekleyen siparişleri göster', locale: 'tr' });
    assert.equal(tr.status, 200);
    assert.equal(tr.body.message, `Bekleyen ${pending} siparişiniz var.`);
    assert.deepEqual(tr.body.actions, [{ type: 'filter_orders', label: 'Siparişleri aç', requiresConfirmation: false, payload: { status: 'pending' } }]);
    const en = await ask({ businessId: s.ids.restaurant, message: 'show pending orders', locale: 'en' });
    assert.equal(en.body.message, `You have ${pending} pending orders.`);

    const confirm = await ask({ businessId: s.ids.restaurant, message: 'bekleyen siparişleri onayla' });
    assert.equal(confirm.body.actions[0].requiresConfirmation, true, 'a step that changes data asks first');

    const reports = await ask({ businessId: s.ids.restaurant, message: 'open the reports', locale: 'en' });
    assert.deepEqual(reports.body.actions, [
      { type: 'navigate', label: 'Go to Account & Analytics', requiresConfirmation: false, payload: { path: '/ridir/hesap-analitik' } },
    ]);
    const packages = await ask({ businessId: s.ids.salon, message: 'paketler', locale: 'az' });
    assert.deepEqual(packages.body.actions[0].payload, { path: '/ridir/urunler', tab: 'packages' });
    assert.equal(packages.body.message, 'Xidmət paketləri səhifəsini aça bilərəm.');

    const revenue = (await s.api('GET', `/api/vendor/analytics?businessId=${s.ids.restaurant}&period=monthly`, { token })).body.summary;
    const r = await ask({ businessId: s.ids.restaurant, message: 'bu ay ne kadar kazandım' });
    assert.match(r.body.message, new RegExp(`^Bu ay toplam geliriniz .* ${revenue.totalOrders} sipariş`));
    assert.equal(r.body.actions[0].payload.path, '/ridir/hesap-analitik');

    // The salon takes no orders: the assistant says so instead of leading to a page the business lacks.
    const off = await ask({ businessId: s.ids.salon, message: 'bekleyen siparişler' });
    assert.equal(off.body.message, 'Siparişler bu işletmede kapalı.');
    assert.deepEqual(off.body.actions, []);

    // Same question, same answer.
    assert.deepEqual((await ask({ businessId: s.ids.restaurant, message: 'Bekleyen siparişleri göster', locale: 'tr' })).body, tr.body);
  });

  test('a blank message, no business, or a foreign branch is refused and changes nothing', async () => {
    const before = dataSnapshot(s.db);
    assert.equal((await ask({ businessId: s.ids.restaurant, message: '   ' })).status, 400);
    assert.equal((await ask({ message: 'merhaba' })).status, 400);
    const wrong = await ask({ businessId: s.ids.restaurant, branchId: s.ids.salonBranch, message: 'merhaba' });
    assert.equal(wrong.status, 400);
    assert.equal(wrong.body.error, 'Şube bu işletmeye ait değil');
    const branch = (await s.login(DEMO_ACCOUNTS.branch)).token;
    assert.equal((await ask({ businessId: s.ids.restaurant, branchId: s.ids.restaurantBranch2, message: 'merhaba' }, branch)).status, 403);
    assert.equal((await ask({ businessId: s.ids.restaurant, branchId: s.ids.restaurantBranch1, message: 'merhaba' }, branch)).status, 200);
    assert.equal(dataSnapshot(s.db), before);
  });
});
