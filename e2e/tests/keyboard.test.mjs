// Keyboard-only work in Chromium: sign in, switch business and branch, open every page from the sidebar, advance
// and cancel an order through its dialog, send a message. Each control reached shows a focus ring; the frame,
// dashboard, orders and messages pass axe-core in light and dark once the assistant's button has come to rest.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, startStack } from '../lib/stack.mjs';

const AVATAR_HOST = 'https://api.dicebear.com/';
const seriousProblems = (problems) =>
  problems.filter((p) => (p.startsWith('page error') || p.includes('policy violation')) && !p.includes(`img-src ${AVATAR_HOST}`));

/** What the focused element is, whether it passes `test`, and whether it draws a focus indicator (outline or ring). */
function focusState(test, arg) {
  const el = document.activeElement;
  if (!el || el === document.body) return { hit: false, visible: false, label: '' };
  const style = getComputedStyle(el);
  const outline = style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
  const ring = style.boxShadow !== 'none';
  const label = `${el.tagName.toLowerCase()} ${(el.getAttribute('aria-label') || el.textContent || '').trim().slice(0, 40)}`;
  return { hit: test(el, arg), visible: outline || ring, label };
}

// Functions go into the page as source text: evaluating text through the driver is not bound by the page's
// content policy, which refuses eval.
const probe = (test, arg) => `(${focusState})(${typeof test === 'string' ? `(el) => el.matches(${JSON.stringify(test)})` : test}, ${JSON.stringify(arg ?? null)})`;

/**
 * Presses Tab (or Shift+Tab) until the focused element passes `test` (a selector, or a function run in the page
 * with the element and `arg`); fails when it is not reached or shows no focus indicator.
 */
async function tabTo(page, test, arg, { backwards = false, max = 120 } = {}) {
  for (let i = 0; i < max; i += 1) {
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
    const state = await page.evaluate(probe(test, arg));
    if (state.hit) {
      assert.ok(state.visible, `no focus indicator on ${state.label}`);
      return state.label;
    }
  }
  throw new Error(`Tab never reached ${typeof test === 'string' ? test : test.name || 'the element'}${arg ? ` (${arg})` : ''}`);
}

const isSidebarEntry = (el, key) => el.matches(`[data-testid="sidebar"] button[data-page="${key}"]`);
const isCardButton = (el, [id, label]) => !!el.closest(`[data-order-id="${id}"]`) && el.tagName === 'BUTTON' && el.textContent.trim() === label;

