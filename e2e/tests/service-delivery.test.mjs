// Service tracking and delivery zones in Chromium against a real marketplace. The salon's desk advances a job,
// moves one through the status dialog with a note, is refused an unknown registered customer and then takes in
// a guest's job composed from its services and parts. The restaurant picks neighbourhoods on the map (a
// neighbourhood's shape, a whole district by its label) and in the lists, prices them in bulk and saves.
// Accessibility and screenshots light and dark for both pages.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const SALON = 'Işıltı Güzellik Salonu';
const RESTAURANT = 'Lezzet Durağı';
const seriousProblems = (problems) =>
  problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('service tracking and delivery zone journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let ids;

  const nav = (key) => page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`);
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const lightAndDark = async (name, selector) => {
    await screenshot(page, `${name}-light`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
    await screenshot(page, `${name}-dark`);
    assert.deepEqual(await seriousA11yFindings(page, selector), []);
    await toggleTheme();
  };
  const jobs = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/service-orders?businessId=${ids[SALON]}`, { token: vendor })).data.serviceOrders;
  const restaurant = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/businesses?businessId=${ids[RESTAURANT]}`, { token: vendor })).data.businesses[0];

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

  it('service tracking: advance, the status dialog with a note, a refused and an accepted new job', async () => {
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await waitForDashboard(page, SALON);
    await nav('servis-takip').click();
    const rows = page.locator('[data-testid="service-row"]');
    await rows.first().waitFor({ timeout: 20_000 });
    const before = await jobs();
    // The demo's year of history is there too: the table draws its first step of rows.
    assert.equal(await rows.count(), Math.min(before.length, 100));
    await lightAndDark('service-tracking', '[data-testid="service-tracking-page"]');

    // One click moves a pending job on.
    const pending = before.find((j) => j.status === 'pending');
    const pendingRow = page.locator(`[data-testid="service-row"][data-order-id="${pending._id}"]`);
    await pendingRow.getByRole('button', { name: 'Onayla' }).click();
    await page.locator(`[data-testid="service-row"][data-order-id="${pending._id}"][data-status="confirmed"]`).waitFor();

    // The waiting job has no quick step; the dialog moves it to ready with a note.
    const waiting = before.find((j) => j.status === 'waiting-parts');
    const waitingRow = page.locator(`[data-testid="service-row"][data-order-id="${waiting._id}"]`);
    assert.equal(await waitingRow.locator('[data-testid="quick-advance"]').count(), 0);
    await waitingRow.getByTestId('service-detail').click();
    const detail = page.locator('[data-testid="service-detail-dialog"]');
    await detail.getByTestId('status-history').waitFor();
    await detail.getByLabel('Yeni Durum').selectOption('ready');
    await detail.getByLabel('Not (opsiyonel)').fill('Bıçak takıldı, test edildi');
    await detail.getByRole('button', { name: 'Güncelle' }).click();
    await detail.waitFor({ state: 'detached' });
    const moved = (await jobs()).find((j) => j._id === waiting._id);
    assert.equal(moved.status, 'ready');
    assert.deepEqual(moved.statusHistory.at(-1).note, 'Bıçak takıldı, test edildi');

    // A registered customer the salon does not know: the server's refusal shows, the dialog stays.
    await page.getByTestId('new-service-request').click();
    const create = page.locator('[data-testid="service-create-dialog"]');
    await create.getByRole('button', { name: 'Kayıtlı Müşteri' }).click();
    await create.getByLabel('Müşteri ara (ad, tel, e-posta)').fill('kimse@example.com');
    await create.getByLabel('Manuel hizmet/ürün adı').fill('Makas bileme');
    await create.getByRole('button', { name: 'Talep Oluştur' }).click();
    await create.getByText('Bu bilgilerle kayıtlı müşteriniz yok; kişiyi misafir olarak ekleyin').waitFor();

    // A guest's job composed from the catalog: a repair twice and a part.
    await create.getByRole('button', { name: 'Misafir', exact: true }).click();
    await create.getByLabel('Ad Soyad').fill('Nazlı Er');
    await create.getByLabel('Telefon').fill('0532 765 43 21');
    await create.getByLabel('Saç düzleştirici tamiri +').click();
    await create.getByLabel('Saç düzleştirici tamiri +').click();
    await create.getByRole('tab', { name: 'Ürünler' }).click();
    await create.getByLabel('Düzleştirici plakası +').click();
    assert.equal(await create.getByTestId('selection-total').textContent(), '1.220 ₺');
    await screenshot(page, 'service-tracking-create');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="service-create-dialog"]'), []);
    await create.getByRole('button', { name: 'Talep Oluştur' }).click();
    await create.waitFor({ state: 'detached' });
    await page.locator('[data-testid="service-row"]', { hasText: 'Nazlı Er' }).waitFor();
    const made = (await jobs()).find((j) => j.customerName === 'Nazlı Er');
    assert.deepEqual([made.serviceName, made.servicePrice, made.status, made.isGuest], ['Saç düzleştirici tamiri x2, Düzleştirici plakası', 1220, 'confirmed', true]);
    assert.deepEqual(seriousProblems(problems), []);
  });

  it('delivery zones: a neighbourhood and a whole district picked on the map, bulk fee, one save', async () => {
    await nav('dashboard').click();
    await page.locator('[data-testid="business-select"]').selectOption({ label: RESTAURANT });
    await waitForDashboard(page, RESTAURANT);
    await nav('teslimat-bolgeleri').click();
    const count = page.getByTestId('neighborhood-count');
    await page.locator('[data-testid="neighborhood-count"]', { hasText: '8 / 21 seçili' }).waitFor({ timeout: 20_000 });
    // Tiles from the stand-in and the neighbourhood shapes drawn over them.
    const tile = page.locator('[data-testid="delivery-map"] img.leaflet-tile-loaded').first();
    await tile.waitFor({ timeout: 15_000 });
    assert.ok((await tile.getAttribute('src')).startsWith(`${stack.market.url}/tiles/`));
    const bostanci = page.locator('path.dz-hood-kadikoy-bostanci');
    await bostanci.waitFor();
    assert.equal(await bostanci.getAttribute('fill'), '#94a3b8');
    await lightAndDark('delivery-zones', '[data-testid="delivery-zones-page"]');

    // The map fits the whole city; zoom in on Kadıköy (around its label) until its neighbourhoods are big enough to click.
    await page.getByTestId('delivery-map').evaluate((el) => el.scrollIntoView({ block: 'center' }));
    const kadikoy = await page.locator('.dz-label[title="Kadıköy"]').boundingBox();
    await page.mouse.move(kadikoy.x + kadikoy.width / 2, kadikoy.y + kadikoy.height / 2);
    await page.mouse.wheel(0, -120);
    await page.waitForFunction(() => {
      const r = document.querySelector('path.dz-hood-kadikoy-bostanci')?.getBoundingClientRect();
      return !!r && r.width > 25;
    }, null, { timeout: 10_000 });
    await page.waitForTimeout(400);
    // A neighbourhood's shape toggles it.
    await bostanci.click();
    await page.locator('[data-testid="neighborhood-count"]', { hasText: '9 / 21 seçili' }).waitFor();
    assert.equal(await bostanci.getAttribute('fill'), '#22c55e');
    assert.equal(await page.getByTestId('delivery-status').textContent(), 'Kaydedilmemiş değişiklikler');

    // Another district from the list; its label on the map selects all of it.
    await page.getByTestId('district-list').getByLabel('Beşiktaş').check();
    await page.getByTestId('delivery-map').evaluate((el) => el.scrollIntoView({ block: 'center' }));
    await page.locator('.leaflet-control-zoom-out').click();
    await page.waitForTimeout(400);
    await page.locator('.leaflet-control-zoom-out').click();
    await page.waitForTimeout(400);
    const label = page.locator('.dz-label[title="Beşiktaş"]');
    await label.click();
    await page.locator('[data-testid="neighborhood-count"]', { hasText: '32 / 44 seçili' }).waitFor();

    // A fee for all of them; the minimums stay.
    await page.locator('#dz-bulk-fee').fill('30');
    await page.getByRole('button', { name: 'Uygula' }).click();
    await page.getByTestId('delivery-save').click();
    await page.locator('[data-testid="delivery-status"]', { hasText: '✓ Kaydedildi' }).waitFor();
    const saved = await restaurant();
    assert.equal(saved.deliveryNeighborhoods.length, 32);
    assert.ok(saved.deliveryNeighborhoods.includes('kadikoy-bostanci') && saved.deliveryNeighborhoods.includes('besiktas-bebek'));
    assert.ok(saved.deliveryZoneSettings.every((s) => s.deliveryFee === 30));
    assert.equal(saved.deliveryZoneSettings.find((s) => s.neighborhoodId === 'kadikoy-caferaga').minOrderAmount, 150);
    await screenshot(page, 'delivery-zones-saved');
    assert.equal(await count.count(), 1);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
