// Every page of every demo business passes axe-core (no serious or critical finding) in the light and the dark
// theme, as the vendor and the second vendor open them from the sidebar.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { seriousA11yFindings } from '../lib/a11y.mjs';
import { launchChromium } from '../lib/browser.mjs';
import { DEMO } from '../lib/marketplace.mjs';
import { outDir, signIn, startStack } from '../lib/stack.mjs';

describe('every page passes axe in both themes', () => {
  let stack;
  let browser;

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
  });

  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  /** Findings per page of every business the account runs, in one theme: `{ "<business> / <page>": [...] }`. */
  async function sweep(page) {
    const findings = {};
    let pages = 0;
    const businesses = await page.locator('[data-testid="business-select"] option').evaluateAll((os) => os.map((o) => ({ value: o.value, name: o.textContent.trim() })));
    for (const business of businesses) {
      if ((await page.locator('[data-testid="business-select"]').inputValue()) !== business.value) {
        await page.locator('[data-testid="business-select"]').selectOption(business.value);
      }
      const entries = await page.locator('[data-testid="sidebar"] button[data-page]').evaluateAll((bs) => bs.map((b) => ({ key: b.dataset.page, title: b.textContent.trim() })));
      for (const { key, title } of entries) {
        await page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`).click();
        await page.locator('[data-testid="page-title"]', { hasText: title }).waitFor();
        await page.waitForLoadState('networkidle');
        // Judge the page with its rows drawn, not its loader.
        await page.locator('main [role="status"]').first().waitFor({ state: 'detached', timeout: 10_000 }).catch(() => {});
        await page.locator('[data-testid="assistant-button"][data-idle="true"]').waitFor({ timeout: 10_000 });
        pages += 1;
        const found = await seriousA11yFindings(page);
        if (found.length > 0) findings[`${business.name} / ${title}`] = found;
      }
    }
    assert.ok(pages >= 10, `only ${pages} pages opened`);
    return findings;
  }

  for (const account of [DEMO.vendor, DEMO.vendor2]) {
    it(`${account}: every page, light and dark`, async () => {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
      try {
        const page = await context.newPage();
        await signIn(page, stack.site.url, account);
        await page.locator('[data-frame="workspace"]').waitFor({ timeout: 20_000 });
        if (await page.locator('html.dark').count()) await page.locator('[data-testid="theme-toggle"]').click();
        await page.locator('html:not(.dark)').waitFor();
        assert.deepEqual(await sweep(page), {}, 'light');
        await page.locator('[data-testid="theme-toggle"]').click();
        await page.locator('html.dark').waitFor();
        assert.deepEqual(await sweep(page), {}, 'dark');
      } finally {
        await context.close();
      }
    });
  }
});
