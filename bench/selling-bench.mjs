#!/usr/bin/env node
// Point of sale and customers page with a large restaurant (bench/selling-seed.mts: 5,000 items at the branch,
// 5,000 customers with about 10,000 orders), against the demo data as baseline. Measures, in Chromium with the
// export served as the journeys serve it: the point of sale from opening to the tiles drawn, a search typed to the
// narrowed tiles drawn, a barcode typed with Enter to the cart line drawn; the server's time for the customer
// list; the customers page from opening to the table drawn, a search to the narrowed table drawn and a sort
// change to the re-sorted table drawn. Prints medians, p95 and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/selling-bench.mjs [--requests 20] [--rounds 8]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';
import { armStart, drawnAfter } from './lib/inpage.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 8);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const timed = async (list, run) => {
  const t0 = performance.now();
  await run();
  list.push(performance.now() - t0);
};
// Also timed inside the page: from the event (`type`, for keydown only `key`) to the frame that shows `want`.
const both = async (list, inPage, [type, key], want, run) => {
  await armStart(page_, type, key);
  const shown = drawnAfter(page_, want);
  await timed(list, run);
  inPage.push(await shown);
};
let page_;

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`selling-${name}`, seedLarge ? ['selling-seed.mts'] : null, async ({ site, market, token }) => {
    const business = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses[0];
    const listPath = `/api/vendor/customers?businessId=${encodeURIComponent(business.id)}`;
    const server = [];
    let customers = 0;
    for (let i = 0; i < REQUESTS + 3; i++) {
      const t0 = performance.now();
      const r = await fetch(market.url + listPath, { headers: { authorization: `Bearer ${token}` } });
      const body = await r.json();
      if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
      customers = body.customers.length;
      if (i >= 3) server.push(performance.now() - t0);
    }
    const record = (await callApi(market.url, 'GET', `/api/vendor/businesses?businessId=${business.id}`, { token })).data.businesses[0];
    const branch = record.branches[0].id;
    const items =
      (record.branchProducts.find((e) => e.branchId === branch)?.products.length ?? 0) +
      (record.branchOrtakProductIds.find((e) => e.branchId === branch)?.productIds.length ?? 0);
    const barcode = record.defaultProducts.find((p) => p.name === 'Ayran').barcode;

    const { context, page } = await signedInPage(browser, site.url);

    const r = { posOpen: [], posSearch: [], posScan: [], custOpen: [], custSearch: [], custSort: [] };
    const p = { posOpen: [], posSearch: [], posScan: [], custOpen: [], custSearch: [] };
    page_ = page;
    const nav = async (key) => {
      await page.locator(`[data-testid="sidebar"] button[data-page="${key}"]`).click();
    };
    for (let i = 0; i < ROUNDS; i++) {
      await nav('dashboard');
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      await both(r.posOpen, p.posOpen, ['click'], { sel: '[data-testid="pos-tile"]' }, async () => {
        await nav('pos');
        await page.locator('[data-testid="pos-tile"]').first().waitFor({ timeout: 60000 });
        await nextFrame(page);
      });
      const search = page.locator('[data-testid="pos-search"]');
      await both(r.posSearch, p.posSearch, ['input'], { sel: '[data-testid="pos-tile"]', every: 'künefe' }, async () => {
        await search.fill('künefe');
        await page.waitForFunction(() => {
          const tiles = [...document.querySelectorAll('[data-testid="pos-tile"]')];
          return tiles.length > 0 && tiles.every((t) => t.textContent.toLowerCase().includes('künefe'));
        });
        await nextFrame(page);
      });
      await search.fill('');
      await both(r.posScan, p.posScan, ['keydown', 'Enter'], { sel: '[data-testid="pos-line"]' }, async () => {
        await page.keyboard.press('F2');
        await page.keyboard.type(barcode);
        await page.keyboard.press('Enter');
        await page.locator('[data-testid="pos-line"]').first().waitFor();
        await nextFrame(page);
      });
      await page.getByRole('button', { name: 'Temizle' }).click();

      await both(r.custOpen, p.custOpen, ['click'], { sel: '[data-testid="customer-row"]' }, async () => {
        await nav('musteriler');
        await page.locator('[data-testid="customer-row"]').first().waitFor({ timeout: 60000 });
        await nextFrame(page);
      });
      const find = page.locator('[data-testid="customer-search"]');
      await both(r.custSearch, p.custSearch, ['input'], { sel: '[data-testid="customer-row"]', every: 'zeynep', min: 0 }, async () => {
        await find.fill('zeynep');
        await page.waitForFunction(() =>
          [...document.querySelectorAll('[data-testid="customer-row"]')].every((row) => row.textContent.toLowerCase().includes('zeynep')),
        );
        await nextFrame(page);
      });
      await find.fill('');
      const sort = page.locator('[data-testid="customer-sort"]');
      await timed(r.custSort, async () => {
        await sort.selectOption(i % 2 ? 'lastVisit' : 'totalSpent');
        await nextFrame(page);
        await nextFrame(page);
      });
    }
    await context.close();
    return { name, items, customers, server, ...r, inPage: p };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  const cell = (list) => `${ms(pct(list, 50)).padStart(8)} / ${ms(pct(list, 95)).padStart(8)}`;
  console.log(`\nPoint of sale and customers (${REQUESTS} list requests after 3 warm-up; ${ROUNDS} rounds), 2 cores shared; p50 / p95`);
  console.log('scenario  items  customers  GET customers        pos open→tiles       pos search→tiles     pos barcode→line     customers open→table  customers search     customers sort');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.items).padStart(5)}  ${String(r.customers).padStart(9)}  ${cell(r.server)}  ${cell(r.posOpen)}  ${cell(r.posSearch)}  ${cell(r.posScan)}  ${cell(r.custOpen)}   ${cell(r.custSearch)}  ${cell(r.custSort)}`,
    );
  }
  console.log('in the page, event to the frame that shows it (p50 / p95): pos open, pos search, barcode Enter→line, customers open, customers search');
  for (const r of [base, large]) {
    const q = r.inPage;
    console.log(`${r.name.padEnd(8)}  ${cell(q.posOpen)}  ${cell(q.posSearch)}  ${cell(q.posScan)}  ${cell(q.custOpen)}  ${cell(q.custSearch)}`);
  }
  const ratio = (k) => (pct(large[k], 50) / pct(base[k], 50)).toFixed(2);
  console.log(
    `ratio large/demo: customers GET ${ratio('server')}x, pos open ${ratio('posOpen')}x, pos search ${ratio('posSearch')}x, barcode ${ratio('posScan')}x, customers open ${ratio('custOpen')}x, search ${ratio('custSearch')}x, sort ${ratio('custSort')}x`,
  );
} finally {
  await browser.close();
}
