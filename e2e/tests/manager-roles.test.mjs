// A view-only branch manager in Chromium against a real marketplace: the restaurant's Kadıköy branch read on the
// orders, point of sale, catalog and settings pages, each saying why it offers no change and offering none (or
// only disabled ones); the marketplace refuses the same writes sent directly with the manager's sign-in.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
const VIEWER = 'viewer@demo.local';
const REASON = 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('a view-only manager', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let session;

  const open = async (key, testId) => {
    await page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`).click();
    await page.locator(`[data-testid="${testId}"]`).waitFor({ timeout: 20_000 });
  };
  const notice = () => page.locator('[data-testid="role-notice"]');

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
    session = await signIn(page, stack.site.url, VIEWER);
    await waitForDashboard(page, RESTAURANT);
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('reads the orders of the branch with the reason, and no card offers an action', async () => {
    await open('siparisler', 'orders-page');
    await page.locator('[data-testid="order-card"]').first().waitFor();
    assert.equal(await notice().textContent(), REASON);
    for (const tab of ['pending', 'active']) {
      await page.locator(`[data-tab="${tab}"]`).click();
      await page.locator('[data-testid="order-card"]').first().waitFor();
      assert.equal(await page.locator('[data-testid="action-row"]').count(), 0, tab);
    }
    await page.waitForLoadState('networkidle');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="role-notice"]'), []);
    await screenshot(page, 'manager-viewer-orders');
  });

  it('fills a cart at the point of sale but cannot complete the sale', async () => {
    await open('pos', 'pos-page');
    await page.locator('[data-testid="pos-tile"]', { hasText: 'Ayran' }).first().click();
    await page.locator('[data-testid="pos-line"]').first().waitFor();
    const complete = page.locator('[data-testid="pos-complete"]');
    assert.equal(await complete.isDisabled(), true);
    assert.equal(await complete.getAttribute('title'), REASON);
    assert.equal(await notice().textContent(), REASON);
  });

  it('reads the catalog: nothing to add, the items’ own buttons disabled with the reason', async () => {
    await open('urunler', 'catalog-page');
    await page.locator('[data-onboarding-id="products-tab-trigger"]').click();
    await page.locator('[data-testid="product-card"]').first().waitFor();
    assert.equal(await notice().textContent(), REASON);
    assert.equal(await page.locator('[data-onboarding-id="new-product-button"]').count(), 0);
    const gate = page.locator('[data-testid="write-gate"]');
    assert.equal(await gate.getAttribute('title'), REASON);
    assert.equal(await gate.locator('[data-testid="product-card"] button:enabled').count(), 0);
    await page.locator('[data-onboarding-id="categories-tab-trigger"]').click();
    await page.locator('[data-testid="categories-tab"]').waitFor();
    assert.equal(await page.getByPlaceholder('Yeni kategori adı...').count(), 0);
  });

  it("reads the branch's settings with their fields and save button disabled", async () => {
    await open('ayarlar', 'settings-page');
    await page.locator('[data-testid="save-bar"]').waitFor();
    assert.equal(await notice().textContent(), REASON);
    assert.equal(await page.locator('[data-testid="save-button"]').isDisabled(), true);
    assert.equal(await page.locator('[role="tabpanel"] fieldset[disabled]').count(), 1);
    await screenshot(page, 'manager-viewer-settings');
  });

  it('the marketplace refuses the same writes sent directly, changing nothing', async () => {
    const token = session.token;
    const businesses = (await callApi(stack.market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses;
    const restaurant = businesses[0];
    assert.deepEqual([restaurant.managerRole, restaurant.permissions], ['readonly', []]);
    const orders = (await callApi(stack.market.url, 'GET', `/api/vendor/orders?businessId=${restaurant.id}`, { token })).data.orders;
    const pending = orders.find((o) => o.status === 'pending');
    const refused = await callApi(stack.market.url, 'PATCH', '/api/vendor/orders', { token, body: { businessId: restaurant.id, orderId: pending._id, status: 'cancelled' } });
    assert.equal(refused.status, 403);
    assert.equal(refused.data.error, REASON);
    const again = (await callApi(stack.market.url, 'GET', `/api/vendor/orders?businessId=${restaurant.id}`, { token })).data.orders;
    assert.equal(again.find((o) => o._id === pending._id).status, 'pending');
    assert.deepEqual(seriousProblems(problems), []);
  });
});
