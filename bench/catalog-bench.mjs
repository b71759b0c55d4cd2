#!/usr/bin/env node
// Catalog page with a large restaurant: 5,000 products in each of its two branches (bench/catalog-seed.mts),
// against the demo data as baseline. Measures, in Chromium with the export served as the e2e journeys serve it:
// the server's time for the business record with its catalog, the page's time from opening it to the products
// tab drawn, a search typed into the filter to the narrowed list drawn, and a branch switch to the new list
// drawn. Prints medians, p95, the record's size and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/catalog-bench.mjs [--requests 20] [--rounds 8]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';
import { armStart, drawnAfter } from './lib/inpage.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 8);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`catalog-${name}`, seedLarge ? ['catalog-seed.mts'] : null, async ({ site, market, token }) => {
    const business = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses[0];
    const recordPath = `/api/vendor/businesses?businessId=${encodeURIComponent(business.id)}`;
    const server = [];
    let bytes = 0;
    for (let i = 0; i < REQUESTS + 3; i++) {
      const t0 = performance.now();
      const r = await fetch(market.url + recordPath, { headers: { authorization: `Bearer ${token}` } });
      const text = await r.text();
      if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
      bytes = text.length;
      if (i >= 3) server.push(performance.now() - t0);
    }
    const items = (await callApi(market.url, 'GET', recordPath, { token })).data.businesses[0].branchProducts.map((e) => e.products.length);

    const { context, page } = await signedInPage(browser, site.url);

    const open = [];
    const filter = [];
    const branch = [];
    const inPage = { open: [], filter: [], branch: [] };
    const cards = '[data-testid="own-section"] [data-testid="product-card"]';
    let drawn = 0;
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      const t0 = performance.now();
      await armStart(page, 'click');
      let shown = drawnAfter(page, { sel: '[data-testid="service-list"]' });
      await page.locator('[data-testid="sidebar"] button[data-page="urunler"]').click();
      await page.locator('[data-testid="service-list"]').waitFor({ timeout: 60000 });
      inPage.open.push(await shown);
      await page.locator('[data-tab="products"]').click();
      await page.locator('[data-testid="own-section"] [data-testid="product-card"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      open.push(performance.now() - t0);
      drawn = await page.locator('[data-testid="own-section"] [data-testid="product-card"]').count();

      const search = page.getByPlaceholder('Ürün veya barkod ara...');
      const f0 = performance.now();
      await armStart(page, 'input');
      shown = drawnAfter(page, { sel: `${cards} h3`, every: 'künefe 1', min: 0 });
      await search.fill('künefe 1');
      inPage.filter.push(await shown);
      await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="own-section"] [data-testid="product-card"] h3')].every((h) => h.textContent.toLowerCase().includes('künefe 1')));
      await nextFrame(page);
      filter.push(performance.now() - f0);
      await search.fill('');

      const select = page.locator('[data-testid="catalog-branch-select"]');
      const current = await select.inputValue();
      const other = await select.evaluate((el, v) => [...el.options].map((o) => o.value).find((x) => x !== v), current);
      const b0 = performance.now();
      await armStart(page, 'change');
      shown = drawnAfter(page, { sel: cards, fresh: true });
      await select.selectOption(other);
      inPage.branch.push(await shown);
      await page.locator('[data-testid="own-section"] [data-testid="product-card"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      branch.push(performance.now() - b0);
    }
    await context.close();
    return { name, items, bytes, server, open, filter, branch, drawn, inPage };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  console.log(`\nCatalog page (${REQUESTS} record requests after 3 warm-up; ${ROUNDS} rounds of open, filter and branch switch), 2 cores shared`);
  console.log('scenario  products/branch  record KB  GET record p50 / p95      open→drawn p50 / p95      filter→drawn p50 / p95    branch→drawn p50 / p95    cards drawn');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${JSON.stringify(r.items).padStart(15)}  ${String(Math.round(r.bytes / 1024)).padStart(9)}  ${ms(pct(r.server, 50)).padStart(9)} / ${ms(pct(r.server, 95)).padStart(9)}   ${ms(pct(r.open, 50)).padStart(9)} / ${ms(pct(r.open, 95)).padStart(9)}   ${ms(pct(r.filter, 50)).padStart(9)} / ${ms(pct(r.filter, 95)).padStart(9)}   ${ms(pct(r.branch, 50)).padStart(9)} / ${ms(pct(r.branch, 95)).padStart(9)}   ${r.drawn}`,
    );
  }
  console.log('in the page, event to the frame that shows it (p50 / p95): services tab on opening, filter, branch switch');
  for (const r of [base, large]) {
    const cell = (l) => `${ms(pct(l, 50)).padStart(9)} / ${ms(pct(l, 95)).padStart(9)}`;
    console.log(`${r.name.padEnd(8)}  ${cell(r.inPage.open)}   ${cell(r.inPage.filter)}   ${cell(r.inPage.branch)}`);
  }
  console.log(
    `ratio large/demo: record ${(pct(large.server, 50) / pct(base.server, 50)).toFixed(2)}x, open ${(pct(large.open, 50) / pct(base.open, 50)).toFixed(2)}x, filter ${(pct(large.filter, 50) / pct(base.filter, 50)).toFixed(2)}x, branch ${(pct(large.branch, 50) / pct(base.branch, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
