// The catalog page in Chromium against a real marketplace: a product created by barcode (the marketplace's
// own table, then the product database's stand-in, then an unknown code), its option groups, its move to the
// shared catalog and a branch-only version in the second branch; the image-file scan; accessibility and
// screenshots light and dark.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { ean13Png } from '../lib/barcodeImage.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

/** EAN-13 check digit, as the demo barcode table computes it. */
const ean = (body) => {
  const sum = [...body].reverse().reduce((acc, d, i) => acc + Number(d) * (i % 2 === 0 ? 3 : 1), 0);
  return body + String((10 - (sum % 10)) % 10);
};
const MARKETPLACE_CODE = ean('869100000006'); // "Serinlik" lemon soda, in the marketplace's table
const PRODUCT_DB_CODE = ean('869999000101'); // spring water, only in the product database stand-in
const UNKNOWN_CODE = ean('869000000000');

const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('catalog page journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let restaurant;
  let branches;

  const products = () => page.locator('[data-tab="products"]');
  const form = () => page.locator('[data-testid="product-form"]');
  const ownCard = (name) => page.locator('[data-testid="own-section"] [data-testid="product-card"]', { hasText: name });
  const sharedCard = (name) => page.locator('[data-testid="shared-section"] [data-testid="product-card"]', { hasText: name });
  const record = async (branchId) => {
    const b = (await callApi(stack.market.url, 'GET', `/api/vendor/businesses?businessId=${restaurant}`, { token: vendor })).data.businesses[0];
    return { b, own: b.branchProducts.find((e) => e.branchId === branchId)?.products ?? [] };
  };
  /** Types a code into the barcode field as a hardware reader does (the code, then Enter). */
  const scanByReader = async (code) => {
    const field = form().getByPlaceholder('Barkod numarası');
    await field.fill('');
    await field.pressSequentially(code, { delay: 5 });
    await field.press('Enter');
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    // The product database is the local stand-in, so the fallback runs without internet.
    stack.site.setEnv({ NEXT_PUBLIC_API_BASE_URL: stack.market.url, NEXT_PUBLIC_SOCKET_URL: stack.market.url, NEXT_PUBLIC_OPEN_FOOD_FACTS_URL: stack.market.url });
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const first = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0];
    restaurant = first.id;
    branches = first.branches;

    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="sidebar"] button[data-page="urunler"]').click();
    await page.locator('[data-testid="catalog-page"]').waitFor();
    await page.locator('[data-testid="service-list"]').waitFor({ timeout: 20_000 });
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('shows the branch catalog, passes axe, light and dark', async () => {
    await products().click();
    await sharedCard('Adana Kebap').first().waitFor();
    await ownCard('Şalgam').waitFor();
    assert.match(await ownCard('Şalgam').textContent(), /Stok yok/);
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="catalog-page"]'), []);
    await page.waitForLoadState('networkidle');
    await screenshot(page, 'catalog-light');
    await page.locator('[data-testid="theme-toggle"]').click();
    await screenshot(page, 'catalog-dark');
    await page.locator('[data-testid="theme-toggle"]').click();

    await page.getByRole('button', { name: 'Ürün Ekle' }).click();
    await form().waitFor();
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="product-form"]'), []);
    await screenshot(page, 'catalog-product-form');
    await form().getByRole('button', { name: 'Iptal' }).click();
  });

  it('creates a product by barcode: marketplace hit, product-database fallback, unknown code', async () => {
    await page.getByRole('button', { name: 'Ürün Ekle' }).click();
    const chips = form().locator('[data-testid="barcode-suggestions"]');

    const own = page.waitForResponse((r) => r.url().includes(`/api/public/barcode/${MARKETPLACE_CODE}`));
    await scanByReader(MARKETPLACE_CODE);
    assert.equal((await own).status(), 200);
    await chips.getByRole('button', { name: 'Serinlik - Gazoz 250 ml (TR)' }).waitFor();
    await chips.getByRole('button', { name: 'Serinlik (Marka)' }).waitFor();
    assert.equal(await form().getByPlaceholder('örn. İçecek, Gıda...').inputValue(), 'İçecek');
    assert.match(await form().getByAltText('Resim 1').getAttribute('src'), /\/uploads\/demo\/gazoz\.svg$/);

    const fallback = page.waitForResponse((r) => r.url().endsWith(`/api/v0/product/${PRODUCT_DB_CODE}.json`));
    await scanByReader(PRODUCT_DB_CODE);
    assert.equal((await fallback).status(), 200);
    await chips.getByRole('button', { name: 'Dağpınarı - Doğal Kaynak Suyu 1,5 L (TR)' }).click();
    assert.equal(await form().getByPlaceholder('Ürün adı').inputValue(), 'Dağpınarı - Doğal Kaynak Suyu 1,5 L');
    // The first look-up's category and picture stay.
    assert.equal(await form().getByPlaceholder('örn. İçecek, Gıda...').inputValue(), 'İçecek');

    const unknown = page.waitForResponse((r) => r.url().endsWith(`/api/v0/product/${UNKNOWN_CODE}.json`));
    await scanByReader(UNKNOWN_CODE);
    await unknown;
    await chips.waitFor({ state: 'detached' });
    assert.equal(await form().count(), 1, 'Enter in the barcode field never submits the form');

    await form().getByPlaceholder('Barkod numarası').fill(PRODUCT_DB_CODE);
    await form().getByPlaceholder('0', { exact: true }).fill('24.5');
    await form().getByPlaceholder('örn: 50').fill('36');
    const saved = page.waitForResponse((r) => r.url().endsWith('/api/vendor/products') && r.request().method() === 'POST');
    await form().getByRole('button', { name: 'Kaydet' }).click();
    assert.equal((await saved).status(), 201);
    await form().waitFor({ state: 'detached' });
    await ownCard('Dağpınarı').waitFor();

    const { own: list } = await record(branches[0].id);
    const created = list.find((p) => p.barcode === PRODUCT_DB_CODE);
    assert.deepEqual([created.name, created.price, created.stock, created.isAvailable, created.category], ['Dağpınarı - Doğal Kaynak Suyu 1,5 L', 24.5, 36, true, 'İçecek']);
  });

  it('edits its option groups, moves it to the shared catalog and customises it for the second branch', async () => {
    await ownCard('Dağpınarı').getByRole('button', { name: 'Seçenekler' }).click();
    const dialog = page.locator('[data-testid="option-group-dialog"]');
    await dialog.getByRole('button', { name: /Grup Ekle/ }).click();
    await dialog.getByPlaceholder('Grup adı (ör: Boyut, Ekstralar)').fill('Soğukluk');
    await dialog.getByRole('button', { name: 'Kaydet' }).click();
    await dialog.getByText('"Soğukluk" grubuna en az bir seçenek ekleyin.').waitFor();
    await dialog.getByRole('button', { name: /Seçenek ekle/ }).click();
    await dialog.getByPlaceholder('Seçenek adı').fill('Buz gibi');
    await dialog.getByRole('button', { name: /Seçenek ekle/ }).click();
    await dialog.getByPlaceholder('Seçenek adı').nth(1).fill('Oda sıcaklığında');
    await dialog.getByPlaceholder('+₺0').nth(1).fill('2.5');
    const patched = page.waitForResponse((r) => r.url().endsWith('/modifiers') && r.request().method() === 'PATCH');
    await dialog.getByRole('button', { name: 'Kaydet' }).click();
    assert.equal((await patched).status(), 200);
    await dialog.waitFor({ state: 'detached' });
    assert.match(await ownCard('Dağpınarı').textContent(), /1 seçenek grubu/);
    const groups = (await record(branches[0].id)).own.find((p) => p.barcode === PRODUCT_DB_CODE).optionGroups;
    assert.deepEqual(groups.map((g) => [g.name, g.options.map((o) => [o.name, o.priceAdd])]), [['Soğukluk', [['Buz gibi', 0], ['Oda sıcaklığında', 2.5]]]]);

    const moved = page.waitForResponse((r) => r.url().endsWith('/api/vendor/businesses/shared-catalog') && r.request().method() === 'PUT');
    await ownCard('Dağpınarı').getByRole('button', { name: 'Ortak Kataloga Taşı' }).click();
    assert.equal((await moved).status(), 200);
    const { b } = await record(branches[0].id);
    const entry = b.defaultProducts.find((p) => p.barcode === PRODUCT_DB_CODE);
    assert.ok(entry && /^ortak_\d+$/.test(entry.id));
    assert.equal(entry.price, 24.5);

    // The second branch takes it from the pool and keeps its own price.
    const reloaded = page.waitForResponse((r) => r.url().includes('/api/vendor/businesses?businessId='));
    await page.locator('[data-testid="catalog-branch-select"]').selectOption(branches[1].id);
    await reloaded;
    const pool = page.locator('[data-testid="quick-add"] [data-testid="pool-entry"]', { hasText: 'Dağpınarı' });
    await pool.getByRole('button', { name: 'Şubeye ekle' }).click();
    await pool.getByText('Eklendi').waitFor();
    await sharedCard('Dağpınarı').getByRole('button', { name: 'Düzenle' }).click();
    const scope = page.locator('[data-testid="scope-choice"]');
    await scope.getByRole('button', { name: /Şubeye özel kaydet/ }).click();
    await scope.getByRole('button', { name: 'Düzenleme formunu aç' }).click();
    await form().getByPlaceholder('0', { exact: true }).fill('27');
    const customised = page.waitForResponse((r) => r.url().endsWith('/customize-for-branch'));
    await form().getByRole('button', { name: 'Kaydet' }).click();
    assert.equal((await customised).status(), 200);
    await form().waitFor({ state: 'detached' });
    await sharedCard('Dağpınarı').filter({ hasText: '27' }).waitFor();

    const after = await record(branches[1].id);
    const copies = after.own.filter((p) => p.ortakProductId === entry.id);
    assert.deepEqual(copies.map((p) => p.price), [27]);
    assert.equal(after.b.defaultProducts.find((p) => p.id === entry.id).price, 24.5, 'the shared entry is unchanged');
  });

  it('reads a barcode from an image file', async () => {
    await page.getByRole('button', { name: 'Ürün Ekle' }).click();
    await form().getByRole('button', { name: 'Barkod Tara' }).click();
    const scanner = page.locator('[data-testid="barcode-scanner"]');
    await scanner.waitFor();
    // No camera in headless Chromium: the camera tab says so and the dialog stays open.
    await scanner.locator('[data-testid="scanner-message"]').waitFor({ timeout: 15_000 });
    await scanner.getByRole('tab', { name: 'Resimden Oku' }).click();
    const looked = page.waitForResponse((r) => r.url().endsWith(`/api/v0/product/${PRODUCT_DB_CODE}.json`));
    await scanner.locator('[data-testid="barcode-image-input"]').setInputFiles({ name: 'barkod.png', mimeType: 'image/png', buffer: ean13Png(PRODUCT_DB_CODE) });
    await scanner.waitFor({ state: 'detached', timeout: 20_000 }).catch(async (e) => {
      throw new Error(`${e.message}\nscanner says: ${await scanner.textContent()}`);
    });
    assert.equal(await form().getByPlaceholder('Barkod numarası').inputValue(), PRODUCT_DB_CODE);
    await looked;
    await form().locator('[data-testid="barcode-suggestions"]').waitFor();

    // A picture that holds no code leaves the dialog open with its message.
    await form().getByRole('button', { name: 'Barkod Tara' }).click();
    await scanner.getByRole('tab', { name: 'Resimden Oku' }).click();
    await scanner.locator('[data-testid="barcode-image-input"]').setInputFiles({
      name: 'bos.png',
      mimeType: 'image/png',
      buffer: ean13Png(null),
    });
    await scanner.getByText('Resimde barkod bulunamadı. Lütfen net bir barkod resmi seçin.').waitFor({ timeout: 20_000 });
    await page.keyboard.press('Escape');
    await scanner.waitFor({ state: 'detached' });
    await form().getByRole('button', { name: 'Iptal' }).click();
    assert.deepEqual(seriousProblems(problems), []);
  });
});