describe('keyboard-only journeys', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;

  const restingAssistant = () => page.locator('[data-testid="assistant-button"][data-idle="true"]').waitFor({ timeout: 10_000 });
  const a11y = async (what, { signedIn = true } = {}) => {
    if (signedIn) await restingAssistant();
    assert.deepEqual(await seriousA11yFindings(page), [], what);
  };
  const openPage = async (key, title) => {
    await tabTo(page, isSidebarEntry, key);
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="page-title"]', { hasText: title }).waitFor();
  };
  const themeBoth = async (what) => {
    await a11y(`${what}, light`);
    await page.locator('[data-testid="theme-toggle"]').focus();
    await page.keyboard.press('Enter');
    await page.locator('html.dark').waitFor();
    await a11y(`${what}, dark`);
    await page.keyboard.press('Enter');
    await page.locator('html:not(.dark)').waitFor();
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('signs in, switches business and branch, and opens every page from the sidebar', async () => {
    await page.goto(`${stack.site.url}/index.html`);
    await page.locator('[data-screen="landing"]').waitFor({ timeout: 20_000 });
    // The signed-out screens in the dark theme (the light ones are checked by the sign-in journey).
    await tabTo(page, '[data-testid="theme-toggle"]');
    await page.keyboard.press('Enter');
    await page.locator('html.dark').waitFor();
    await a11y('landing, dark', { signedIn: false });
    await tabTo(page, (el) => !!el.closest('header') && el.textContent.trim() === 'Giriş Yap');
    await page.keyboard.press('Enter');
    await page.locator('[data-screen="login"]').waitFor();
    await a11y('sign-in, dark', { signedIn: false });
    await tabTo(page, '#login-email');
    await page.keyboard.type(DEMO.vendor);
    await tabTo(page, '#login-password');
    await page.keyboard.type('demo1234');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="dashboard-title"]', { hasText: 'Lezzet Durağı' }).waitFor({ timeout: 20_000 });
    await page.waitForLoadState('networkidle');
    await tabTo(page, '[data-testid="theme-toggle"]');
    await page.keyboard.press('Enter');
    await page.locator('html:not(.dark)').waitFor();
    await themeBoth('dashboard');

    // The notifications panel opens from the keyboard and Escape puts focus back on the bell.
    await tabTo(page, '[data-testid="notification-bell"]', null, { backwards: true });
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="notification-row"]').first().waitFor();
    await a11y('notifications panel');
    await page.keyboard.press('Escape');
    await page.locator('[data-testid="notification-panel"]').waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => document.activeElement?.dataset.testid), 'notification-bell');

    // A closed select changes with the arrow keys.
    await tabTo(page, '[data-testid="business-select"]');
    await page.keyboard.press('ArrowDown');
    await page.locator('[data-testid="dashboard-title"]', { hasText: 'Işıltı Güzellik Salonu' }).waitFor();
    await page.keyboard.press('ArrowUp');
    await page.locator('[data-testid="dashboard-title"]', { hasText: 'Lezzet Durağı' }).waitFor();
    await tabTo(page, '[data-testid="branch-select"]');
    const branch = await page.locator('[data-testid="branch-select"]').inputValue();
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction((before) => document.querySelector('[data-testid="branch-select"]').value !== before, branch);

    const entries = await page.locator('[data-testid="sidebar"] button[data-page]').evaluateAll((buttons) =>
      buttons.map((b) => ({ key: b.dataset.page, title: b.textContent.trim() })),
    );
    assert.ok(entries.length >= 10, `sidebar lists ${entries.length} pages`);
    for (const { key, title } of entries) await openPage(key, title);
    assert.deepEqual(seriousProblems(problems), []);
  });

  it('advances an order and cancels another through its dialog, focus staying inside and coming back', async () => {
    const api = (method, p, o) => callApi(stack.market.url, method, p, o);
    const customer = (await api('POST', '/api/auth/login', { body: { email: DEMO.customer, password: 'demo1234' } })).data.token;
    const vendor = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: 'demo1234' } })).data.token;
    const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;
    const place = async () =>
      (await api('POST', '/api/orders', { token: customer, body: { businessId: restaurant, items: [{ productName: 'Lahmacun', quantity: 1 }], deliveryType: 'takeaway' } })).data.order._id;
    const status = async (id) => (await api('GET', `/api/vendor/orders?businessId=${restaurant}`, { token: vendor })).data.orders.find((o) => o._id === id);
    const toAdvance = await place();
    const toCancel = await place();

    await page.locator('[data-testid="branch-select"]').focus();
    await page.keyboard.press('ArrowUp');
    await openPage('siparisler', 'Siparişler');
    await tabTo(page, '[data-tab="pending"]');
    await page.keyboard.press('Enter');
    await page.locator(`[data-order-id="${toCancel}"]`).waitFor();
    await themeBoth('orders');

    await tabTo(page, isCardButton, [toAdvance, 'Onayla']);
    const patched = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    await page.keyboard.press('Enter');
    assert.equal((await patched).status(), 200);
    assert.equal((await status(toAdvance)).status, 'preparing');

    await tabTo(page, isCardButton, [toCancel, 'İptal Et']);
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Siparişi İptal Et' });
    await dialog.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'TEXTAREA', 'focus starts in the reason field');
    await page.keyboard.type('Stok bitti');
    await a11y('cancel dialog');
    for (let i = 0; i < 8; i += 1) {
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => !!document.activeElement?.closest('[data-testid="cancel-dialog"]')), true, 'Tab stays in the dialog');
    }
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    assert.equal((await page.evaluate(probe(isCardButton, [toCancel, 'İptal Et']))).hit, true, 'focus is back on the card');
    assert.equal((await status(toCancel)).status, 'pending', 'Escape changed nothing');

    await page.keyboard.press('Enter');
    await dialog.waitFor();
    await page.keyboard.type('Stok bitti');
    await tabTo(page, (el) => !!el.closest('[data-testid="cancel-dialog"]') && el.tagName === 'BUTTON' && el.textContent.trim() === 'İptal Et');
    const cancelled = page.waitForResponse((r) => r.url().endsWith('/api/vendor/orders') && r.request().method() === 'PATCH');
    await page.keyboard.press('Enter');
    assert.equal((await cancelled).status(), 200);
    const after = await status(toCancel);
    assert.equal(after.status, 'cancelled');
    assert.equal(after.cancelReason, 'Stok bitti');
    assert.deepEqual(seriousProblems(problems), []);
  });

  it('opens a conversation and sends a message', async () => {
    await openPage('mesajlar', 'Mesajlar');
    await page.locator('[data-testid="message"]').first().waitFor();
    await themeBoth('messages');
    await tabTo(page, '[data-testid="conversation-row"]');
    await page.keyboard.press('Enter');
    await tabTo(page, '[data-testid="composer"]');
    await page.keyboard.type('Klavyeden yazıldı.');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="message"][data-own="true"]', { hasText: 'Klavyeden yazıldı.' }).waitFor();
    assert.deepEqual(seriousProblems(problems), []);
  });
});
