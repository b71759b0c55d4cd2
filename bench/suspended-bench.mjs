#!/usr/bin/env node
// Suspended-products page with a large fund: 5,000 donatable products, all donated, and 2,000 hand-outs
// (bench/suspended-seed.mts), against the demo data as baseline. Measures the server's time for the fund and a
// history page, and in Chromium (the export served as the e2e journeys serve it) the page from opening it to the
// fund table drawn, the products tab drawn, a product ticked, the hand-out tab drawn and a quantity typed.
// Prints medians, p95 and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/suspended-bench.mjs [--requests 20] [--rounds 6]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 6);
const SLUG = 'lezzet-duragi';
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function timeGets(market, token, path) {
  const times = [];
  for (let i = 0; i < REQUESTS + 3; i++) {
    const t0 = performance.now();
    const r = await fetch(market.url + path, { headers: { authorization: `Bearer ${token}` } });
    await r.text();
    if (r.status !== 200) throw new Error(`${path}: HTTP ${r.status}`);
    if (i >= 3) times.push(performance.now() - t0);
  }
  return times;
}

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`suspended-${name}`, seedLarge ? ['suspended-seed.mts'] : null, async ({ site, market, token }) => {
    const fundGet = await timeGets(market, token, `/api/businesses/${SLUG}/suspended-fund`);
    const historyGet = await timeGets(market, token, `/api/businesses/${SLUG}/suspended-fund/history?page=1&type=all`);
    const items = (await callApi(market.url, 'GET', `/api/businesses/${SLUG}/suspended-fund`)).data.fund.items.length;

    const { context, page } = await signedInPage(browser, site.url);

    const open = [];
    const products = [];
    const tick = [];
    const handout = [];
    const type = [];
    let rows = 0;
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      let t0 = performance.now();
      await page.locator('[data-testid="sidebar"] button[data-page="askida-urun"]').click();
      await page.locator('[data-testid="fund-row"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      open.push(performance.now() - t0);
      rows = await page.locator('[data-testid="fund-row"]').count();

      t0 = performance.now();
      await page.getByRole('tab', { name: 'Ürünler' }).click();
      await page.locator('[data-testid="suspendable-row"]').first().waitFor();
      await nextFrame(page);
      products.push(performance.now() - t0);
      const box = page.locator('[data-testid="suspendable-row"] input[type="checkbox"]').first();
      t0 = performance.now();
      await box.click();
      await page.getByRole('button', { name: 'Kaydet' }).and(page.locator(':enabled')).waitFor();
      await nextFrame(page);
      tick.push(performance.now() - t0);
      await box.click();

      t0 = performance.now();
      await page.getByRole('tab', { name: 'Teslim' }).click();
      const quantity = page.locator('[data-testid="suspended-dispense"] input[type="number"]').first();
      await quantity.waitFor();
      await nextFrame(page);
      handout.push(performance.now() - t0);
      t0 = performance.now();
      await quantity.fill('2');
      await page.waitForFunction(() => document.querySelector('[data-testid="suspended-dispense"] input[type="number"]').value === '2');
      await nextFrame(page);
      type.push(performance.now() - t0);
      await quantity.fill('0');
      await page.getByRole('tab', { name: 'Kumbara' }).click();
    }
    await context.close();
    return { name, items, rows, fundGet, historyGet, open, products, tick, handout, type };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  const cell = (v) => `${ms(pct(v, 50)).padStart(9)} / ${ms(pct(v, 95)).padStart(9)}`;
  console.log(`\nSuspended products (${REQUESTS} requests after 3 warm-up; ${ROUNDS} rounds in the page), 2 cores shared; p50 / p95`);
  console.log('scenario  fund items  fund rows  GET fund                GET history             open→fund drawn         products tab            tick a product          hand-out tab            type a quantity');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.items).padStart(10)}  ${String(r.rows).padStart(9)}  ${cell(r.fundGet)}  ${cell(r.historyGet)}  ${cell(r.open)}  ${cell(r.products)}  ${cell(r.tick)}  ${cell(r.handout)}  ${cell(r.type)}`,
    );
  }
  const ratio = (k) => (pct(large[k], 50) / pct(base[k], 50)).toFixed(2);
  console.log(
    `ratio large/demo: fund ${ratio('fundGet')}x, history ${ratio('historyGet')}x, open ${ratio('open')}x, products ${ratio('products')}x, tick ${ratio('tick')}x, hand-out tab ${ratio('handout')}x, typing ${ratio('type')}x`,
  );
} finally {
  await browser.close();
}
