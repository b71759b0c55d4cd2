// Writes the real marketplace refuses or accepts, seen in Chromium: a refused category list shows the server's own
// text where it was typed and changes nothing; the hotel's bathrobe, shown out of stock, is turned off and on again
// by its status chip with the server following both ways; a service with a deposit in kuruş (49,90) is saved.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const HOTEL = 'Boğaz Manzara Otel';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('refused and accepted writes', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let businesses;

  const api = (method, url, body) => callApi(stack.market.url, method, url, { token: vendor, body });
  const record = async (businessId) => (await api('GET', `/api/vendor/businesses?businessId=${businessId}`)).data.businesses[0];
  /** Every catalog item of a business record, wherever the record keeps it. */
  const itemsOf = (b, kind) => {
    const branchKey = kind === 'product' ? 'branchProducts' : 'branchServices';
    const own = kind === 'product' ? 'products' : 'services';
    const shared = kind === 'product' ? 'defaultProducts' : 'defaultServices';
    return [...(b[own] ?? []), ...(b[shared] ?? []), ...(b[branchKey] ?? []).flatMap((e) => e[own] ?? [])];
  };
  const openCatalog = async (business) => {
    await page.locator('[data-testid="business-select"]').selectOption({ label: business });
    await page.locator('[data-testid="sidebar"] button[data-page="urunler"]').click();
    await page.locator('[data-testid="catalog-page"]').waitFor();
    await page.locator('[data-tab="services"]').waitFor({ timeout: 20_000 });
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    businesses = (await api('GET', '/api/vendor/businesses')).data.businesses;
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('a category list the server refuses shows its text beside the field, keeps what was typed and changes nothing', async () => {
    const restaurant = businesses.find((b) => b.name === 'Lezzet Durağı');
    const before = (await record(restaurant.id)).customCategories ?? [];
    const long = 'Ç'.repeat(101);
    // What the server says to exactly this list, asked directly: the page must show the same words.
    const direct = await api('PUT', `/api/vendor/businesses?businessId=${restaurant.id}`, { customCategories: [...before, long] });
    assert.equal(direct.status, 400);
    assert.ok(typeof direct.data.error === 'string' && direct.data.error !== '');

    await openCatalog('Lezzet Durağı');
    await page.locator('[data-tab="categories"]').click();
    const tab = page.locator('[data-testid="categories-tab"]');
    const input = tab.getByPlaceholder('Yeni kategori adı...');
    await input.fill(long);
    await tab.getByRole('button', { name: 'Ekle', exact: true }).click();
    const refusal = tab.locator('[data-testid="refusal"]');
    await refusal.waitFor();
    assert.equal((await refusal.textContent()).trim(), direct.data.error);
    assert.equal(await input.inputValue(), long);
    assert.deepEqual((await record(restaurant.id)).customCategories ?? [], before);
  });

  it('the bathrobe shown out of stock is turned off and on again by its status chip, the server following both ways', async () => {
    const hotel = businesses.find((b) => b.name === HOTEL);
    const robe = () => record(hotel.id).then((b) => itemsOf(b, 'product').find((p) => p.name === 'Otel Bornozu'));
    assert.equal((await robe()).isAvailable, false);

    await openCatalog(HOTEL);
    await page.locator('[data-tab="products"]').click();
    await page.getByRole('button', { name: 'Liste gorunumu' }).click();
    const chip = page.locator('[data-testid="product-row"]', { hasText: 'Otel Bornozu' }).locator('[data-testid="status-chip"]');
    assert.equal((await chip.textContent()).trim(), 'Aktif');
    await chip.click();
    await page.locator('[data-testid="product-row"]', { hasText: 'Otel Bornozu' }).locator('[data-testid="status-chip"]', { hasText: 'Pasif' }).waitFor();
    assert.equal((await robe()).isActive, false);
    await chip.click();
    await page.locator('[data-testid="product-row"]', { hasText: 'Otel Bornozu' }).locator('[data-testid="status-chip"]', { hasText: 'Aktif' }).waitFor();
    assert.equal((await robe()).isActive, true);
    // A reload reads the same state back from the server.
    await page.getByRole('button', { name: 'Yenile' }).click();
    await page.locator('[data-testid="product-row"]', { hasText: 'Otel Bornozu' }).locator('[data-testid="status-chip"]', { hasText: 'Aktif' }).waitFor();
  });

  it('a deposit of 49,90 is saved with its kuruş', async () => {
    const hotel = businesses.find((b) => b.name === HOTEL);
    await openCatalog(HOTEL);
    await page.locator('[data-tab="services"]').click();
    await page.getByRole('button', { name: 'Randevulu' }).click();
    const form = page.locator('[data-testid="service-form"]');
    await form.getByPlaceholder('Hizmet adı').fill('Hamam Ritüeli');
    await form.getByPlaceholder('0', { exact: true }).fill('1200.50');
    await form.getByPlaceholder('0 (kapora yoksa boş bırakın)').fill('49.90');
    await form.getByRole('button', { name: 'Kaydet' }).click();
    await form.waitFor({ state: 'detached' });
    const saved = itemsOf(await record(hotel.id), 'service').find((s) => s.name === 'Hamam Ritüeli');
    assert.deepEqual([saved?.price, saved?.depositAmount, saved?.requiresAppointment], [1200.5, 49.9, true]);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
