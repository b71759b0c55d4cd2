#!/usr/bin/env node
// Orders page with a large business: 5,000 orders (bench/orders-seed.mts) against the demo data as baseline.
// Measures, in Chromium with the export served as the e2e journeys serve it: the server's time for the list,
// the page's time from opening it to the cards drawn (request, sorting into tabs, render, one frame), and the
// time of a tab switch to the cards drawn. Prints medians, p95 and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/orders-bench.mjs [--requests 30] [--rounds 10]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 30);
const ROUNDS = arg('rounds', 10);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`orders-${name}`, seedLarge ? ['orders-seed.mts'] : null, async ({ site, market, token }) => {
    const businessId = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses[0].id;
    const listPath = `/api/vendor/orders?businessId=${encodeURIComponent(businessId)}`;
    const orderCount = (await callApi(market.url, 'GET', listPath, { token })).data.orders.length;
    const server = [];
    for (let i = 0; i < REQUESTS + 3; i++) {
      const t0 = performance.now();
      const r = await callApi(market.url, 'GET', listPath, { token });
      if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
      if (i >= 3) server.push(performance.now() - t0);
    }

    const { context, page } = await signedInPage(browser, site.url);

    const open = [];
    const afterAnswer = [];
    const switches = [];
    let shown = {};
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      const t0 = performance.now();
      const answered = page
        .waitForResponse((r) => r.url().includes('/api/vendor/orders?') && r.request().method() === 'GET')
        .then((r) => r.finished())
        .then(() => performance.now());
      await page.locator('[data-testid="sidebar"] button[data-page="siparisler"]').click();
      await page.locator('[data-testid="orders-list"] [data-testid="order-card"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      const drawn = performance.now();
      open.push(drawn - t0);
      afterAnswer.push(drawn - (await answered));
      for (const tab of ['active', 'completed', 'pending']) {
        const s0 = performance.now();
        await page.locator(`[data-tab="${tab}"]`).click();
        await page.locator(`[data-tab="${tab}"][aria-selected="true"]`).waitFor();
        await nextFrame(page);
        switches.push(performance.now() - s0);
        shown[tab] = await page.locator('[data-testid="order-card"]').count();
      }
    }
    await context.close();
    return { name, orderCount, server, open, afterAnswer, switches, shown };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  console.log(`\nOrders page (${REQUESTS} list requests after 3 warm-up; ${ROUNDS} rounds of open + 3 tab switches), 2 cores shared`);
  console.log('scenario  orders  GET list p50 / p95         open→drawn p50 / p95      answer→drawn p50   tab switch→drawn p50 / p95   cards per tab');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.orderCount).padStart(6)}  ${ms(pct(r.server, 50)).padStart(9)} / ${ms(pct(r.server, 95)).padStart(9)}   ${ms(pct(r.open, 50)).padStart(9)} / ${ms(pct(r.open, 95)).padStart(9)}   ${ms(pct(r.afterAnswer, 50)).padStart(12)}   ${ms(pct(r.switches, 50)).padStart(9)} / ${ms(pct(r.switches, 95)).padStart(9)}     ${JSON.stringify(r.shown)}`,
    );
  }
  console.log(
    `ratio large/demo: list request ${(pct(large.server, 50) / pct(base.server, 50)).toFixed(2)}x, open ${(pct(large.open, 50) / pct(base.open, 50)).toFixed(2)}x, tab switch ${(pct(large.switches, 50) / pct(base.switches, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
