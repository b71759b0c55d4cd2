// The table QR menu in Chromium against a real marketplace: the restaurant's tables in both states with the
// guests' waiting orders; a guest's QR order placed through the API while the page is open arrives live (the
// table turns occupied, the order waits on its card) and is accepted; a table's code drawn, its link copied
// and the image downloaded; a table added and deleted; accessibility and screenshots light and dark.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const FREE_TABLE = 'table_demo_masa1';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('QR menu journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let customer;
  let restaurant;

  const card = (tableId) => page.locator(`[data-testid="qr-table"][data-table-id="${tableId}"]`);
  const branchTables = async () =>
    (await callApi(stack.market.url, 'GET', `/api/vendor/businesses?businessId=${restaurant.id}`, { token: vendor })).data.businesses[0].branches[0].qrTables;
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    const login = async (email) => (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email, password: 'demo1234' } })).data.token;
    vendor = await login(DEMO.vendor);
    customer = await login(DEMO.customer);
    restaurant = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token: vendor })).data.businesses.find((b) => b.name === 'Lezzet Durağı');

    context = await browser.newContext({ viewport: { width: 1280, height: 800 }, acceptDownloads: true });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: stack.site.url });
    page = await context.newPage();
    problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.locator('[data-testid="sidebar"] button[data-page="qr-menu"]').click();
    await page.locator('[data-testid="qr-tables"]').waitFor({ timeout: 20_000 });
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it("shows Kadıköy's tables, free and occupied, with the guests' waiting orders (accessibility, light and dark)", async () => {
    assert.deepEqual(
      await page.locator('[data-testid="qr-table"]').evaluateAll((cards) => cards.map((c) => [c.querySelector('h3').textContent, c.dataset.status])),
      [
        ['Masa 1', 'empty'],
        ['Masa 2', 'occupied'],
        ['Masa 3', 'empty'],
        ['Masa 4', 'occupied'],
        ['Masa 5', 'empty'],
        ['Bahçe 1', 'occupied'],
      ],
    );
    await card('table_demo_masa2').locator('[data-testid="qr-pending-order"]').waitFor();
    await card('table_demo_bahce1').locator('[data-testid="qr-pending-order"]').waitFor();
    assert.match(await card('table_demo_masa4').locator('[data-testid="qr-table-release"]').textContent(), /^\d+ dk sonra boşalacak$/);
    await screenshot(page, 'qr-menu-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="qr-menu-page"]'), []);
    await toggleTheme();
    await screenshot(page, 'qr-menu-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="qr-menu-page"]'), []);
    await toggleTheme();
  });

  it("a guest's QR order placed through the API arrives live on its table and is accepted", async () => {
    const table = card(FREE_TABLE);
    assert.equal(await table.getAttribute('data-status'), 'empty');
    const placed = await callApi(stack.market.url, 'POST', '/api/orders', {
      token: customer,
      body: {
        businessId: restaurant.id,
        branchId: restaurant.branches[0].id,
        tableId: FREE_TABLE,
        orderSource: 'qr',
        deliveryType: 'dine_in',
        items: [{ productName: 'Lahmacun', quantity: 2, unitPrice: 110 }],
      },
    });
    assert.equal(placed.status, 201, JSON.stringify(placed.data));
    const order = placed.data.order;
    await page.locator(`[data-testid="qr-table"][data-table-id="${FREE_TABLE}"][data-status="occupied"]`).waitFor({ timeout: 10_000 });
    const waiting = table.locator('[data-testid="qr-pending-order"]');
    await waiting.waitFor({ timeout: 10_000 });
    assert.match(await waiting.textContent(), new RegExp(`Bekleyen Sipariş #${order.orderNumber}`));
    assert.equal(await table.locator('[data-testid="qr-table-release"]').textContent(), '60 dk sonra boşalacak');

    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    await waiting.getByRole('button', { name: 'Onayla' }).click();
    assert.equal((await patched).status(), 200);
    await waiting.waitFor({ state: 'detached' });
    await table.getByRole('button', { name: 'Sipariş Ver' }).waitFor();
    const orders = (await callApi(stack.market.url, 'GET', `/api/vendor/orders?businessId=${restaurant.id}`, { token: vendor })).data.orders;
    assert.deepEqual(
      (({ status, tableId, tableName }) => ({ status, tableId, tableName }))(orders.find((o) => o._id === order._id)),
      { status: 'confirmed', tableId: FREE_TABLE, tableName: 'Masa 1' },
    );
  });

  it("draws a table's code, copies its link and downloads it as a PNG image", async () => {
    await card(FREE_TABLE).getByRole('button', { name: 'QR Göster' }).click();
    const dialog = page.locator('[data-testid="qr-dialog"]');
    await dialog.locator('[data-testid="qr-area"] canvas').waitFor();
    assert.equal(await dialog.getByRole('heading').textContent(), 'Masa 1 - QR Kod');
    await screenshot(page, 'qr-menu-dialog');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="qr-dialog"]'), []);

    await dialog.getByRole('button', { name: 'Link Kopyala' }).click();
    const expected = `https://quelto.example/siparis/lezzet-duragi?branch=${restaurant.branches[0].id}&table=${FREE_TABLE}&tableName=Masa%201`;
    await page.waitForFunction(async (text) => (await navigator.clipboard.readText()) === text, expected, { timeout: 5000 });

    const downloaded = page.waitForEvent('download');
    await dialog.locator('[data-testid="qr-download"]').click();
    const file = await downloaded;
    assert.equal(file.suggestedFilename(), 'qr-Masa 1.png');
    const bytes = await readFile(await file.path());
    assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a], 'a PNG file');
    assert.ok(bytes.length > 1000);
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
  });

  it('adds a table, occupies and frees it, and deletes it', async () => {
    await page.getByPlaceholder('Masa adı (ör. Masa 1)').fill('Teras 9');
    await page.getByPlaceholder('Masa adı (ör. Masa 1)').press('Enter');
    const added = page.locator('[data-testid="qr-table"]', { hasText: 'Teras 9' });
    await added.waitFor();
    const id = await added.getAttribute('data-table-id');
    assert.match(id, /^table_\d+_[0-9a-f]{8}$/);
    await added.getByRole('button', { name: 'Doldur' }).click();
    await page.locator(`[data-table-id="${id}"][data-status="occupied"]`).waitFor();
    assert.equal((await branchTables()).find((t) => t.id === id).status, 'occupied');
    await added.getByRole('button', { name: 'Boşalt' }).click();
    await page.locator(`[data-table-id="${id}"][data-status="empty"]`).waitFor();
    assert.equal((await branchTables()).find((t) => t.id === id).occupiedAt, null);
    await added.getByRole('button', { name: 'Teras 9 sil' }).click();
    await added.waitFor({ state: 'detached' });
    assert.equal((await branchTables()).some((t) => t.id === id), false);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
