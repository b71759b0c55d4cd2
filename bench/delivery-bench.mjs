#!/usr/bin/env node
// Delivery zones with a city of 1,000 neighbourhoods (bench/delivery-seed.mts: 20 districts of 50) against the
// demo's İstanbul (7 districts, 142 neighbourhoods) as baseline. Measures the boundaries answer on the server,
// and in Chromium (the export served as the journeys serve it): opening the page to the first district's shapes
// drawn, choosing every district to all their shapes drawn, and one neighbourhood clicked on the map to its
// shape redrawn as selected. Prints medians, p95 and the ratios.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/delivery-bench.mjs [--requests 20] [--rounds 5]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 5);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const shapes = (page) => page.locator('path.dz-hood').count();

async function scenario(name, seed, slug, browser) {
  return withBenchStack(`delivery-${name}`, seed, async ({ site, market }) => {
    const server = [];
    let bytes = 0;
    let hoods = 0;
    for (let i = 0; i < REQUESTS + 3; i++) {
      const t0 = performance.now();
      const r = await fetch(`${market.url}/api/geo/boundaries?city=${slug}`);
      const text = await r.text();
      if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
      bytes = text.length;
      hoods = JSON.parse(text).neighborhoods.features.length;
      if (i >= 3) server.push(performance.now() - t0);
    }

    const { context, page } = await signedInPage(browser, site.url);

    const open = [];
    const all = [];
    const toggle = [];
    let drawn = 0;
    let total = 0;
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      const t0 = performance.now();
      await page.locator('[data-testid="sidebar"] button[data-page="teslimat-bolgeleri"]').click();
      await page.locator('path.dz-hood').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      open.push(performance.now() - t0);

      total = await page.locator('[data-testid="district-list"] input[type="checkbox"]').count();
      const a0 = performance.now();
      await page.evaluate(() => {
        for (const box of document.querySelectorAll('[data-testid="district-list"] input[type="checkbox"]:not(:checked)')) box.click();
      });
      await page.waitForFunction((n) => document.querySelectorAll('path.dz-hood').length === n, hoods, { timeout: 60000 });
      await nextFrame(page);
      all.push(performance.now() - a0);
      drawn = await shapes(page);

      const target = page.locator('path.dz-hood[fill="#94a3b8"]').last();
      const cls = await target.getAttribute('class');
      const id = cls.split(/\s+/).find((c) => c.startsWith('dz-hood-'));
      const t1 = performance.now();
      await target.dispatchEvent('click');
      await page.locator(`path.${id}[fill="#22c55e"]`).waitFor({ timeout: 60000 });
      await nextFrame(page);
      toggle.push(performance.now() - t1);
    }
    await context.close();
    return { name, bytes, server, open, all, toggle, drawn, total };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', null, 'istanbul', browser);
  const large = await scenario('large', ['delivery-seed.mts'], 'deneme-sehri', browser);
  console.log(`\nDelivery zones (${REQUESTS} boundary requests after 3 warm-up; ${ROUNDS} rounds of open, all districts, one map click), 2 cores shared`);
  console.log('scenario  districts  shapes  answer KB  GET boundaries p50 / p95   open→map drawn p50 / p95   all districts→drawn p50 / p95   map click→redrawn p50 / p95');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.total).padStart(9)}  ${String(r.drawn).padStart(6)}  ${String(Math.round(r.bytes / 1024)).padStart(9)}  ${ms(pct(r.server, 50)).padStart(9)} / ${ms(pct(r.server, 95)).padStart(9)}   ${ms(pct(r.open, 50)).padStart(9)} / ${ms(pct(r.open, 95)).padStart(9)}   ${ms(pct(r.all, 50)).padStart(12)} / ${ms(pct(r.all, 95)).padStart(9)}   ${ms(pct(r.toggle, 50)).padStart(9)} / ${ms(pct(r.toggle, 95)).padStart(9)}`,
    );
  }
  console.log(
    `ratio large/demo: boundaries ${(pct(large.server, 50) / pct(base.server, 50)).toFixed(2)}x, open ${(pct(large.open, 50) / pct(base.open, 50)).toFixed(2)}x, all districts ${(pct(large.all, 50) / pct(base.all, 50)).toFixed(2)}x, map click ${(pct(large.toggle, 50) / pct(base.toggle, 50)).toFixed(2)}x`,
  );
} finally {
  await browser.close();
}
