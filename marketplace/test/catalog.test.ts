import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { DEMO_ACCOUNTS } from '../src/seed.js';
import { demoBarcode } from '../src/seed/catalog.js';
import { withCheckDigit } from '../src/resources/catalog/product-db.js';
import { normaliseProduct, modifierProblem, type ProductRecord } from '../src/resources/catalog/rules.js';
import { dataSnapshot, startServer, type TestServer } from './helpers.js';

type Json = Record<string, any>;

describe('catalog', () => {
  let s: TestServer;
  let token: string;
  let R: string;
  let K: string; // Kadıköy
  let B: string; // Beşiktaş
  const record = async (businessId = R, t = token) =>
    (await s.api('GET', `/api/vendor/businesses?businessId=${businessId}`, { token: t })).body.businesses[0] as Json;
  const branchList = (rec: Json, key: 'branchProducts' | 'branchServices', branch: string) =>
    rec[key].find((e: Json) => e.branchId === branch)[key === 'branchProducts' ? 'products' : 'services'] as Json[];

  before(async () => {
    s = await startServer();
    token = (await s.login(DEMO_ACCOUNTS.vendor)).token;
    [R, K, B] = [s.ids.restaurant, s.ids.restaurantBranch1, s.ids.restaurantBranch2];
  });
  after(() => s.close());

  test('the named business comes first with its catalog: branch lists, ties, shared entries, categories', async () => {
    const salonFirst = (await s.api('GET', `/api/vendor/businesses?businessId=${s.ids.salon}`, { token })).body.businesses as Json[];
    assert.equal(salonFirst[0].name, 'Işıltı Güzellik Salonu');
    assert.equal(salonFirst.length, 5);
    assert.equal(salonFirst[1].defaultProducts, undefined, 'only the named business carries its catalog');
    // The services the appointments use are still there, now in the salon's branch.
    assert.ok(
      branchList(salonFirst[0], 'branchServices', s.ids.salonBranch).some((x) => x.name === 'Saç Kesimi' && x.depositAmount === 100),
    );

    const rec = await record();
    assert.deepEqual(
      rec.defaultProducts.map((p: Json) => p.name),
      ['Adana Kebap', 'Lahmacun', 'Ayran', 'Künefe', 'Mercimek Çorbası'],
    );
    const ties = rec.branchOrtakProductIds.find((e: Json) => e.branchId === B).productIds;
    assert.deepEqual(ties, ['ortak_1700000000002', 'ortak_1700000000003']);
    const copy = branchList(rec, 'branchProducts', B).find((p) => p.ortakProductId === 'ortak_1700000000001')!;
    assert.equal(copy.variants.length, 2);
    assert.equal(copy.hasModifiers, true);
    assert.deepEqual(rec.customCategories.slice(0, 2), ['Kebaplar', 'İçecekler']);

    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const seen = await record(R, manager);
    assert.deepEqual(
      seen.branchProducts.map((e: Json) => e.branchId),
      [K],
    );
  });

  test('a product is added, edited, switched off and deleted in its branch', async () => {
    const add = await s.api('POST', '/api/vendor/products', {
      token,
      body: {
        businessId: R,
        branchId: K,
        name: ' Gazoz ',
        price: 35,
        barcode: '8691000000069',
        stock: 2.5,
        unitType: 'L',
        image: '/uploads/x/a.png',
      },
    });
    assert.equal(add.status, 201, JSON.stringify(add.body));
    const p = add.body.product as Json;
    assert.deepEqual([p.name, p.category, p.stock, p.images, p.isActive], ['Gazoz', 'Genel', 2.5, ['/uploads/x/a.png'], true]);

    const edit = await s.api('PUT', '/api/vendor/products', {
      token,
      body: { businessId: R, branchId: K, productId: p.id, price: 40, stock: 1.23456 },
    });
    assert.deepEqual([edit.body.product.price, edit.body.product.stock, edit.body.product.name], [40, 1.235, 'Gazoz']);
    const off = await s.api('PUT', '/api/vendor/products', {
      token,
      body: { businessId: R, branchId: K, productId: p.id, isAvailable: false },
    });
    assert.equal(off.body.product.isAvailable, false);

    // Another branch does not reach it; its own branch deletes it.
    assert.equal(
      (await s.api('PUT', '/api/vendor/products', { token, body: { businessId: R, branchId: B, productId: p.id, price: 1 } })).status,
      404,
    );
    assert.equal((await s.api('DELETE', `/api/vendor/products?id=${p.id}&businessId=${R}&branchId=${B}`, { token })).status, 404);
    assert.equal((await s.api('DELETE', `/api/vendor/products?id=${p.id}&businessId=${R}&branchId=${K}`, { token })).status, 200);
    assert.ok(!branchList(await record(), 'branchProducts', K).some((x) => x.id === p.id));
  });

  test('bad input gets 400 with its reason and changes nothing', async () => {
    const cases: [string, string, Json, RegExp][] = [
      ['POST', '/api/vendor/products', { name: 'X', price: 0 }, /Fiyat/],
      ['POST', '/api/vendor/products', { name: 'X', price: 0, variants: [{ name: 'Tek', price: 5 }] }, /en az 2 varyant/],
      ['POST', '/api/vendor/products', { name: 'X', price: 5, stock: 1.5 }, /tam sayı/],
      ['POST', '/api/vendor/products', { name: 'X', price: 5, stock: -1 }, /stock/],
      ['POST', '/api/vendor/products', { name: 'X', price: 5, unitType: 'ton' }, /unitType/],
      ['POST', '/api/vendor/products', { name: 'X', price: 5, deliveryOptions: ['cargo'] }, /Kargo/],
      ['POST', '/api/vendor/products', { name: 'X', price: 5, images: ['javascript:alert(1)'] }, /images/],
      ['POST', '/api/vendor/products', { name: '  ', price: 5 }, /name/],
      ['POST', '/api/vendor/services', { name: 'X', price: 0 }, /Fiyat/],
      ['POST', '/api/vendor/services', { name: 'X', price: -5 }, /price/],
      ['POST', '/api/vendor/services', { name: 'X', price: 5, pricingModel: 'free' }, /pricingModel/],
      [
        'POST',
        '/api/vendor/services',
        { name: 'X', price: 5, optionGroups: [{ id: 'g', name: 'G', type: 'many', options: [] }] },
        /optionGroups/,
      ],
    ];
    const before = dataSnapshot(s.db);
    for (const [method, path, body, why] of cases) {
      const r = await s.api(method, path, { token, body: { businessId: R, branchId: K, ...body } });
      assert.equal(r.status, 400, `${JSON.stringify(body)} → ${JSON.stringify(r.body)}`);
      assert.match(r.body.error, why);
    }
    // Places: a business with branches needs one of them; one without takes none.
    assert.equal((await s.api('POST', '/api/vendor/products', { token, body: { businessId: R, name: 'X', price: 5 } })).status, 400);
    assert.equal(
      (await s.api('POST', '/api/vendor/products', { token, body: { businessId: R, branchId: s.ids.salonBranch, name: 'X', price: 5 } }))
        .status,
      404,
    );
    assert.equal(
      (await s.api('POST', '/api/vendor/products', { token, body: { businessId: s.ids.hotel, branchId: K, name: 'X', price: 5 } })).status,
      400,
    );
    assert.equal(dataSnapshot(s.db), before);
    // Services: deposit_then_final needs no price, and an appointment-free service keeps no deposit.
    const free = await s.api('POST', '/api/vendor/services', {
      token,
      body: {
        businessId: s.ids.hotel,
        name: 'Tamir',
        price: 0,
        pricingModel: 'deposit_then_final',
        requiresAppointment: false,
        depositAmount: 200,
      },
    });
    assert.equal(free.status, 201);
    assert.deepEqual([free.body.service.price, free.body.service.depositAmount], [0, 0]);
  });

  test('option groups: the dialog messages in order, a radio group keeps no maximum', async () => {
    const rec = await record();
    const iskender = branchList(rec, 'branchProducts', K).find((p) => p.name === 'İskender')!;
    const path = `/api/vendor/products/${iskender.id}/modifiers`;
    const opt = (name: string) => ({ id: `o-${name || 'blank'}`, name, priceAdd: 0, isAvailable: true });
    const cases: [Json[], string][] = [
      [[{ id: 'g1', name: ' ', type: 'radio', options: [opt('a')] }], 'Tüm grupların adı olmalı.'],
      [[{ id: 'g1', name: 'Sos', type: 'radio', options: [] }], '"Sos" grubuna en az bir seçenek ekleyin.'],
      [[{ id: 'g1', name: 'Sos', type: 'radio', options: [opt('Acı'), opt('')] }], '"Sos" grubundaki tüm seçeneklerin adı olmalı.'],
    ];
    for (const [optionGroups, message] of cases) {
      const r = await s.api('PATCH', path, { token, body: { businessId: R, branchId: K, optionGroups } });
      assert.deepEqual([r.status, r.body.error], [400, message]);
    }
    const ok = await s.api('PATCH', path, {
      token,
      body: {
        businessId: R,
        branchId: K,
        optionGroups: [{ id: 'g1', name: 'Sos', type: 'radio', required: true, maxSelections: 3, options: [opt('Acı')] }],
      },
    });
    assert.equal(ok.status, 200);
    assert.equal(ok.body.product.optionGroups[0].maxSelections, null);
    assert.equal(
      (await s.api('PATCH', path, { token, body: { businessId: R, branchId: B, optionGroups: [] } })).status,
      404,
      'other branch',
    );
  });

  test('shared catalog: whole-array writes keep unsent members, drop removed entries with their ties, refuse foreign ids', async () => {
    const rec = await record();
    const list = rec.defaultProducts as Json[];
    const [adana, ...rest] = list;
    const renamed = { ...adana, name: 'Adana Kebap (acılı)', optionGroups: undefined, images: undefined };
    const withoutMercimek = rest.filter((p) => p.name !== 'Mercimek Çorbası');
    const added = { id: 'ortak_1800000000000', name: 'Gözleme', price: 140, category: 'Hamur İşleri', isActive: true };
    const put = await s.api('PUT', '/api/vendor/businesses/shared-catalog', {
      token,
      body: { businessId: R, defaultProducts: [renamed, ...withoutMercimek, added] },
    });
    assert.equal(put.status, 200, JSON.stringify(put.body));
    const names = put.body.defaultProducts.map((p: Json) => p.name);
    assert.deepEqual(names, ['Adana Kebap (acılı)', 'Lahmacun', 'Ayran', 'Künefe', 'Gözleme']);
    assert.equal(put.body.defaultProducts[0].optionGroups.length, 2, 'groups the write left out are kept');
    assert.equal(put.body.defaultServices, undefined);

    const cases: [Json, number][] = [
      [{ defaultProducts: [added, added] }, 400],
      [{ defaultProducts: [{ id: branchList(rec, 'branchProducts', K)[0].id, name: 'Çalıntı', price: 1 }] }, 409],
      [{ defaultProducts: [{ id: 'x1', name: 'Bedava', price: 0 }] }, 400],
      [{}, 400],
    ];
    const before = dataSnapshot(s.db);
    for (const [body, status] of cases) {
      const r = await s.api('PUT', '/api/vendor/businesses/shared-catalog', { token, body: { businessId: R, ...body } });
      assert.equal(r.status, status, JSON.stringify(body));
    }
    // A manager whose role leaves the shared catalog out (view only) may not write it.
    const manager = (await s.login(DEMO_ACCOUNTS.viewer)).token;
    assert.equal(
      (await s.api('PUT', '/api/vendor/businesses/shared-catalog', { token: manager, body: { businessId: R, defaultProducts: [] } }))
        .status,
      403,
    );
    assert.equal(dataSnapshot(s.db).replace(/access_tokens.*\n?/g, ''), before.replace(/access_tokens.*\n?/g, ''));
    const shared = (await s.api('GET', `/api/vendor/businesses/shared-catalog?businessId=${R}`, { token })).body;
    assert.equal(shared.defaultProducts.length, 5);

    // A large shared list is written whole, beyond the general body limit.
    const many = Array.from({ length: 1500 }, (_, i) => ({
      id: `ortak_svc_big_${i}`,
      name: `Hizmet ${i}`,
      description: 'Uzun bir açıklama '.repeat(4),
      price: 100 + i,
    }));
    const big = await s.api('PUT', '/api/vendor/businesses/shared-catalog', {
      token,
      body: { businessId: s.ids.hotel, defaultServices: many },
    });
    assert.ok(JSON.stringify(many).length > s.settings.bodyLimitBytes);
    assert.equal(big.status, 200);
    assert.equal(big.body.defaultServices.length, 1500);
  });

  test('a whole-list write made from an older version is refused and changes nothing; the fresh one goes through', async () => {
    const first = await s.api('GET', `/api/vendor/businesses/shared-catalog?businessId=${R}`, { token });
    assert.equal(first.status, 200);
    const v1 = first.body.version;
    assert.match(v1, /^[0-9a-f]{20}$/);
    const products = first.body.defaultProducts as Json[];
    // One window adds an entry from the list it read...
    const added = await s.api('PUT', '/api/vendor/businesses/shared-catalog', {
      token,
      body: { businessId: R, version: v1, defaultProducts: [...products, { id: 'ortak_1800000000010', name: 'Bazlama', price: 30 }] },
    });
    assert.equal(added.status, 200, JSON.stringify(added.body));
    assert.notEqual(added.body.version, v1);
    // ...so the other window's write from the same old list, which never saw that entry, would delete it: refused.
    const before = dataSnapshot(s.db);
    const stale = await s.api('PUT', '/api/vendor/businesses/shared-catalog', { token, body: { businessId: R, version: v1, defaultProducts: products.slice(1) } });
    assert.deepEqual([stale.status, stale.body.error], [409, 'Ortak katalog siz düzenlerken değişti; güncel listeyle yeniden deneyin.']);
    assert.equal(dataSnapshot(s.db), before);
    // Read again, the same removal goes through and keeps the entry the other window added.
    const fresh = await s.api('GET', `/api/vendor/businesses/shared-catalog?businessId=${R}`, { token });
    assert.equal(fresh.body.version, added.body.version);
    const removed = await s.api('PUT', '/api/vendor/businesses/shared-catalog', {
      token,
      body: { businessId: R, version: fresh.body.version, defaultProducts: (fresh.body.defaultProducts as Json[]).slice(1) },
    });
    assert.equal(removed.status, 200, JSON.stringify(removed.body));
    assert.ok(removed.body.defaultProducts.some((p: Json) => p.name === 'Bazlama'));
  });

  test('cargo switched off refuses only a cargo option newly asked for: items that carry it stay editable, lists stay writable', async () => {
    const rec = await record();
    const [first] = rec.defaultProducts as Json[];
    // An entry saved while cargo was on, the business's cargo now off.
    s.db.prepare("UPDATE products SET delivery_options = '[\"standard\",\"cargo\"]' WHERE id = ?").run(first.id);
    const list = ((await record()).defaultProducts as Json[]).map((p) => ({ ...p, optionGroups: undefined }));
    const added = { id: 'ortak_1800000000001', name: 'Pişi', price: 60, category: 'Hamur İşleri', isActive: true };
    const put = await s.api('PUT', '/api/vendor/businesses/shared-catalog', { token, body: { businessId: R, defaultProducts: [...list, added] } });
    assert.equal(put.status, 200, JSON.stringify(put.body));
    assert.deepEqual(put.body.defaultProducts[0].deliveryOptions, ['standard', 'cargo']);
    // A new entry asking for cargo is still refused, and the list is left as it was.
    const refused = await s.api('PUT', '/api/vendor/businesses/shared-catalog', {
      token,
      body: { businessId: R, defaultProducts: [...put.body.defaultProducts, { id: 'ortak_1800000000002', name: 'Simit', price: 20, deliveryOptions: ['cargo'] }] },
    });
    assert.deepEqual([refused.status, refused.body.error], [400, 'Kargo gönderimi bu işletmede açık değil']);
    assert.equal(((await record()).defaultProducts as Json[]).length, put.body.defaultProducts.length);
  });

  test('a shared entry added to a branch, customised for one branch, and dropped from another', async () => {
    const add = await s.api('POST', '/api/vendor/products', {
      token,
      body: { businessId: R, branchId: B, name: 'Künefe', price: 180, ortakProductId: 'ortak_1700000000004' },
    });
    assert.equal(add.status, 201);
    assert.deepEqual(
      [add.body.product.name, add.body.product.ortakProductId, add.body.product.optionGroups.length],
      ['Künefe', 'ortak_1700000000004', 1],
    );
    const again = await s.api('POST', '/api/vendor/products', {
      token,
      body: { businessId: R, branchId: B, name: 'Künefe', price: 180, ortakProductId: 'ortak_1700000000004' },
    });
    assert.equal(again.status, 409);

    // Kadıköy offers Lahmacun unchanged; its own version takes the overrides and the tie goes.
    const custom = (price: number) =>
      s.api('POST', '/api/vendor/businesses/shared-catalog/customize-for-branch', {
        token,
        body: { businessId: R, branchId: K, type: 'product', itemId: 'ortak_1700000000002', overrides: { name: 'Lahmacun', price } },
      });
    assert.equal((await custom(125)).status, 200);
    assert.equal((await custom(130)).status, 200, 'a second change updates the same copy');
    const rec = await record();
    const copies = branchList(rec, 'branchProducts', K).filter((p) => p.ortakProductId === 'ortak_1700000000002');
    assert.deepEqual(
      copies.map((p) => [p.price, p.images.length]),
      [[130, 1]],
    );
    assert.ok(!rec.branchOrtakProductIds.find((e: Json) => e.branchId === K).productIds.includes('ortak_1700000000002'));
    assert.equal(rec.defaultProducts.find((p: Json) => p.id === 'ortak_1700000000002').price, 110, 'the shared entry is unchanged');
    assert.ok(rec.branchOrtakProductIds.find((e: Json) => e.branchId === B).productIds.includes('ortak_1700000000002'));

    // Deleting a tied entry in a branch only ends the tie.
    const del = await s.api('DELETE', `/api/vendor/products?id=ortak_1700000000003&businessId=${R}&branchId=${B}`, { token });
    assert.equal(del.status, 200);
    const after = await record();
    assert.ok(!after.branchOrtakProductIds.find((e: Json) => e.branchId === B).productIds.includes('ortak_1700000000003'));
    assert.ok(after.defaultProducts.some((p: Json) => p.id === 'ortak_1700000000003'));

    // Removing Lahmacun from the shared catalog ends its ties and leaves Kadıköy's version its own item, pointing
    // at nothing that is gone; editing it then changes that one item and adds no shared entry.
    const shared = await s.api('GET', `/api/vendor/businesses/shared-catalog?businessId=${R}`, { token });
    const without = (shared.body.defaultProducts as Json[]).filter((p) => p.id !== 'ortak_1700000000002');
    assert.equal((await s.api('PUT', '/api/vendor/businesses/shared-catalog', { token, body: { businessId: R, version: shared.body.version, defaultProducts: without } })).status, 200);
    const gone = await record();
    const copy = branchList(gone, 'branchProducts', K).find((p) => p.name === 'Lahmacun' && p.price === 130);
    assert.equal(copy?.ortakProductId ?? null, null);
    const edit = await s.api('PUT', '/api/vendor/products', { token, body: { businessId: R, branchId: K, productId: copy!.id, price: 135 } });
    assert.equal(edit.status, 200, JSON.stringify(edit.body));
    assert.equal((await record()).defaultProducts.length, without.length);

    const manager = (await s.login(DEMO_ACCOUNTS.branch)).token;
    const foreignBranch = await s.api('POST', '/api/vendor/businesses/shared-catalog/customize-for-branch', {
      token: manager,
      body: { businessId: R, branchId: B, type: 'service', itemId: 'ortak_svc_1700000000001', overrides: { price: 1 } },
    });
    assert.equal(foreignBranch.status, 403);
  });

  test('categories are written whole', async () => {
    const r = await s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.hotel}`, {
      token,
      body: { customCategories: ['Spa', 'Minibar', 'Spa'] },
    });
    assert.deepEqual(r.body.customCategories, ['Spa', 'Minibar']);
    assert.deepEqual((await record(s.ids.hotel)).customCategories, ['Spa', 'Minibar']);
    assert.equal(
      (await s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.hotel}`, { token, body: { customCategories: [''] } })).status,
      400,
    );
  });

  test('a category list made from an older version is refused, so two quick removals cannot restore the first', async () => {
    const put = (body: object) => s.api('PUT', `/api/vendor/businesses?businessId=${s.ids.hotel}`, { token, body });
    const set = await put({ customCategories: ['Spa', 'Minibar', 'Kahvaltı'] });
    const read = await record(s.ids.hotel);
    assert.equal(read.customCategoriesVersion, set.body.customCategoriesVersion);
    const first = await put({ customCategories: ['Minibar', 'Kahvaltı'], customCategoriesVersion: read.customCategoriesVersion });
    assert.equal(first.status, 200);
    // The second removal was made from the list before the first: it would bring 'Spa' back.
    const second = await put({ customCategories: ['Spa', 'Kahvaltı'], customCategoriesVersion: read.customCategoriesVersion });
    assert.equal(second.status, 409);
    assert.match(second.body.error, /Kategoriler siz düzenlerken değişti/);
    assert.deepEqual((await record(s.ids.hotel)).customCategories, ['Minibar', 'Kahvaltı']);
    const retried = await put({ customCategories: ['Kahvaltı'], customCategoriesVersion: first.body.customCategoriesVersion });
    assert.equal(retried.status, 200);
    assert.deepEqual((await record(s.ids.hotel)).customCategories, ['Kahvaltı']);
  });

  test('barcode look-up, the product database stand-in and the drawn pictures answer without sign-in', async () => {
    const hit = await s.api('GET', `/api/public/barcode/${demoBarcode(0)}`);
    assert.deepEqual(hit.body, {
      found: true,
      product: {
        barcode: demoBarcode(0),
        brand: 'Yayla',
        nameTr: 'Yayla Ayran 300 ml',
        nameEn: 'Ayran 300 ml',
        images: ['/uploads/demo/ayran.svg'],
        category: 'İçecek',
      },
    });
    assert.deepEqual((await s.api('GET', '/api/public/barcode/0000000000000')).body, { found: false });
    assert.equal((await s.api('GET', `/api/public/barcode/${encodeURIComponent("1' OR 1=1")}`)).status, 400);

    const code = withCheckDigit('869999000101');
    const off = await s.api('GET', `/api/v0/product/${code}.json`, { headers: { origin: 'http://elsewhere.test' } });
    assert.equal(off.headers.get('access-control-allow-origin'), '*');
    assert.equal(off.body.status, 1);
    assert.match(off.body.product.selected_images.front.display.tr, /^http:\/\/127\.0\.0\.1:\d+\/uploads\/demo\/kaynak-suyu\.svg$/);
    assert.equal(
      (await s.api('GET', `/api/v0/product/${demoBarcode(0)}.json`)).body.status,
      0,
      'marketplace codes are not in the stand-in',
    );

    const pic = await fetch(`${s.base}/uploads/demo/ayran.svg`);
    assert.equal(pic.headers.get('content-type'), 'image/svg+xml; charset=utf-8');
    assert.match(await pic.text(), /^<svg /);
    assert.equal((await fetch(`${s.base}/uploads/demo/..%2Fsecret.svg`)).status, 404);
  });
});

describe('catalog rules', () => {
  test('stock follows the sale unit; modifier checks stop at the first fault', () => {
    const p = (unitType: string, stock: number | null) => ({ unitType, stock, category: '', optionGroups: [] }) as unknown as ProductRecord;
    const cases: [string, number | null, number | null][] = [
      ['kg', 2.5, 2.5],
      ['kg', 1.23449, 1.234],
      ['m2', 0.0005, 0.001],
      ['piece', 3, 3],
      ['kg', null, null],
    ];
    for (const [unit, stock, want] of cases) assert.equal(normaliseProduct(p(unit, stock)).stock, want, `${unit} ${stock}`);
    assert.equal(normaliseProduct(p('kg', 1)).category, 'Genel');
    const g = (name: string, options: string[]) => ({
      id: 'g',
      name,
      type: 'radio' as const,
      required: false,
      options: options.map((n) => ({ id: n, name: n, priceAdd: 0, isAvailable: true })),
    });
    assert.equal(modifierProblem([g('A', ['x']), g('', [])]), 'Tüm grupların adı olmalı.');
    assert.equal(modifierProblem([g('A', []), g('', [])]), '"A" grubuna en az bir seçenek ekleyin.');
    assert.equal(modifierProblem([]), null);
  });
});
