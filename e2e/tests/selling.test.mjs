// Selling in Chromium against a real marketplace: a counter sale rung up with the keyboard alone (F2, a
// reader's code and Enter, quantity, coupon, cash) that then shows as an order on the orders page and the
// dashboard; F4 and a barcode read from a picture; invalid and used-up coupons refused without changing anything; a campaign made, switched and
// deleted; a customer blocked on the customers page and refused by the server. Accessibility and screenshots.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { ean13Png } from '../lib/barcodeImage.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('selling journeys: point of sale, campaigns, customers', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;
  let vendor;
  let restaurant;
  let ayranBarcode;

  const api = (method, url, body, token = vendor) => callApi(stack.market.url, method, url, { token, body });
  const campaigns = async () => (await api('GET', `/api/vendor/campaigns?businessId=${restaurant}`)).data.campaigns;
  const usage = async (name) => (await campaigns()).find((c) => c.name === name)?.usageCount;
  const ayranStock = async () =>
    (await api('GET', `/api/vendor/businesses?businessId=${restaurant}`)).data.businesses[0].defaultProducts.find((p) => p.name === 'Ayran').stock;
  const open = async (key, testId) => {
    await page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`).click();
    await page.locator(`[data-testid="${testId}"]`).waitFor({ timeout: 20_000 });
  };
  /** Presses Tab until the focus reaches `selector` (the keyboard's own way through the page). */
  const tabTo = async (selector) => {
    for (let i = 0; i < 40; i++) {
      if (await page.evaluate((s) => document.activeElement?.matches(s) ?? false, selector)) return;
      await page.keyboard.press('Tab');
    }
    assert.fail(`Tab never reached ${selector}`);
  };
  const toggleTheme = async () => {
    await page.locator('[data-testid="theme-toggle"]').click();
    await page.waitForTimeout(400);
  };
  const lightAndDark = async (name, selector) => {
    await screenshot(page, `${name}-light`);
    assert.deepEqual(JSON.stringify(await seriousA11yFindings(page, selector)), '[]');
    await toggleTheme();
    await screenshot(page, `${name}-dark`);
    assert.deepEqual(JSON.stringify(await seriousA11yFindings(page, selector)), '[]');
    await toggleTheme();
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    vendor = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const businesses = (await api('GET', '/api/vendor/businesses')).data.businesses;
    restaurant = businesses.find((b) => b.name === RESTAURANT).id;
    ayranBarcode = (await api('GET', `/api/vendor/businesses?businessId=${restaurant}`)).data.businesses[0].defaultProducts.find((p) => p.name === 'Ayran').barcode;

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

  it('rings up a sale with the keyboard alone and finds it as an order on the orders page and the dashboard', async () => {
    const [stockBefore, usesBefore] = [await ayranStock(), await usage('Hoş Geldin')];
    await open('pos', 'pos-grid');
    const barcode = page.locator('[data-testid="pos-barcode"]');
    await page.locator('[data-testid="pos-search"]').focus();
    await page.keyboard.press('F2');
    assert.equal(await barcode.evaluate((el) => el === document.activeElement), true, 'F2 puts the focus in the barcode field');
    // A reader types the code and Enter, twice; the third comes from the line's plus button.
    for (let i = 0; i < 2; i++) {
      await page.keyboard.type(ayranBarcode);
      await page.keyboard.press('Enter');
    }
    await page.locator('[data-testid="pos-line-qty"]', { hasText: '2' }).waitFor();
    assert.equal(await barcode.inputValue(), '');
    await tabTo('[aria-label="Artır: Ayran"]');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="pos-line-qty"]', { hasText: '3' }).waitFor();
    await tabTo('[data-testid="pay-cash"]');
    await page.keyboard.press('Enter');
    await tabTo('[data-testid="pos-coupon-code"]');
    await page.keyboard.type('hosgeldin');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="pos-coupon"]', { hasText: 'Hoş Geldin' }).waitFor();
    assert.equal(await page.locator('[data-testid="pos-discount"]').textContent(), '-12.00₺');
    assert.equal(await page.locator('[data-testid="pos-total"]').textContent(), '108.00₺');
    await tabTo('[data-testid="pos-complete"]');
    await page.keyboard.press('Enter');

    const receipt = page.locator('[data-testid="pos-receipt"]');
    await receipt.waitFor({ timeout: 20_000 });
    // "Yeni Satış" has the focus: the next sale is one Enter away.
    const focused = () => page.evaluate(() => document.activeElement?.getAttribute('data-testid'));
    assert.equal(await focused(), 'receipt-new-sale');
    const orderNumber = (await receipt.locator('[data-testid="receipt-number"]').textContent()).trim();
    assert.equal(await receipt.locator('[data-testid="receipt-total"]').textContent(), '108.00₺');
    assert.match(await receipt.textContent(), /Ayran x3.*İndirim \(HOSGELDIN\).*Nakit/s);

    // The print style keeps the receipt alone, at receipt-roll width.
    await page.emulateMedia({ media: 'print' });
    const printed = await page.evaluate(() => ({
      width: document.querySelector('[data-testid="pos-receipt"]').getBoundingClientRect().width,
      sidebar: getComputedStyle(document.querySelector('[data-testid="sidebar"]')).visibility,
      buttons: getComputedStyle(document.querySelector('[data-testid="receipt-new-sale"]').parentElement).display,
    }));
    await screenshot(page, 'pos-receipt-print');
    await page.emulateMedia({ media: 'screen' });
    assert.ok(printed.width <= 280, `receipt ${printed.width}px wide in print`);
    assert.deepEqual([printed.sidebar, printed.buttons], ['hidden', 'none']);
    await screenshot(page, 'pos-receipt-light');

    // Print emulation hid the buttons, which drops the focus; a real print leaves the page as it is.
    await receipt.locator('[data-testid="receipt-new-sale"]').focus();
    // Enter closes the receipt and the barcode field takes the next code.
    await page.keyboard.press('Enter');
    await receipt.waitFor({ state: 'detached' });
    await page.waitForFunction(() => document.activeElement?.getAttribute('data-testid') === 'pos-barcode');

    const orders = (await api('GET', `/api/vendor/orders?businessId=${restaurant}`)).data.orders;
    const order = orders.find((o) => o.orderNumber === orderNumber);
    assert.deepEqual([order.total, order.discount, order.paymentMethod, order.paymentStatus, order.status], [108, 12, 'cash', 'paid', 'delivered']);
    assert.equal(await ayranStock(), stockBefore - 3);
    assert.equal(await usage('Hoş Geldin'), usesBefore + 1);

    await open('siparisler', 'orders-page');
    await page.locator('[data-tab="completed"]').click();
    await page.locator('[data-testid="order-card"]', { hasText: `#${orderNumber}` }).waitFor();
    await open('dashboard', 'dashboard');
    await page.locator('[data-testid="order-row"]', { hasText: orderNumber }).first().waitFor();
  });

  it('F4 opens the scanner; a barcode read from a picture adds the item', async () => {
    await open('pos', 'pos-grid');
    await page.keyboard.press('F4');
    const scanner = page.locator('[data-testid="barcode-scanner"]');
    await scanner.waitFor();
    // No camera in headless Chromium: the camera tab says so, the picture tab reads the code.
    await scanner.locator('[data-testid="scanner-message"]').waitFor({ timeout: 15_000 });
    await scanner.getByRole('tab', { name: 'Resimden Oku' }).click();
    await scanner.locator('[data-testid="barcode-image-input"]').setInputFiles({ name: 'barkod.png', mimeType: 'image/png', buffer: ean13Png(ayranBarcode) });
    await scanner.waitFor({ state: 'detached', timeout: 20_000 });
    await page.locator('[data-testid="pos-line"]', { hasText: 'Ayran' }).waitFor();
    await page.getByRole('button', { name: 'Temizle' }).click();
  });

  it('an invalid and a used-up coupon each get their message and change nothing; the page passes the accessibility check', async () => {
    await open('pos', 'pos-grid');
    const before = JSON.stringify(await campaigns());
    await page.keyboard.press('F2');
    await page.keyboard.type(ayranBarcode);
    await page.keyboard.press('Enter');
    const code = page.locator('[data-testid="pos-coupon-code"]');
    const error = page.locator('[data-testid="pos-coupon-error"]');
    for (const [typed, message] of [
      ['YOKBOYLE', 'Geçersiz kupon kodu'],
      ['ILK5', 'Kupon kullanım limiti doldu'],
    ]) {
      await code.fill(typed);
      await code.press('Enter');
      await error.filter({ hasText: message }).waitFor();
      assert.equal(await page.locator('[data-testid="pos-coupon"]').count(), 0);
      assert.equal(await page.locator('[data-testid="pos-total"]').textContent(), '40.00₺');
    }
    assert.equal(JSON.stringify(await campaigns()), before);
    await lightAndDark('pos', '[data-testid="pos-page"]');
    await page.getByRole('button', { name: 'Temizle' }).click();
  });

  it('makes a code campaign (typed in lower case, kept in capitals), switches it off and deletes it', async () => {
    await open('kampanyalar', 'campaign-grid');
    await lightAndDark('campaigns', '[data-testid="campaigns-page"]');
    await page.locator('[data-testid="new-campaign"]').click();
    const form = page.locator('[data-testid="campaign-form"]');
    await form.locator('[name="name"]').fill('Akşam İndirimi');
    await form.locator('[name="discountValue"]').fill('120');
    await form.locator('[data-testid="campaign-save"]').click();
    await form.locator('[data-testid="campaign-form-error"]', { hasText: "Yüzde indirim 100'ü geçemez" }).waitFor();
    await form.locator('[name="discountValue"]').fill('12');
    await form.getByRole('radio', { name: 'Kod ile Kupon' }).click();
    await form.locator('[name="couponCode"]').fill('aksam12');
    assert.equal(await form.locator('[name="couponCode"]').inputValue(), 'AKSAM12');
    await form.locator('[data-testid="campaign-save"]').click();
    await page.locator('[data-testid="campaign-notice"]', { hasText: 'Kampanya oluşturuldu' }).waitFor();
    const card = page.locator('[data-testid="campaign-card"]', { hasText: 'Akşam İndirimi' });
    await card.locator('[data-testid="campaign-state"]', { hasText: 'Aktif' }).waitFor();
    assert.equal((await campaigns()).find((c) => c.name === 'Akşam İndirimi').couponCode, 'AKSAM12');

    await card.locator('[data-testid="campaign-switch"]').click();
    await card.locator('[data-testid="campaign-state"]', { hasText: 'Duraklatıldı' }).waitFor();
    assert.equal((await campaigns()).find((c) => c.name === 'Akşam İndirimi').isActive, false);
    const check = await api('POST', '/api/coupons', { businessId: restaurant, code: 'AKSAM12' });
    assert.deepEqual([check.status, check.data.error], [409, 'Bu kupon şu anda kullanılamıyor']);

    await card.getByRole('button', { name: 'Sil: Akşam İndirimi' }).click();
    await page.locator('[data-testid="confirm-delete"]').click();
    await card.waitFor({ state: 'detached' });
    assert.equal((await campaigns()).some((c) => c.name === 'Akşam İndirimi'), false);
  });

  it('blocks a customer on the customers page; the server then refuses their order until unblocked', async () => {
    const customer = (await callApi(stack.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.customer, password: 'demo1234' } })).data.token;
    const order = () => api('POST', '/api/orders', { businessId: restaurant, items: [{ productName: 'Lahmacun', quantity: 1 }] }, customer);
    await open('musteriler', 'customer-table');
    await lightAndDark('customers', '[data-testid="customers-page"]');
    await page.locator('[data-testid="customer-search"]').fill('ayşe');
    const row = page.locator('[data-testid="customer-row"]', { hasText: 'Ayşe Müşteri' });
    await row.getByRole('button', { name: /Detay/ }).click();
    const detail = page.locator('[data-testid="customer-detail"]');
    await detail.locator('[data-testid="block-button"]', { hasText: 'Engelle' }).click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Engelle' }).click();
    await detail.locator('[data-testid="block-button"]', { hasText: 'Engeli Kaldır' }).waitFor();
    await detail.locator('[data-testid="blocked-note"]', { hasText: 'Engellendi' }).waitFor();
    await screenshot(page, 'customers-detail-light');

    const refused = await order();
    assert.equal(refused.status, 403);
    assert.match(refused.data.error, /engellediği/);

    await detail.locator('[data-testid="block-button"]').click();
    await page.getByRole('alertdialog').getByRole('button', { name: 'Engeli kaldır' }).click();
    await detail.locator('[data-testid="block-button"]', { hasText: 'Engelle' }).waitFor();
    assert.equal((await order()).status, 201);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
