// Branches in Chromium against a real marketplace: the owner adds a branch and gives it a new manager (an account
// made through the registration API), the sidebar's branch list follows, and the manager signs in to that branch
// alone. Accessibility pass and screenshots in light and dark.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { callApi, DEMO } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const RESTAURANT = 'Lezzet Durağı';
const MANAGER = { name: 'Deniz Kaya', email: 'deniz.kaya@example.com', password: 'parola123' };
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('branches journey', () => {
  let stack;
  let browser;
  let context;
  let page;
  let problems;

  const nav = (p, key) => p.locator(`[data-testid="sidebar"] button[data-page="${key}"]`);
  const branchOptions = (p) => p.locator('[data-testid="branch-select"] option').allTextContents();

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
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

  it('adds a branch; the sidebar lists it at once', async () => {
    await nav(page, 'subeler').click();
    const cards = page.locator('[data-testid="branch-card"]');
    await cards.first().waitFor();
    assert.equal(await cards.count(), 2);
    assert.equal(await page.locator('[data-testid="branch-count"]').textContent(), '2 şube');
    await page.waitForLoadState('networkidle');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="branches-page"]'), [], 'light');
    await screenshot(page, 'branches-light');

    await page.locator('[data-testid="branch-add"]').click();
    const dialog = page.getByRole('dialog', { name: 'Şube Ekle' });
    await dialog.getByLabel('Şube Adı').fill('Moda Şubesi');
    await dialog.getByLabel('Şehir').fill('İstanbul');
    await dialog.getByLabel('İlçe').fill('Kadıköy');
    await dialog.getByLabel('Adres').fill('Moda Cad. 12');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="branch-dialog"]'), [], 'branch dialog');
    await dialog.getByRole('button', { name: 'Kaydet' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await cards.count(), 3);
    assert.match(await cards.nth(2).textContent(), /Moda Şubesi.*İstanbul, Kadıköy/);
    await page.waitForFunction(() => document.querySelectorAll('[data-testid="branch-select"] option').length === 3);
    assert.deepEqual(await branchOptions(page), ['Kadıköy Şubesi', 'Beşiktaş Şubesi', 'Moda Şubesi']);
  });

  it('gives the new branch to a newly registered account by e-mail', async () => {
    const registered = await callApi(stack.market.url, 'POST', '/api/auth/register', { body: MANAGER });
    assert.equal(registered.status, 201, JSON.stringify(registered.data));
    await page.locator('[data-testid="branches-tab-yetkililer"]').click();
    const rows = page.locator('[data-testid="manager-row"]');
    await rows.first().waitFor();
    const before = await rows.count();
    await page.locator('[data-testid="manager-open"]').click();
    const dialog = page.getByRole('dialog', { name: 'Yetkili Ekle' });
    await dialog.locator('[data-testid="manager-email"]').fill(MANAGER.email);
    await dialog.locator('[data-testid="manager-branch"]').selectOption({ label: 'Moda Şubesi' });
    await dialog.locator('[data-testid="manager-role"]').selectOption({ label: 'Şube Ayarları' });
    await dialog.getByRole('button', { name: 'Ekle' }).click();
    await dialog.waitFor({ state: 'detached' });
    assert.equal(await rows.count(), before + 1);
    assert.match(await rows.last().textContent(), /Deniz Kaya.*deniz\.kaya@example\.com.*Moda Şubesi.*Şube Ayarları/);

    await page.locator('[data-testid="theme-toggle"]').click();
    await screenshot(page, 'branches-managers-dark');
    assert.deepEqual(await seriousA11yFindings(page, '[data-testid="branches-page"]'), [], 'dark');
    await page.locator('[data-testid="branches-tab-subeler"]').click();
    await page.locator('[data-testid="branch-card"]').first().waitFor();
    await screenshot(page, 'branches-dark');
    await page.locator('[data-testid="theme-toggle"]').click();
  });

  it('the new manager signs in and sees only that branch', async () => {
    const own = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    try {
      const p = await own.newPage();
      const ownProblems = await watchProblems(p);
      await signIn(p, stack.site.url, MANAGER.email, MANAGER.password);
      await waitForDashboard(p, RESTAURANT);
      assert.deepEqual(await p.locator('[data-testid="business-select"] option').allTextContents(), [RESTAURANT]);
      await p.waitForFunction(() => document.querySelectorAll('[data-testid="branch-select"] option').length > 0);
      assert.deepEqual(await branchOptions(p), ['Moda Şubesi']);
      await nav(p, 'subeler').click();
      await p.locator('[data-testid="branch-card"]').first().waitFor();
      assert.deepEqual(await p.locator('[data-testid="branch-card"] h3').allTextContents(), ['Moda Şubesi']);
      assert.deepEqual(seriousProblems(ownProblems), []);
    } finally {
      await own.close();
    }
    assert.deepEqual(seriousProblems(problems), []);
  });
});
