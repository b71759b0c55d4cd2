// Business setup in Chromium against a real marketplace: the profile and its map position (tiles from the
// marketplace's stand-in), the unsaved-changes guard, the remembered subscription tab, payment methods and modules.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
const HOTEL = 'Boğaz Manzara Otel';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('business setup journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let ids;

  const nav = (key) => page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`);
  const status = () => page.locator('[data-testid="save-status"]');
  const business = async (id) =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/businesses?businessId=${id}`, { token: vendor })).data.businesses[0];
  const openSettings = async () => {
    await nav('ayarlar').click();
    await page.locator('[data-testid="settings-page"]').waitFor();
  };
  /** The map has drawn tiles from the stand-in. */
  const tilesDrawn = async () => {
    const tile = page.locator('[data-testid="map-picker"] img.leaflet-tile-loaded').first();
    await tile.waitFor({ timeout: 15_000 });
    assert.ok((await tile.getAttribute('src')).startsWith(`${stack.market.url}/tiles/`));
  };

  /** Every picture of the page has arrived (the demo pictures come from the marketplace). */
  const picturesShown = () =>
    page.waitForFunction(() => [...document.querySelectorAll('[data-testid="settings-page"] img')].every((i) => i.complete && i.naturalWidth > 0), null, {
      timeout: 15_000,
    });

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const list = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses;
    ids = Object.fromEntries(list.map((b) => [b.name, b.id]));
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, RESTAURANT);
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('the dashboard renew button opens the subscription tab once; the next visit opens on general', async () => {
    await page.locator('[data-testid="subscription-warning"]').getByRole('button').click();
    const view = page.locator('[data-testid="subscription-view"]');
    await view.waitFor();
    assert.equal(await page.locator('[data-tab="subscription"]').getAttribute('aria-selected'), 'true');
    // 599 less 10 %, plus the active add-ons delivery (79), campaigns (69) and parking (149).
    assert.match(await view.locator('[data-testid="plan-monthly"]').textContent(), /836 TL/);
    assert.equal(await view.locator('[data-testid="active-addon"]').count(), 4);
    await nav('dashboard').click();
    await openSettings();
    await page.locator('[data-testid="general-tab"]').waitFor();
  });

  it('edits the branch profile and the map position, saved for the branch; the map draws from the tile stand-in', async () => {
    await page.locator('[data-testid="settings-title"]', { hasText: 'Kadıköy Şubesi — Ayarlar' }).waitFor();
    await tilesDrawn();
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="settings-page"]'), []);
    await screenshot(page, 'settings-light');

    await page.getByLabel('Açıklama', { exact: true }).fill('Moda sahiline iki dakika; yeni teras.');
    assert.equal(await status().textContent(), 'Kaydedilmemiş değişiklikler var.');
    const before = await page.locator('[data-testid="coordinates"]').textContent();
    // A click on the map moves the marker there, then the marker is dragged a little further.
    const map = page.locator('[data-testid="map-picker"]');
    await map.scrollIntoViewIfNeeded();
    const box = await map.boundingBox();
    await page.mouse.click(box.x + box.width * 0.3, box.y + box.height * 0.4);
    await page.waitForFunction((text) => document.querySelector('[data-testid="coordinates"]')?.textContent !== text, before);
    const marker = page.locator('[data-testid="map-picker"] .leaflet-marker-icon');
    const m = await marker.boundingBox();
    await page.mouse.move(m.x + m.width / 2, m.y + m.height - 4);
    await page.mouse.down();
    await page.mouse.move(m.x + m.width / 2 + 40, m.y + m.height + 20, { steps: 8 });
    await page.mouse.up();
    const after = await page.locator('[data-testid="coordinates"]').textContent();
    assert.notEqual(after, before);
    await screenshot(page, 'settings-map-light');

    const saved = page.waitForResponse((r) => r.url().includes('/api/vendor/businesses/branches') && r.request().method() === 'PATCH');
    await page.locator('[data-testid="save-button"]').click();
    assert.equal((await saved).status(), 200);
    await page.locator('[data-testid="save-status"]', { hasText: '✓ Kaydedildi.' }).waitFor();
    const branch = (await business(ids[RESTAURANT])).branches[0];
    assert.equal(branch.description, 'Moda sahiline iki dakika; yeni teras.');
    const [lat, lng] = after.replace(/^[^0-9]*/, '').split(',').map(Number);
    assert.ok(Math.abs(branch.location.lat - lat) < 1e-4 && Math.abs(branch.location.lng - lng) < 1e-4, `${JSON.stringify(branch.location)} vs ${after}`);
  });

  it('leaving a dirty tab asks first: cancel stays, discard leaves; the hours of the branch are saved', async () => {
    await page.locator('[data-tab="hours"]').click();
    await page.getByRole('button', { name: 'Her gün 09:00-18:00' }).click();
    await nav('siparisler').click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('heading', { name: 'Kaydedilmemiş Değişiklikler' }).waitFor();
    await dialog.getByRole('button', { name: 'İptal' }).click();
    assert.equal(await page.locator('[data-testid="settings-page"]').count(), 1);
    assert.equal(await status().textContent(), 'Kaydedilmemiş değişiklikler var.');

    // "Kaydet ve Devam Et" saves the hours, then carries out the navigation.
    await nav('siparisler').click();
    const saved = page.waitForResponse((r) => r.url().includes('/api/vendor/businesses/branches') && r.request().method() === 'PATCH');
    await dialog.getByRole('button', { name: 'Kaydet ve Devam Et' }).click();
    assert.equal((await saved).status(), 200);
    await page.locator('[data-testid="orders-page"]').waitFor();
    const hours = (await business(ids[RESTAURANT])).branches[0].workingHours;
    assert.deepEqual(hours[6], { day: 'Pazar', closed: false, timeRanges: [{ open: '09:00', close: '18:00' }] });

    await openSettings();
    await page.getByLabel('Şube Adı').fill('Geçici ad');
    await nav('dashboard').click();
    await dialog.getByRole('button', { name: 'Geri Al' }).click();
    await waitForDashboard(page, RESTAURANT);
    assert.equal((await business(ids[RESTAURANT])).branches[0].name, 'Kadıköy Şubesi');
  });

  it('payment methods of a branch on their own page', async () => {
    await nav('odeme').click();
    await page.locator('[data-testid="payment-editor"]').waitFor();
    assert.equal(await page.locator('[data-testid="provider-status"]').textContent(), 'iyzico: aktif');
    await page.getByRole('switch', { name: 'Nakit' }).click();
    await page.getByRole('switch', { name: 'Online Ödeme' }).click();
    await page.locator('[data-testid="payment-warning"]').waitFor();
    const saved = page.waitForResponse((r) => r.url().endsWith('/api/vendor/payment-settings') && r.request().method() === 'PUT');
    await page.getByRole('button', { name: 'Kaydet' }).click();
    assert.equal((await saved).status(), 200);
    const branchId = (await business(ids[RESTAURANT])).branches[0].id;
    const r = await callApi(stack.market.url, 'GET', `/api/vendor/payment-settings?businessId=${ids[RESTAURANT]}&branchId=${branchId}`, { token: vendor });
    assert.deepEqual(r.data.paymentSettings, { cash: { enabled: false }, online: { enabled: false } });
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="payment-page"]'), []);
    await screenshot(page, 'payment-light');
  });

  it("a hotel's modules: switched, saved per slug, and shown after a reload; dark screenshots", async () => {
    await page.locator('[data-testid="business-select"]').selectOption({ label: HOTEL });
    await nav('moduller').click();
    await page.getByText('İşletme tipiniz: hotel').waitFor();
    const valet = await page.locator('[data-testid="module-row"]').allTextContents();
    assert.deepEqual(valet, ['Oda / KonaklamaAktif', 'HousekeepingAktif', 'Oda Hesabı (Room Charge)Aktif']);
    await page.getByRole('switch', { name: 'Housekeeping' }).click();
    const saved = page.waitForResponse((r) => r.url().endsWith('/api/businesses/bogaz-manzara-otel/modules'));
    await page.locator('[data-testid="modules-save"]').click();
    assert.equal((await saved).status(), 200);
    await page.getByText('Kaydedildi.').waitFor();
    assert.equal((await business(ids[HOTEL])).modules.housekeeping, false);
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="modules-page"]'), []);

    await screenshot(page, 'modules-light');
    await page.locator('[data-testid="theme-toggle"]').click();
    await screenshot(page, 'modules-dark');
    await openSettings();
    await page.locator('[data-testid="settings-title"]', { hasText: HOTEL }).waitFor();
    await page.locator('[data-tab="rooms"]').waitFor();
    await tilesDrawn();
    await picturesShown();
    await screenshot(page, 'settings-dark');
    await page.locator('[data-tab="gallery"]').click();
    await page.locator('[data-testid="gallery-item"]').first().waitFor();
    await picturesShown();
    await screenshot(page, 'settings-gallery-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="settings-page"]'), [], 'gallery tab');
    await page.locator('[data-tab="subscription"]').click();
    await page.locator('[data-testid="plan-card"]').waitFor();
    await screenshot(page, 'settings-subscription-dark');
    for (const [tab, shown] of [
      ['subscription', 'plan-card'],
      ['hours', 'hours-tab'],
      ['features', 'features-tab'],
      ['payment', 'payment-editor'],
      ['notifications', 'notifications-tab'],
    ]) {
      await page.locator(`[data-tab="${tab}"]`).click();
      await page.locator(`[data-testid="${shown}"]`).waitFor();
      assert.deepEqual(await seriousA11yFindings(page, '[data-testid="settings-page"]'), [], `${tab} tab`);
    }
    await nav('odeme').click();
    await page.locator('[data-testid="payment-editor"]').waitFor();
    await screenshot(page, 'payment-dark');
    assert.deepEqual(seriousProblems(problems), []);
    assert.deepEqual(problems.filter((p) => p.startsWith('HTTP 404')), [], 'every picture and marker image is found');
  });
});
