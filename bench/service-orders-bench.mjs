#!/usr/bin/env node
// Service tracking with a busy desk: 5,000 more jobs for the salon, each with its history
// (bench/service-orders-seed.mts), against the demo data as baseline. Measures the server's time for the whole
// list, and in Chromium (the export served as the journeys serve it): opening the page to the table drawn, a
// status-filter switch to the narrowed table drawn, and a search typed to the narrowed rows. Prints medians, p95,
// the answer's size and the large/demo ratios.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/service-orders-bench.mjs [--requests 20] [--rounds 6]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 6);
const SALON = 'Işıltı Güzellik Salonu';
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function scenario(name, seed, browser) {
  return withBenchStack(`service-orders-${name}`, seed, async ({ site, market, token }) => {
    const salon = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses.find((b) => b.name === SALON).id;
    const listPath = `/api/vendor/service-orders?businessId=${salon}`;
    const server = [];
    let bytes = 0;
    let jobs = 0;
    for (let i = 0; i < REQUESTS + 3; i++) {
      const t0 = performance.now();
      const r = await fetch(market.url + listPath, { headers: { authorization: `Bearer ${token}` } });
      const text = await r.text();
      if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
      bytes = text.length;
      jobs = JSON.parse(text).serviceOrders.length;
      if (i >= 3) server.push(performance.now() - t0);
    }

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${site.url}/index.html`);
    await page.locator('header').getByRole('button', { name: 'Giriş Yap' }).click();
    await page.locator('#login-email').fill(DEMO.vendor);
    await page.locator('#login-password').fill(DEMO_PASSWORD);
    await page.locator('[data-screen="login"] form button[type="submit"]').click();
    await page.locator('[data-testid="dashboard-title"]').waitFor({ timeout: 30000 });
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await page.locator('[data-testid="dashboard-title"]', { hasText: SALON }).waitFor({ timeout: 30000 });
    await page.waitForLoadState('networkidle');

    const open = [];
    const filter = [];
    const search = [];
    let drawn = 0;
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      const t0 = performance.now();
      await page.locator('[data-testid="sidebar"] button[data-page="servis-takip"]').click();
      await page.locator('[data-testid="service-row"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      open.push(performance.now() - t0);
      drawn = await page.locator('[data-testid="service-row"]').count();

      const f0 = performance.now();
      await page.getByTestId('service-status-filter').selectOption('waiting-parts');
      await page.waitForFunction(() => {
        const rows = [...document.querySelectorAll('[data-testid="service-row"]')];
        return rows.length > 0 && rows.every((r) => r.dataset.status === 'waiting-parts');
      }, null, { timeout: 60000 });
      await nextFrame(page);
      filter.push(performance.now() - f0);
      await page.getByTestId('service-status-filter').selectOption('all');
      await page.waitForFunction(() => document.querySelectorAll('[data-testid="service-row"][data-status="pending"]').length > 0, null, { timeout: 60000 });

      const s0 = performance.now();
      await page.getByPlaceholder('Müşteri veya hizmet ara...').fill('epilasyon');
      await page.waitForFunction(() => {
        const rows = [...document.querySelectorAll('[data-testid="service-row"]')];
        return rows.length > 0 && rows.every((r) => r.textContent.toLowerCase().includes('epilasyon'));
      }, null, { timeout: 60000 });
      await nextFrame(page);
      search.push(performance.now() - s0);
      await page.getByPlaceholder('Müşteri veya hizmet ara...').fill('');
    }
    await context.close();
    return { name, jobs, bytes, server, open, filter, search, drawn };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', null, browser);
  const large = await scenario('large', ['service-orders-seed.mts'], browser);
  console.log(`\nService tracking (${REQUESTS} list requests after 3 warm-up; ${ROUNDS} rounds of open, filter and search), 2 cores shared`);
  console.log('scenario   jobs  answer KB  GET list p50 / p95        open→drawn p50 / p95      filter→drawn p50 / p95    search→drawn p50 / p95    rows drawn');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.jobs).padStart(5)}  ${String(Math.round(r.bytes / 1024)).padStart(9)}  ${ms(pct(r.server, 50)).padStart(9)} / ${ms(pct(r.server, 95)).padStart(9)}   ${ms(pct(r.open, 50)).padStart(9)} / ${ms(pct(r.open, 95)).padStart(9)}   ${ms(pct(r.filter, 50)).padStart(9)} / ${ms(pct(r.filter, 95)).padStart(9)}   ${ms(pct(r.search, 50)).padStart(9)} / ${ms(pct(r.search, 95)).padStart(9)}   ${r.drawn}`,
    );
  }
  console.log(
    `ratio large/demo: list ${(pct(large.server, 50) / pct(base.server, 50)).toFixed(2)}x, open ${(pct(large.open, 50) / pct(base.open, 50)).toFixed(2)}x, filter ${(pct(large.filter, 50) / pct(base.filter, 50)).toFixed(2)}x, search ${(pct(large.search, 50) / pct(base.search, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
