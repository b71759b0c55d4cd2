// Guided tours and the assistant in Chromium against a real marketplace, as a new user meets them: the general
// tour on the first visit (and not again), a page tour started from the assistant with its highlights on the
// page's anchors, the assistant opening a page from a typed request, and "Burası ne?".
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

// The messages page, opened here by the assistant, draws outside avatar images the content policy refuses; that
// belongs to the messages page, so only script errors count here.
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || (p.includes('policy violation') && !p.includes('img-src')));

describe('guided tours and the assistant', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;

  const card = () => page.locator('[data-testid="tour-card"]');
  const progress = () => page.locator('[data-testid="tour-progress"]').textContent();
  const next = (name = 'İleri') => card().getByRole('button', { name, exact: true }).click();
  /** The highlight frame sits 6 px around the named anchor (the anchor being away from the top-left edges). */
  async function expectHighlighted(anchor) {
    await page.waitForFunction(
      (id) => {
        const target = document.querySelector(`[data-onboarding-id="${id}"]`)?.getBoundingClientRect();
        const frame = document.querySelector('[data-testid="tour-highlight"]')?.getBoundingClientRect();
        return !!target && !!frame && Math.abs(frame.width - target.width - 12) < 1 && Math.abs(frame.height - target.height - 12) < 1 && Math.abs(frame.top - Math.max(8, target.top - 6)) < 1;
      },
      anchor,
      { timeout: 5000 },
    );
  }
  const openAssistant = async () => {
    await page.getByRole('button', { name: 'Vudur AI asistanını aç' }).click();
    await page.locator('[data-testid="assistant-sheet"]').waitFor();
  };

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium({ firstVisitTours: true })]);
    context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    page = await context.newPage();
    problems = await watchProblems(page);
  });

  after(async () => {
    await context?.close();
    await browser?.close();
    await stack?.stop();
  });

  it('the first visit opens the general tour; finished, it does not come back after a restart', async () => {
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await card().waitFor({ timeout: 10_000 });
    assert.equal(await progress(), 'Adım 1 / 3');
    assert.match(await card().textContent(), /İşletme ve şube seçimi/);
    await expectHighlighted('business-selector');
    await page.waitForLoadState('networkidle');
    await screenshot(page, 'tour-general-light');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="tour-card"]'), []);
    await next();
    await page.waitForFunction(() => document.querySelector('[data-testid="tour-progress"]')?.textContent === 'Adım 2 / 3');
    await expectHighlighted('nav-dashboard');
    await next();
    assert.match(await card().textContent(), /AI asistan/);
    await expectHighlighted('assistant-button');
    await next(' Bitir');
    await card().waitFor({ state: 'detached' });

    const restarted = await context.newPage();
    // A plain browser keeps no session across a restart: sign in again, as the same user.
    await signIn(restarted, stack.site.url, DEMO.vendor);
    await waitForDashboard(restarted, 'Lezzet Durağı');
    await restarted.waitForTimeout(1500);
    assert.equal(await restarted.locator('[data-testid="tour-overlay"]').count(), 0, 'seen: not shown again');
    await restarted.close();
  });

  it('the assistant starts the page tour of the page shown; each step highlights its anchor', async () => {
    await page.locator('[data-testid="sidebar"] button[data-page="hesap-analitik"]').click();
    await page.locator('[data-testid="analytics-cards"]').waitFor();
    await openAssistant();
    await page.getByRole('button', { name: 'Bu sayfayı göster (Analitik)' }).click();
    await card().waitFor();
    assert.equal(await progress(), 'Adım 1 / 5');
    await expectHighlighted('nav-analytics');
    await next();
    assert.match(await card().textContent(), /Sayfa içeriği/);
    await expectHighlighted('page-tour-body');
    await next();
    assert.match(await card().textContent(), /Özet kartları/);
    await expectHighlighted('analytics-overview');
    await next();
    await expectHighlighted('analytics-charts');
    await page.locator('[data-testid="theme-toggle"]').evaluate((b) => b.click());
    await page.waitForTimeout(400); // colours ease into the theme
    await screenshot(page, 'tour-page-dark');
    await page.locator('[data-testid="theme-toggle"]').evaluate((b) => b.click());
    await next();
    assert.match(await card().textContent(), /Bu sayfada yardım/);
    await card().getByRole('button', { name: 'Geri' }).click();
    assert.equal(await progress(), 'Adım 4 / 5');
    await card().getByRole('button', { name: 'Turu kapat' }).click();
    await card().waitFor({ state: 'detached' });
  });

  it('a typed request gets an answer from the server whose action opens the page', async () => {
    await openAssistant();
    const sheet = page.locator('[data-testid="assistant-sheet"]');
    await page.getByRole('textbox', { name: 'Asistana mesaj yaz' }).fill('Müşterilerden gelen mesajlarımı göster');
    const answered = page.waitForResponse((r) => r.url().endsWith('/api/vendor/assistant'));
    await sheet.getByRole('button', { name: 'Gönder' }).click();
    assert.equal((await answered).status(), 200);
    await sheet.getByText('Mesajlar sayfasını açabilirim.').waitFor();
    await page.locator('[data-testid="theme-toggle"]').evaluate((b) => b.click());
    await page.waitForTimeout(400);
    await screenshot(page, 'assistant-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="assistant-sheet"]'), []);
    await page.locator('[data-testid="theme-toggle"]').evaluate((b) => b.click());
    await sheet.getByRole('button', { name: 'Mesajlar sayfasına git' }).click();
    await page.locator('[data-testid="messages-page"]').waitFor();
    assert.equal(await page.locator('[data-testid="assistant-sheet"]').count(), 0);
  });

  it('"Burası ne?" explains the business selector instead of opening it', async () => {
    await openAssistant();
    await page.getByRole('button', { name: 'Burası ne?' }).click();
    await page.locator('[data-testid="what-is-this-banner"]').waitFor();
    // Its caption, so no native list opens; the click would otherwise focus the selector.
    await page.locator('[data-onboarding-id="business-selector"]').click({ position: { x: 4, y: 4 } });
    const messages = page.locator('[data-testid="assistant-messages"] li');
    await page.locator('[data-testid="assistant-sheet"]').waitFor();
    assert.equal(await messages.nth(-2).textContent(), 'Burası ne?');
    assert.match(await messages.nth(-1).textContent(), /^İşletme ve şube seçimi/);
    assert.deepEqual(seriousProblems(problems), []);
  });
});
