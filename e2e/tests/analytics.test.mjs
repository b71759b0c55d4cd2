// The analytics page in Chromium against a real marketplace with a year of demo history: figures as the
// server computes them, periods, a reversed custom range refused, the CSV export downloaded byte for byte,
// an accessibility pass and screenshots in light and dark.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { utcDay } from '../lib/days.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));
const money = (v) => `${new Intl.NumberFormat('tr-TR', { maximumFractionDigits: 2 }).format(v)} ₺`;

describe('analytics page journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let restaurant;

  const analytics = async (query) =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/analytics?businessId=${restaurant}&${query}`, { token: vendor })).data;
  const card = (title) => page.locator('[data-testid="analytics-cards"] > div', { hasText: title }).locator('[data-testid="stat-value"]');
  const choose = async (label) => {
    const loaded = page.waitForResponse((r) => r.url().includes('/api/vendor/analytics?'));
    await page.getByRole('button', { name: label, exact: true }).click();
    return loaded;
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    restaurant = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;
    context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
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

  it('opens on this month with the figures the server computed, and switches periods', async () => {
    const loaded = page.waitForResponse((r) => r.url().includes('/api/vendor/analytics?') && r.url().includes('period=monthly'));
    await page.locator('[data-testid="sidebar"] button[data-page="hesap-analitik"]').click();
    assert.equal((await loaded).status(), 200);
    const month = await analytics('period=monthly');
    await page.locator('[data-testid="analytics-cards"]').waitFor();
    assert.equal(await card('Toplam Gelir').textContent(), money(month.summary.totalRevenue));
    assert.equal(await card('Net Kazanç').textContent(), money(month.summary.netAfterCommission));
    assert.equal(await card('Sipariş').textContent(), String(month.summary.totalOrders));
    // Every chart of the restaurant has something to draw.
    for (const id of ['analytics-trend', 'analytics-sources', 'analytics-hourly', 'analytics-weekday', 'analytics-top-products', 'analytics-modifiers', 'analytics-payouts'])
      assert.equal(await page.locator(`[data-testid="${id}"]`).count(), 1, id);
    await page.waitForLoadState('networkidle');
    await screenshot(page, 'analytics-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="analytics-page"]'), [], 'light');
    await page.locator('[data-testid="analytics-top-products"]').scrollIntoViewIfNeeded();
    await screenshot(page, 'analytics-light-middle');
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.locator('[data-testid="analytics-payouts"]').scrollIntoViewIfNeeded();
    await screenshot(page, 'analytics-dark-lower');
    await page.locator('[data-testid="analytics-page"]').evaluate((el) => el.closest('main').scrollTo(0, 0));
    await screenshot(page, 'analytics-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="analytics-page"]'), [], 'dark');
    await page.locator('[data-testid="theme-toggle"]').click();

    const year = await choose('Bu Yıl');
    assert.ok((await year).url().includes('period=yearly'));
    const yearly = await analytics('period=yearly');
    await page.locator('[data-testid="analytics-cards"]').waitFor();
    assert.equal(await card('Sipariş').textContent(), String(yearly.summary.totalOrders));
  });

  it('a custom range is asked for once applied; a reversed one is explained and never asked for', async () => {
    await page.getByRole('button', { name: 'Özel Aralık', exact: true }).click();
    await page.locator('[data-testid="analytics-custom-hint"]').waitFor();
    const [from, to] = await page.getByLabel('Tarih').all();
    await from.fill('2025-09-01');
    await to.fill('2025-08-01');
    const asked = [];
    const onRequest = (r) => r.url().includes('period=custom') && asked.push(r.url());
    page.on('request', onRequest);
    await page.getByRole('button', { name: 'Uygula' }).click();
    await page.locator('[data-testid="analytics-range-error"]', { hasText: 'Başlangıç tarihi bitiş tarihinden sonra olamaz.' }).waitFor();
    page.off('request', onRequest);
    assert.deepEqual(asked, []);
    await to.fill('2025-09-30');
    const ok = page.waitForResponse((r) => r.url().includes('period=custom') && r.url().includes('endDate=2025-09-30'));
    await page.getByRole('button', { name: 'Uygula' }).click();
    assert.equal((await ok).status(), 200);
    const sept = await analytics('period=custom&startDate=2025-09-01&endDate=2025-09-30');
    await page.locator('[data-testid="analytics-cards"]').waitFor();
    assert.equal(await card('Toplam Gelir').textContent(), money(sept.summary.totalRevenue));
  });

  it('the export downloads the summary of the shown period, byte for byte', async () => {
    await choose('Bu Hafta');
    await page.locator('[data-testid="analytics-cards"]').waitFor();
    const week = await analytics('period=weekly');
    const downloaded = page.waitForEvent('download');
    const dayBefore = utcDay();
    await page.getByRole('button', { name: 'Dışa Aktar' }).click();
    const file = await downloaded;
    // The name carries the universal-time day of the click, which may be either side of a midnight.
    const names = [dayBefore, utcDay()].map((day) => `analitik-weekly-${day}.csv`);
    assert.ok(names.includes(file.suggestedFilename()), `${file.suggestedFilename()} is not one of ${names}`);
    const s = week.summary;
    const expected =
      '\uFEFF' +
      [
        ['Donem', 'weekly'],
        ['Toplam Gelir', s.totalRevenue],
        ['Net Kazanc', s.netAfterCommission],
        ['Komisyon', s.commissionAmount],
        ['Toplam Siparis', s.totalOrders],
        ['Toplam Randevu', s.totalAppointments],
        ['Yeni Musteri', week.customerStats.newThisPeriod],
        ['Ort. Siparis', s.avgOrderValue],
      ]
        .map((r) => r.join(','))
        .join('\n');
    assert.deepEqual(readFileSync(await file.path()), Buffer.from(expected, 'utf8'));
    assert.deepEqual(seriousProblems(problems), []);
  });
});
