#!/usr/bin/env node
// Dashboard with a large business: 10,000 orders and 2,000 customers (bench/dashboard-seed.mts) against the
// demo data as baseline. Measures the server's time for the dashboard summary (and the business list the
// page loads with it) and the page's time from "Yenile" to the dashboard drawn again, in Chromium, with the
// export served as the e2e journeys serve it. Prints medians, p95 and the large/baseline ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/dashboard-bench.mjs [--requests 60] [--renders 15]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 60);
const RENDERS = arg('renders', 15);


async function timeRequests(base, token, pathName) {
  for (let i = 0; i < 5; i++) await callApi(base, 'GET', pathName, { token });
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
  return withBenchStack(`dashboard-${name}`, seedLarge ? ['dashboard-seed.mts'] : null, async ({ site, market, token }) => {

    const { data } = await callApi(market.url, 'GET', '/api/vendor/businesses', { token });
    const businessId = data.businesses[0].id;
    const summary = await callApi(market.url, 'GET', `/api/vendor/dashboard?businessId=${businessId}`, { token });
    const stats = summary.data.stats;

    const dashboard = await timeRequests(market.url, token, `/api/vendor/dashboard?businessId=${encodeURIComponent(businessId)}`);
    const businesses = await timeRequests(market.url, token, '/api/vendor/businesses');

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${site.url}/index.html`);
    await page.locator('header').getByRole('button', { name: 'Giriş Yap' }).click();
    await page.locator('#login-email').fill(DEMO.vendor);
    await page.locator('#login-password').fill(DEMO_PASSWORD);
    const t0 = performance.now();
    await page.locator('[data-screen="login"] form button[type="submit"]').click();
    await page.locator('[data-testid="dashboard-title"]').waitFor({ timeout: 30000 });
    const firstDraw = performance.now() - t0;

    const renders = [];
    const refresh = page.getByRole('button', { name: 'Yenile', exact: true });
    for (let i = 0; i < RENDERS; i++) {
      await page.waitForLoadState('networkidle');
      // The loader replaces the page during a load, so the title drawn afterwards is a new element.
      await page.locator('[data-testid="dashboard-title"]').evaluate((el) => el.setAttribute('data-stale', ''));
      const start = performance.now();
      await refresh.click();
      await page.locator('[data-testid="dashboard-title"]:not([data-stale])').waitFor({ timeout: 30000 });
      // One frame after the content is in the document, so layout and paint are included.
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      renders.push(performance.now() - start);
    }
    await context.close();
    return {
      name,
      customers: stats.totalCustomers,
      todayRevenue: stats.dailyRevenue,
      dashboard,
      businesses,
      firstDraw,
      renders,
    };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  console.log(`\nDashboard (${REQUESTS} sequential requests after 5 warm-up; ${RENDERS} page refreshes), 2 cores shared`);
  console.log('scenario  customers  GET dashboard p50 / p95      GET businesses p50   sign-in→drawn   refresh→drawn p50 / p95');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.customers).padStart(9)}  ${ms(pct(r.dashboard, 50)).padStart(10)} / ${ms(pct(r.dashboard, 95)).padStart(10)}   ${ms(pct(r.businesses, 50)).padStart(10)}   ${ms(r.firstDraw).padStart(12)}   ${ms(pct(r.renders, 50)).padStart(10)} / ${ms(pct(r.renders, 95))}`,
    );
  }
  console.log(
    `ratio large/demo: dashboard request ${(pct(large.dashboard, 50) / pct(base.dashboard, 50)).toFixed(2)}x, refresh→drawn ${(pct(large.renders, 50) / pct(base.renders, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
