// Service packages on the catalog page in Chromium against a real marketplace: a package made with a cover
// picture, withdrawn and published again; a customer's booking of it arriving live while the requests tab is
// open, and the salon's answers to it; accessibility and screenshots light and dark.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { ean13Png } from '../lib/barcodeImage.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const SALON = 'Işıltı Güzellik Salonu';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('service package journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let customer;
  let salon;
  let created;

  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const packages = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/business-service-packages?businessId=${salon}`, { token: vendor })).data.packages;
  const bookings = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/business-service-bookings?businessId=${salon}`, { token: vendor })).data.bookings;
  const lightAndDark = async (name, selector) => {
    await screenshot(page, `${name}-light`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
    await screenshot(page, `${name}-dark`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    const login = async (email) => (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email, password: 'demo1234' } })).data.token;
    vendor = await login(DEMO.vendor);
    customer = await login(DEMO.customer);
    salon = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses.find((b) => b.name === SALON).id;

    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await page.locator('[data-testid="sidebar"] button[data-page="urunler"]').click();
    await page.locator('[data-testid="catalog-page"]').waitFor();
    await page.locator('[data-tab="packages"]').click();
    await page.locator('[data-testid="package-grid"]').waitFor({ timeout: 20_000 });
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it("shows the salon's packages and passes the accessibility check (screenshots light and dark)", async () => {
    await page.locator('[data-package-id="pk-cilt5"]', { hasText: '1 yorum' }).waitFor();
    await lightAndDark('packages', '[data-testid="packages-tab"]');
  });

  it('creates a remote package with a cover picture, then withdraws and publishes it', async () => {
    await page.getByRole('button', { name: 'Yeni Paket' }).click();
    const form = page.locator('[data-testid="package-form"]');
    // The salon has not finished its payment provider registration: remote work warns.
    await form.locator('[data-testid="provider-warning"]').waitFor();
    await form.getByLabel('Başlık *').fill('Online Makyaj Danışmanlığı');
    await form.getByLabel('Fiyat (₺) *').fill('750');
    await form.getByLabel('Teslim (gün)').fill('3');
    await form.getByLabel('Revizyon', { exact: true }).fill('1');
    const uploaded = page.waitForResponse((r) => r.url().endsWith('/api/upload'));
    await form.locator('[data-testid="cover-input"]').setInputFiles({ name: 'kapak.png', mimeType: 'image/png', buffer: ean13Png('8690000000001') });
    assert.equal((await uploaded).status(), 201);
    await form.locator('[data-testid="cover-preview"]').waitFor();
    await screenshot(page, 'packages-form');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="package-form"]'), []);
    await form.getByRole('button', { name: 'Oluştur' }).click();
    await form.waitFor({ state: 'detached' });
    await page.getByText('Paket oluşturuldu').waitFor();
    created = (await packages()).find((p) => p.title === 'Online Makyaj Danışmanlığı');
    assert.deepEqual([created.fulfillmentMode, created.fixedPrice, created.deliveryDays, created.revisionCount, created.isActive], ['remote', 750, 3, 1, true]);
    assert.match(created.image, /\/uploads\/biz_.*\/service-packages\//);
    const card = page.locator(`[data-package-id="${created._id}"]`);
    assert.equal(await card.locator('img').first().evaluate((img) => img.complete && img.naturalWidth > 0), true, 'the cover is served back');

    await card.getByRole('switch').click();
    await card.getByText('Pasif').first().waitFor();
    assert.equal((await packages()).find((p) => p._id === created._id).isActive, false);
    const refused = await callApi(stack.market.url, 'POST', '/api/business-service-bookings', { token: customer, body: { packageId: created._id } });
    assert.equal(refused.status, 404, 'a withdrawn package takes no bookings');
    await card.getByRole('switch').click();
    await card.locator('[role="switch"][aria-checked="true"]').waitFor();
  });

  it("a customer's booking arrives live on the requests tab and is accepted", async () => {
    await page.locator('[data-tab="package-requests"]').click();
    await page.locator('[data-testid="booking-list"]').waitFor({ timeout: 15_000 });
    const before = await page.locator('[data-booking-id]').count();
    const booked = await callApi(stack.market.url, 'POST', '/api/business-service-bookings', {
      token: customer,
      body: { packageId: created._id, brief: 'Nişan için doğal bir makyaj önerisi istiyorum.' },
    });
    assert.equal(booked.status, 201, JSON.stringify(booked.data));
    const row = page.locator(`[data-booking-id="${booked.data.booking._id}"]`);
    await row.waitFor({ timeout: 10_000 });
    assert.equal(await page.locator('[data-booking-id]').count(), before + 1);
    assert.match(await row.textContent(), /Ayşe Müşteri · Uzaktan/);
    await lightAndDark('package-requests', '[data-testid="package-requests-tab"]');

    const answered = page.waitForResponse((r) => r.url().includes(`/api/business-service-bookings/${booked.data.booking._id}`));
    await row.getByRole('button', { name: 'Kabul Et' }).click();
    assert.equal((await answered).status(), 200);
    await row.waitFor({ state: 'detached' });
    const after = (await bookings()).find((b) => b._id === booked.data.booking._id);
    assert.deepEqual([after.status, after.deliveryStatus], ['confirmed', 'awaiting_payment']);
  });

  it('rejects a pending request with a reason and delivers remote work with links', async () => {
    const pending = page.locator('[data-booking-id][data-status="pending"]').first();
    const id = await pending.getAttribute('data-booking-id');
    await pending.getByRole('button', { name: 'Reddet' }).click();
    await pending.getByLabel('Red sebebi (isteğe bağlı)').fill('Bu tarihte doluyuz');
    await pending.getByRole('button', { name: 'Reddet' }).last().click();
    await page.locator(`[data-booking-id="${id}"]`).waitFor({ state: 'detached' });
    const rejected = (await bookings()).find((b) => b._id === id);
    assert.deepEqual([rejected.status, rejected.rejectReason], ['rejected', 'Bu tarihte doluyuz']);

    await page.getByRole('button', { name: 'Tümü' }).click();
    const working = page.locator('[data-booking-id][data-status="confirmed"]', { hasText: 'Devam ediyor' }).first();
    await working.waitFor();
    const workId = await working.getAttribute('data-booking-id');
    await working.getByRole('button', { name: 'Teslim Et' }).click();
    await working.getByLabel('Teslim linkleri (satır veya virgülle ayırın)').fill('https://drive.example/a, https://drive.example/b\nhttps://drive.example/c');
    await working.getByLabel('Teslim notu').fill('Üç öneri');
    await working.getByRole('button', { name: 'Teslim Et' }).last().click();
    await page.locator(`[data-booking-id="${workId}"]`, { hasText: 'Teslim edildi' }).waitFor();
    const delivered = (await bookings()).find((b) => b._id === workId);
    assert.deepEqual([delivered.deliveryStatus, delivered.deliverableUrls.length, delivered.deliveryNote], ['delivered', 3, 'Üç öneri']);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
