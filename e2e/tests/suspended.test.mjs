// Suspended products in Chromium against a real marketplace: the restaurant's fund, a hand-out recorded (the fund
// follows), a hand-out refused because the fund ran short meanwhile, the history of donations and hand-outs, and
// a product made donatable; accessibility and screenshots light and dark.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const SLUG = 'lezzet-duragi';
const LAHMACUN = 'ortak_1700000000002';
const AYRAN = 'ortak_1700000000003';
const ADANA = 'ortak_1700000000001';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('suspended products journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let restaurant;

  const fund = async () => (await callApi(stack.market.url, 'GET', `/api/businesses/${SLUG}/suspended-fund`)).data.fund;
  const available = async (productId) => (await fund()).items.find((i) => i.productId === productId).available;
  const figures = () => page.locator('[data-testid="suspended-figure"]').allTextContents();
  const tab = (name) => page.getByRole('tab', { name }).click();
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const lightAndDark = async (name) => {
    await screenshot(page, `${name}-light`);
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="suspended-page"]'), []);
    await toggleTheme();
    await screenshot(page, `${name}-dark`);
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="suspended-page"]'), []);
    await toggleTheme();
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    restaurant = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses.find((b) => b.name === 'Lezzet Durağı');

    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="sidebar"] button[data-page="askida-urun"]').click();
    await page.locator('[data-testid="suspended-fund"]').waitFor({ timeout: 20_000 });
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it("shows the restaurant's fund (accessibility, light and dark)", async () => {
    const f = await fund();
    const left = f.items.reduce((n, i) => n + i.available, 0);
    assert.deepEqual(await figures(), [String(f.totalDonations), String(f.totalDispensed), String(left)]);
    assert.equal(await page.locator('[data-testid="fund-row"]').count(), f.items.length);
    await lightAndDark('suspended');
  });

  it('records a hand-out: the fund and the figures follow, the form is cleared', async () => {
    const before = await available(LAHMACUN);
    await tab('Teslim');
    await page.getByLabel('Lahmacun miktar').fill('2');
    await page.getByPlaceholder('Teslim notu (maks. 500 karakter)').fill('Akşam iki öğrenciye verildi.');
    const sent = page.waitForResponse((r) => r.url().endsWith('/suspended-fund/dispense'));
    await page.getByTestId('suspended-handout').click();
    assert.equal((await sent).status(), 201);
    await page.getByText('Teslim kaydedildi.').waitFor();
    assert.equal(await available(LAHMACUN), before - 2);
    assert.equal(await page.getByLabel('Lahmacun miktar').inputValue(), '0');
    assert.equal(await page.getByPlaceholder('Teslim notu (maks. 500 karakter)').inputValue(), '');
  });

  it('a hand-out larger than what is left after another hand-out meanwhile is refused with its reason', async () => {
    const all = await available(AYRAN);
    await page.getByLabel('Ayran miktar').fill(String(all));
    await page.getByPlaceholder('Teslim notu (maks. 500 karakter)').fill('Kalan ayranlar.');
    // Someone else at the counter hands one out first.
    const other = await callApi(stack.market.url, 'POST', `/api/businesses/${SLUG}/suspended-fund/dispense`, {
      token: vendor,
      body: { items: [{ productId: AYRAN, quantity: 1 }], note: 'Kasadan' },
    });
    assert.equal(other.status, 201);
    await page.getByTestId('suspended-handout').click();
    const refused = page.locator('[data-testid="suspended-dispense"] [role="alert"]');
    await refused.waitFor();
    assert.equal(await refused.textContent(), 'Kumbarada yeterli ürün yok');
    assert.equal(await page.getByText('Teslim kaydedildi.').count(), 0, "the last hand-out's notice made way");
    assert.equal(await available(AYRAN), all - 1, 'nothing more was taken');
    assert.equal(await page.getByPlaceholder('Teslim notu (maks. 500 karakter)').inputValue(), 'Kalan ayranlar.', 'the form keeps what was typed');
    await screenshot(page, 'suspended-dispense-refused');
  });

  it('lists donations and hand-outs in the history', async () => {
    await tab('Geçmiş');
    await page.locator('[data-testid="donation-row"]').first().waitFor();
    const donors = await page.locator('[data-testid="donation-row"] td:first-child').allTextContents();
    assert.ok(donors.includes('Hayırsever') && donors.includes('Ayşe Müşteri'), donors.join(', '));
    await page.getByRole('button', { name: 'Teslimler' }).click();
    const newest = page.locator('[data-testid="dispense-card"]').first();
    assert.match(await newest.textContent(), /Ayran × 1.*Kasadan/);
    assert.match(await page.locator('[data-testid="dispense-card"]', { hasText: 'Akşam iki öğrenciye verildi.' }).textContent(), /Lahmacun × 2/);
    assert.equal(await page.getByRole('button', { name: 'Sonraki' }).isDisabled(), true);
    // The view buttons change colour with a short transition, and the pointer's hover lightens one.
    await page.mouse.move(0, 0);
    await page.waitForTimeout(400);
    await lightAndDark('suspended-history');
  });

  it('makes a product donatable', async () => {
    await tab('Ürünler');
    const adana = page.getByLabel('Adana Kebap askıya alınabilir');
    assert.equal(await adana.isChecked(), false);
    await adana.check();
    const saved = page.waitForResponse((r) => r.url().endsWith('/api/vendor/businesses/update'));
    await page.getByRole('button', { name: 'Kaydet' }).click();
    assert.equal((await saved).status(), 200);
    await page.getByText('Kaydedildi.').waitFor();
    const business = (await callApi(stack.market.url, 'GET', `/api/vendor/businesses?businessId=${restaurant.id}`, { token: vendor })).data.businesses[0];
    assert.equal(business.defaultProducts.find((p) => p.id === ADANA).suspendable, true);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
