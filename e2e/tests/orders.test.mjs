// The orders page in Chromium against a real marketplace: stages for every delivery type, cancel, payment,
// payment link, cargo tracking and striking items a table added later.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('orders page journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let customer;
  let vendor;
  let restaurant;

  const card = (id) => page.locator(`[data-testid="order-card"][data-order-id="${id}"]`);
  const openTab = async (key) => page.locator(`[data-tab="${key}"]`).click();
  // The card re-renders after the reload's answer arrives, so wait for the stage rather than read it once.
  const expectStatus = async (id, status) =>
    page.locator(`[data-testid="order-card"][data-order-id="${id}"][data-status="${status}"]`).waitFor({ timeout: 10_000 });
  const serverOrder = async (id) =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/orders?businessId=${restaurant}`, { token: vendor })).data.orders.find((o) => o._id === id);
  const place = async (deliveryType, extra = {}) => {
    const r = await callApi(stack.market.url, 'POST', '/api/orders', {
      token: customer,
      body: { businessId: restaurant, items: [{ productName: 'Lahmacun', quantity: 2 }], deliveryType, ...extra },
    });
    assert.equal(r.status, 201);
    return r.data.order;
  };
  const refresh = async () => {
    const done = page.waitForResponse((r) => r.url().includes('/api/vendor/orders?') && r.request().method() === 'GET');
    await page.locator('[data-testid="orders-refresh"]').click();
    await done;
  };
  /** Clicks a button of a card and waits for the PATCH and the reload it causes. */
  const press = async (id, label) => {
    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    const reloaded = page.waitForResponse((r) => r.url().includes('/api/vendor/orders?') && r.request().method() === 'GET');
    await card(id).getByRole('button', { name: label, exact: true }).click();
    assert.equal((await patched).status(), 200);
    await reloaded;
  };
  const confirmDelivery = async () => {
    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    await page.locator('[data-testid="delivery-dialog"]').getByRole('button', { name: 'Teslim Edildi' }).click();
    assert.equal((await patched).status(), 200);
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    customer = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.customer, password: 'demo1234' } })).data.token;
    const login = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data;
    vendor = login.token;
    restaurant = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;

    context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: stack.site.url });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="sidebar"] button[data-page="siparisler"]').click();
    await page.locator('[data-testid="orders-page"]').waitFor();
    await page.locator('[data-testid="order-card"]').first().waitFor();
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('advances an order from pending to delivered for each delivery type', async () => {
    const forward = { delivery: 'Yola Çıktı', cargo: 'Kargoya Verildi', pickup_service: 'Teslim Alındı' };
    const placed = {};
    for (const type of ['delivery', 'takeaway', 'cargo', 'pickup_service']) placed[type] = await place(type);
    await refresh();
    await screenshot(page, 'orders-pending');
    for (const [type, order] of Object.entries(placed)) {
      await openTab('pending');
      await press(order._id, 'Onayla');
      await openTab('active');
      await expectStatus(order._id, 'preparing');
      await press(order._id, 'Hazır');
      if (type === 'takeaway') {
        await card(order._id).getByRole('button', { name: 'Teslim Edildi', exact: true }).click();
        await confirmDelivery();
      } else {
        await press(order._id, forward[type]);
        await expectStatus(order._id, 'delivering');
        await card(order._id).getByRole('button', { name: 'Teslim Edildi', exact: true }).click();
        await confirmDelivery();
      }
      await openTab('completed');
      await card(order._id).waitFor();
      await expectStatus(order._id, 'delivered');
      assert.equal((await serverOrder(order._id)).status, 'delivered', type);
    }
  });

  it('cancels with and without a reason', async () => {
    const withReason = await place('delivery');
    const without = await place('takeaway');
    await refresh();
    await openTab('pending');
    for (const [order, reason] of [
      [withReason, 'Stok bitti'],
      [without, ''],
    ]) {
      await card(order._id).getByRole('button', { name: 'İptal Et' }).click();
      const dialog = page.locator('[data-testid="cancel-dialog"]');
      if (reason) await dialog.getByPlaceholder('Ürün yok, stok bitti, müşteri vazgeçti...').fill(reason);
      const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
      await dialog.getByRole('button', { name: 'İptal Et' }).click();
      await patched;
    }
    await openTab('completed');
    await card(without._id).waitFor();
    assert.equal((await serverOrder(withReason._id)).cancelReason, 'Stok bitti');
    assert.equal((await serverOrder(without._id)).cancelReason, undefined);
    assert.equal((await serverOrder(without._id)).status, 'cancelled');
  });

  it('takes payment, and adds cargo tracking from the card', async () => {
    const cargo = await place('cargo');
    await refresh();
    await openTab('pending');
    await press(cargo._id, 'Onayla');
    await openTab('active');
    await press(cargo._id, 'Ödeme Al');
    await card(cargo._id).getByText('Ödendi', { exact: true }).waitFor();
    assert.equal(await card(cargo._id).getByRole('button', { name: 'Ödeme Al' }).count(), 0);

    // A cargo order without a tracking code opens the detail window and the cargo dialog together.
    await card(cargo._id).click({ position: { x: 20, y: 20 } });
    await page.locator('[data-testid="order-detail"]').waitFor();
    const dialog = page.locator('[data-testid="cargo-dialog"]');
    await dialog.getByPlaceholder('ör. 1234567890').fill(' MNG555 ');
    await dialog.getByPlaceholder('ör. Yurtiçi, MNG, Aras').fill('MNG Kargo');
    await dialog.getByRole('button', { name: 'Güncelle' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.locator('[data-testid="tracking"]', { hasText: 'MNG Kargo: MNG555' }).waitFor();
    await page.keyboard.press('Escape');
    const saved = await serverOrder(cargo._id);
    assert.equal(saved.cargoTrackingCode, 'MNG555');
    assert.equal(saved.paymentStatus, 'paid');
  });

  it('strikes the item a table added later, then copies a payment link that pays the order when opened', async () => {
    await refresh();
    await openTab('active');
    const tables = page.locator('[data-testid="order-card"]', { has: page.getByText('Masa 4') });
    const id = await tables.first().getAttribute('data-order-id');
    assert.equal(await card(id).getByTestId('added-chip').textContent(), '+1 yeni');
    await card(id).getByRole('button', { name: 'Sonradan eklenen 1 ürünü iptal et' }).click();
    const dialog = page.locator('[data-testid="added-dialog"]');
    assert.match(await dialog.textContent(), /1 adet sonradan eklenen ürün iptal edilecek:.*1x Baklava/);
    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    await dialog.getByRole('button', { name: 'İptal Et' }).click();
    assert.equal((await patched).status(), 200);
    await dialog.waitFor({ state: 'detached' });
    await card(id).getByTestId('added-chip').waitFor({ state: 'detached' });
    assert.deepEqual(
      (await serverOrder(id)).items.map((i) => i.productName),
      ['Kuzu Tandır', 'Şalgam'],
    );

    await card(id).getByRole('button', { name: 'Ödeme Linki' }).click();
    await card(id).getByRole('button', { name: 'Kopyalandı' }).waitFor();
    const link = await page.evaluate(() => navigator.clipboard.readText());
    assert.match(link, new RegExp(`^${stack.market.url}/pay/`));
    await card(id).getByRole('button', { name: 'Ödeme Linki' }).waitFor({ timeout: 5000 });

    const payer = await context.newPage();
    await payer.goto(link);
    // Opening shows the total and a button; only the button pays.
    assert.equal(await payer.locator('[data-testid="pay-title"]').textContent(), 'Ödeme');
    await payer.locator('[data-testid="pay-submit"]').click();
    await payer.locator('[data-testid="pay-title"]', { hasText: 'Ödeme alındı' }).waitFor();
    await payer.close();
    await refresh();
    await openTab('active');
    await card(id).getByText('Ödendi', { exact: true }).waitFor();
    await screenshot(page, 'orders-active');
    assert.deepEqual(seriousProblems(problems), []);
  });
});
