import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { setFrozen } from '../src/resources/suspended/queries.js';
import { dataSnapshot, startServer, type TestServer } from './helpers.js';

const SLUG = 'lezzet-duragi';
const LAHMACUN = 'ortak_1700000000002';
const AYRAN = 'ortak_1700000000003';
const ADANA = 'ortak_1700000000001';

type Fund = { frozenByAdmin: boolean; totalDonations: number; totalDispensed: number; items: { productId: string; productName: string; donated: number; dispensed: number; available: number }[] };

describe('suspended products', () => {
  let s: TestServer;
  let vendor: string;
  let customer: string;
  const fund = async () => (await s.api('GET', `/api/businesses/${SLUG}/suspended-fund`)).body.fund as Fund;
  const available = async (productId: string) => (await fund()).items.find((i) => i.productId === productId)?.available ?? 0;
  const dispense = (body: unknown, token = vendor) => s.api('POST', `/api/businesses/${SLUG}/suspended-fund/dispense`, { token, body });
  const donate = (body: unknown, token = customer) => s.api('POST', `/api/businesses/${SLUG}/suspended-fund/donate`, { token, body });
  const update = (body: Record<string, unknown>, token = vendor) =>
    s.api('PUT', '/api/vendor/businesses/update', { token, body: { businessId: s.ids.restaurant, ...body } });

  before(async () => {
    s = await startServer();
    vendor = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    customer = (await s.login(DEMO_ACCOUNTS.customer)).token;
  });
  after(() => s.close());

  test('the fund sums donations and hand-outs per product; anyone may read it, unknown slugs are 404', async () => {
    const f = await fund();
    assert.equal(f.frozenByAdmin, false);
    assert.deepEqual(
      f.items.map((i) => [i.productName, i.donated, i.dispensed, i.available]),
      [
        ['Lahmacun', 10, 2, 8],
        ['Ayran', 15, 2, 13],
        ['Mercimek Çorbası', 7, 1, 6],
        ['Künefe', 2, 1, 1],
      ],
    );
    assert.deepEqual([f.totalDonations, f.totalDispensed], [34, 6]);
    assert.equal((await s.api('GET', '/api/businesses/yok/suspended-fund')).status, 404);
    // A renamed product shows its new name; a deleted one keeps the name it was donated with.
    s.db.prepare("UPDATE products SET name = 'Çıtır Lahmacun' WHERE id = ?").run(LAHMACUN);
    assert.equal((await fund()).items[0].productName, 'Çıtır Lahmacun');
    s.db.prepare("UPDATE products SET name = 'Lahmacun' WHERE id = ?").run(LAHMACUN);
    const kunefe = 'ortak_1700000000004';
    const row = s.db.prepare('SELECT * FROM products WHERE id = ?').get(kunefe) as Record<string, unknown>;
    s.db.prepare('DELETE FROM products WHERE id = ?').run(kunefe);
    assert.deepEqual((await fund()).items.find((i) => i.productId === kunefe)?.productName, 'Künefe');
    const cols = Object.keys(row);
    s.db.prepare(`INSERT INTO products (${cols.join(', ')}) VALUES (${cols.map(() => '?').join(', ')})`).run(...Object.values(row));
  });

  test('a hand-out takes units from the fund; a bad one is refused with its reason and changes nothing', async () => {
    const before = dataSnapshot(s.db);
    const cases: [string, unknown, number, string | RegExp][] = [
      ['no lines', { items: [], note: 'x' }, 400, 'En az bir ürün için miktar girin.'],
      ['blank note', { items: [{ productId: AYRAN, quantity: 1 }], note: '   ' }, 400, 'Not zorunludur.'],
      ['note too long', { items: [{ productId: AYRAN, quantity: 1 }], note: 'x'.repeat(501) }, 400, /note/],
      ['zero quantity', { items: [{ productId: AYRAN, quantity: 0 }], note: 'x' }, 400, /quantity/],
      ['photo not a web address', { items: [{ productId: AYRAN, quantity: 1 }], note: 'x', photoUrl: 'javascript:alert(1)' }, 400, /http/],
      ['more than the fund holds', { items: [{ productId: AYRAN, quantity: 14 }], note: 'x' }, 409, 'Kumbarada yeterli ürün yok'],
      ['the same product twice, over the fund in sum', { items: [{ productId: AYRAN, quantity: 7 }, { productId: AYRAN, quantity: 7 }], note: 'x' }, 409, 'Kumbarada yeterli ürün yok'],
      ['a product never donated', { items: [{ productId: ADANA, quantity: 1 }], note: 'x' }, 409, 'Bu ürün kumbarada yok'],
    ];
    for (const [label, body, status, error] of cases) {
      const r = await dispense(body);
      assert.equal(r.status, status, label);
      if (typeof error === 'string') assert.equal(r.body.error, error, label);
      else assert.match(r.body.error, error, label);
    }
    assert.equal(dataSnapshot(s.db), before);

    const ok = await dispense({ items: [{ productId: AYRAN, quantity: 13 }, { productId: LAHMACUN, quantity: 1 }], note: '  Sabah dağıtımı ', photoUrl: ' https://foto.example/1.jpg ' });
    assert.equal(ok.status, 201, JSON.stringify(ok.body));
    assert.deepEqual([ok.body.dispense.note, ok.body.dispense.photoUrl], ['Sabah dağıtımı', 'https://foto.example/1.jpg']);
    assert.deepEqual(ok.body.dispense.items.map((i: { productName: string; quantity: number }) => [i.productName, i.quantity]), [['Ayran', 13], ['Lahmacun', 1]]);
    assert.equal(await available(AYRAN), 0);
    assert.equal((await dispense({ items: [{ productId: AYRAN, quantity: 1 }], note: 'x' })).status, 409, 'an empty line gives nothing more');
  });

  test('racing hand-outs never take the fund below zero', async () => {
    const start = await available(LAHMACUN);
    assert.ok(start > 2);
    const answers = await Promise.all(Array.from({ length: 12 }, () => dispense({ items: [{ productId: LAHMACUN, quantity: 2 }], note: 'yarış' })));
    const given = answers.filter((a) => a.status === 201).length;
    assert.equal(given, Math.floor(start / 2));
    assert.ok(answers.every((a) => a.status === 201 || a.status === 409));
    assert.equal(await available(LAHMACUN), start - 2 * given);
    const row = s.db.prepare(
      "SELECT (SELECT SUM(quantity) FROM suspended_donations WHERE product_id = ?) - (SELECT SUM(quantity) FROM suspended_dispense_items WHERE product_id = ?) AS left",
    ).get(LAHMACUN, LAHMACUN) as { left: number };
    assert.ok(row.left >= 0);
  });

  test('donations: only donatable products, named or anonymous; the history pages both lists newest first', async () => {
    assert.equal((await donate({ items: [{ productId: ADANA, quantity: 1 }] })).status, 409, 'Adana is not donatable');
    assert.equal((await donate({ items: [{ productId: 'yok', quantity: 1 }] })).status, 404);
    const named = await donate({ items: [{ productId: AYRAN, quantity: 3 }] });
    assert.equal(named.status, 201);
    assert.equal(named.body.fund.items.find((i: { productId: string }) => i.productId === AYRAN).available, 3);
    await donate({ items: [{ productId: AYRAN, quantity: 1 }], anonymous: true });
    // Enough hand-outs for a second page.
    const SOUP = 'ortak_1700000000005';
    assert.equal((await donate({ items: [{ productId: SOUP, quantity: 30 }], donorName: ' Bir Komşu ' })).status, 201);
    for (let i = 0; i < 25; i++) assert.equal((await dispense({ items: [{ productId: SOUP, quantity: 1 }], note: `n${i}` })).status, 201);

    const page = async (n: number, token = vendor) => s.api('GET', `/api/businesses/${SLUG}/suspended-fund/history?page=${n}&type=all`, { token });
    const first = (await page(1)).body;
    assert.deepEqual(
      first.donations.slice(0, 3).map((d: { donorName: string | null; quantity: number }) => [d.donorName, d.quantity]),
      [['Bir Komşu', 30], [null, 1], ['Ayşe Müşteri', 3]],
    );
    assert.deepEqual(Object.keys(first.donations[0]).sort(), ['_id', 'createdAt', 'donorName', 'productName', 'quantity']);
    assert.deepEqual(Object.keys(first.dispenses[0]).sort(), ['_id', 'createdAt', 'items', 'note', 'photoUrl']);
    assert.equal(first.dispenses.length, 20);
    assert.equal(first.hasMore, true);
    const second = (await page(2)).body;
    assert.equal(second.hasMore, false);
    assert.ok(second.dispenses.length > 0 && second.donations.length === 0);
    assert.equal((await s.api('GET', `/api/businesses/${SLUG}/suspended-fund/history?page=0`, { token: vendor })).status, 400);

    // The history and hand-outs are the business's own: another vendor, a customer and nobody are refused.
    const other = (await s.login(DEMO_ACCOUNTS.vendor2)).token;
    assert.equal((await page(1, other)).status, 403);
    assert.equal((await page(1, customer)).status, 403);
    assert.equal((await s.api('GET', `/api/businesses/${SLUG}/suspended-fund/history`)).status, 401);
    const before = dataSnapshot(s.db);
    assert.equal((await dispense({ items: [{ productId: AYRAN, quantity: 1 }], note: 'x' }, other)).status, 403);
    assert.equal((await dispense({ items: [{ productId: AYRAN, quantity: 1 }], note: 'x' }, customer)).status, 403);
    assert.equal(dataSnapshot(s.db), before);
  });

  test('a frozen fund or a switched-off feature takes no donations and gives no hand-outs', async () => {
    const line = { items: [{ productId: AYRAN, quantity: 1 }], note: 'x' };
    setFrozen(s.db, s.ids.restaurant, true);
    assert.equal((await fund()).frozenByAdmin, true);
    assert.equal((await dispense(line)).body.error, 'Kumbara yönetici tarafından donduruldu');
    assert.equal((await donate(line)).status, 409);
    setFrozen(s.db, s.ids.restaurant, false);
    const features = (await update({ features: { order: true, qrMenu: true, suspendedProduct: false } })).body.business.features;
    assert.equal(features.suspendedProduct, false);
    assert.equal((await dispense(line)).body.error, 'Askıda ürün özelliği kapalı');
    assert.equal((await donate(line)).status, 409);
    await update({ features: { ...features, suspendedProduct: true } });
    assert.equal((await dispense(line)).status, 201);
  });

  test('the donatable flags are saved into the list the page works on; other members are ignored, unknown ids refused', async () => {
    const r = await update({ defaultProducts: [{ id: ADANA, suspendable: true, name: 'Değişmez', price: 1 }, { id: AYRAN, suspendable: false }] });
    assert.equal(r.status, 200, JSON.stringify(r.body));
    const byId = new Map(r.body.business.defaultProducts.map((p: { id: string }) => [p.id, p]));
    assert.deepEqual([(byId.get(ADANA) as any).suspendable, (byId.get(ADANA) as any).name, (byId.get(AYRAN) as any).suspendable], [true, 'Adana Kebap', false]);
    const before = dataSnapshot(s.db);
    // A shared product is not one of the business's own, and an unknown one is no product at all.
    assert.equal((await update({ products: [{ id: ADANA, suspendable: false }] })).status, 404);
    assert.equal((await update({ defaultProducts: [{ id: LAHMACUN, suspendable: false }, { id: 'yok', suspendable: true }] })).status, 404);
    assert.equal((await update({})).status, 400);
    assert.equal((await update({ features: { suspendedProduct: 'yes' } })).status, 400);
    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    assert.equal((await update({ defaultProducts: [{ id: ADANA, suspendable: false }] }, manager)).status, 403);
    assert.equal(dataSnapshot(s.db), before);
    // Without a business id the caller's first business is meant.
    const plain = await s.api('PUT', '/api/vendor/businesses/update', { token: vendor, body: { defaultProducts: [{ id: ADANA, suspendable: false }] } });
    assert.equal(plain.status, 200);
    assert.equal(plain.body.business.id, s.ids.restaurant);
  });
});
