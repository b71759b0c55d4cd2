#!/usr/bin/env node
// Analytics with a restaurant of 100,000 orders over a year (bench/analytics-seed.mts) against the demo data
// (about 8,000 orders) as baseline. Measures the server's time for the analytics answer of each period, and
// the page's time from "Yenile" to the figures and charts drawn again, in Chromium, with the export served as
// the journeys serve it. Prints medians, p95 and the large/baseline ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/analytics-bench.mjs [--requests 20] [--renders 10] [--orders 100000]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 20, 1_000_000);
const RENDERS = arg('renders', 10, 1_000_000);
const ORDERS = arg('orders', 100_000, 1_000_000);
const PERIODS = ['daily', 'weekly', 'monthly', 'yearly'];


async function timeRequests(base, token, pathName) {
  for (let i = 0; i < 3; i++) await callApi(base, 'GET', pathName, { token });
  const times = [];
  for (let i = 0; i < REQUESTS; i++) {
    const t0 = performance.now();
    const answer = await callApi(base, 'GET', pathName, { token });
    times.push(performance.now() - t0);
    if (answer.status !== 200) throw new Error(`${pathName}: HTTP ${answer.status}`);
  }
  return times;
}

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`analytics-${name}`, seedLarge ? ['analytics-seed.mts', String(ORDERS)] : null, async ({ site, market, token }) => {
    const businessId = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses[0].id;
    const year = await callApi(market.url, 'GET', `/api/vendor/analytics?businessId=${businessId}&period=yearly`, { token });
    const custom = await callApi(market.url, 'GET', `/api/vendor/analytics?businessId=${businessId}&period=custom&startDate=2000-01-01&endDate=2100-12-31`, { token });
    const requests = {};
    for (const p of PERIODS) requests[p] = await timeRequests(market.url, token, `/api/vendor/analytics?businessId=${businessId}&period=${p}`);
    requests.all = await timeRequests(
      market.url,
      token,
      `/api/vendor/analytics?businessId=${businessId}&period=custom&startDate=${new Date(Date.now() - 366 * 86_400_000).toISOString().slice(0, 10)}&endDate=${new Date().toISOString().slice(0, 10)}`,
    );

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${site.url}/index.html`);
    await page.locator('header').getByRole('button', { name: 'Giriş Yap' }).click();
    await page.locator('#login-email').fill(DEMO.vendor);
    await page.locator('#login-password').fill(DEMO_PASSWORD);
    await page.locator('[data-screen="login"] form button[type="submit"]').click();
    await page.locator('[data-testid="dashboard-title"]').waitFor({ timeout: 30000 });
    await page.locator('[data-testid="sidebar"] button[data-page="hesap-analitik"]').click();
    await page.locator('[data-testid="analytics-cards"]').waitFor({ timeout: 30000 });
    await page.getByRole('button', { name: 'Bu Yıl', exact: true }).click();
    await page.locator('[data-testid="analytics-payouts"]').waitFor({ timeout: 30000 });

    const renders = [];
    const draws = [];
    const refresh = page.getByRole('button', { name: 'Yenile', exact: true });
    for (let i = 0; i < RENDERS; i++) {
      await page.waitForLoadState('networkidle');
      // The loader replaces the figures during a load, so the cards drawn afterwards are a new element.
      await page.locator('[data-testid="analytics-cards"]').evaluate((el) => el.setAttribute('data-stale', ''));
      const answered = page.waitForResponse((r) => r.url().includes('/api/vendor/analytics?'));
      const start = performance.now();
      await refresh.click();
      await answered;
      const arrived = performance.now();
      await page.locator('[data-testid="analytics-cards"]:not([data-stale])').waitFor({ timeout: 30000 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const end = performance.now();
      renders.push(end - start);
      draws.push(end - arrived);
    }
    await context.close();
    return { name, orders: year.data.summary.totalOrders, allOrders: custom.data.summary.totalOrders, requests, renders, draws };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  console.log(`\nAnalytics (${REQUESTS} sequential requests per period after 3 warm-up; ${RENDERS} page refreshes of "Bu Yıl"), 2 cores shared`);
  console.log('scenario  orders (all / this year)  ' + [...PERIODS, 'last 366 days'].map((p) => `${p} p50/p95`.padStart(22)).join(' '));
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${`${r.allOrders} / ${r.orders}`.padStart(24)}  ` +
        [...PERIODS, 'all'].map((p) => `${ms(pct(r.requests[p], 50))} / ${ms(pct(r.requests[p], 95))}`.padStart(22)).join(' '),
    );
  }
  console.log('scenario  refresh→drawn p50 / p95      answer→drawn p50 / p95');
  for (const r of [base, large]) {
    console.log(`${r.name.padEnd(8)}  ${ms(pct(r.renders, 50)).padStart(10)} / ${ms(pct(r.renders, 95)).padStart(10)}   ${ms(pct(r.draws, 50)).padStart(10)} / ${ms(pct(r.draws, 95))}`);
  }
  console.log(
    `ratio large/demo: last-366-days request ${(pct(large.requests.all, 50) / pct(base.requests.all, 50)).toFixed(2)}x, refresh→drawn ${(pct(large.renders, 50) / pct(base.renders, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
