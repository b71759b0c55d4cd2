#!/usr/bin/env node
// The hotel's stays list and the car park's occupancy with 5,000 records each (bench/trades-seed.mts), against the
// demo data as baseline. Measures, in Chromium with the export served as the e2e journeys serve it: the server's
// time for the stays list and for the car park's day; opening the hotel page to the room board drawn, its guests
// tab to the first rows drawn and a search typed to the narrowed list drawn; opening the parking page to the space
// grid drawn and its reservations tab to the day's rows drawn. Prints medians, p95 and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/trades-bench.mjs [--requests 20] [--rounds 6]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { signedInPage, withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 20);
const ROUNDS = arg('rounds', 6);
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

async function timeGet(url, token) {
  const out = [];
  let bytes = 0;
  for (let i = 0; i < REQUESTS + 3; i++) {
    const t0 = performance.now();
    const r = await fetch(url, { headers: { authorization: `Bearer ${token}` } });
    const text = await r.text();
    if (r.status !== 200) throw new Error(`HTTP ${r.status} for ${url}`);
    bytes = text.length;
    if (i >= 3) out.push(performance.now() - t0);
  }
  return { times: out, bytes };
}

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`trades-${name}`, seedLarge ? ['trades-seed.mts'] : null, async ({ site, market, token }) => {
    const businesses = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses;
    const park = businesses.find((b) => b.name === 'Merkez Otopark').id;
    const today = new Date().toISOString().slice(0, 10);
    const stays = await timeGet(`${market.url}/api/businesses/bogaz-manzara-otel/stays`, token);
    const parking = await timeGet(`${market.url}/api/vendor/parking?businessId=${park}&date=${today}`, token);
    const count = {
      stays: (await callApi(market.url, 'GET', '/api/businesses/bogaz-manzara-otel/stays', { token })).data.stays.length,
      reservations: (await callApi(market.url, 'GET', `/api/vendor/parking?businessId=${park}&date=${today}`, { token })).data.reservations.length,
    };

    const { context, page } = await signedInPage(browser, site.url);

    const t = { hotelOpen: [], guests: [], search: [], parkOpen: [], dayRows: [] };
    let rowsDrawn = 0;
    for (let i = 0; i < ROUNDS; i++) {
      await page.locator('[data-testid="business-select"]').selectOption({ label: 'Boğaz Manzara Otel' });
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      let t0 = performance.now();
      await page.locator('[data-testid="sidebar"] button[data-page="otel"]').click();
      await page.locator('[data-testid="room-tile"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      t.hotelOpen.push(performance.now() - t0);
      t0 = performance.now();
      await page.getByRole('tab', { name: 'Misafirler' }).click();
      await page.locator('[data-testid="stay-row"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      t.guests.push(performance.now() - t0);
      rowsDrawn = await page.locator('[data-testid="stay-row"]').count();
      const search = page.getByRole('textbox', { name: 'Misafir, telefon veya oda ara...' });
      t0 = performance.now();
      await search.fill('zeynep');
      await page.waitForFunction(() => [...document.querySelectorAll('[data-testid="stay-row"]')].every((r) => r.textContent.toLocaleLowerCase('tr').includes('zeynep')));
      await nextFrame(page);
      t.search.push(performance.now() - t0);

      await page.locator('[data-testid="business-select"]').selectOption({ label: 'Merkez Otopark' });
      await page.locator('[data-testid="sidebar"] button[data-page="dashboard"]').click();
      await page.locator('[data-testid="dashboard-title"]').waitFor();
      await page.waitForLoadState('networkidle');
      t0 = performance.now();
      await page.locator('[data-testid="sidebar"] button[data-page="otopark"]').click();
      await page.locator('[data-testid="slot-tile"]').first().waitFor({ timeout: 60000 });
      await page.waitForLoadState('networkidle');
      await nextFrame(page);
      t.parkOpen.push(performance.now() - t0);
      t0 = performance.now();
      await page.getByRole('tab', { name: 'Rezervasyonlar' }).click();
      await page.locator('[data-testid="reservation-row"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      t.dayRows.push(performance.now() - t0);
    }
    await context.close();
    return { name, count, stays, parking, rowsDrawn, ...t };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  const p = (xs) => `${ms(pct(xs, 50)).padStart(8)} / ${ms(pct(xs, 95)).padStart(8)}`;
  console.log(`\nTrades pages (${REQUESTS} requests after 3 warm-up; ${ROUNDS} rounds in Chromium), 2 cores shared; times p50 / p95`);
  console.log('scenario  stays  reserv.  GET stays (KB)            GET park day (KB)         hotel open→board     guests tab→rows      search→narrowed      parking open→grid    reservations→rows   rows drawn');
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.count.stays).padStart(5)}  ${String(r.count.reservations).padStart(7)}  ${p(r.stays.times)} (${Math.round(r.stays.bytes / 1024)})  ${p(r.parking.times)} (${Math.round(r.parking.bytes / 1024)})  ${p(r.hotelOpen)}  ${p(r.guests)}  ${p(r.search)}  ${p(r.parkOpen)}  ${p(r.dayRows)}  ${r.rowsDrawn}`,
    );
  }
  const ratio = (k) => (pct(large[k], 50) / pct(base[k], 50)).toFixed(2);
  console.log(
    `ratio large/demo: GET stays ${(pct(large.stays.times, 50) / pct(base.stays.times, 50)).toFixed(2)}x, GET park day ${(pct(large.parking.times, 50) / pct(base.parking.times, 50)).toFixed(2)}x, hotel open ${ratio('hotelOpen')}x, guests ${ratio('guests')}x, search ${ratio('search')}x, parking open ${ratio('parkOpen')}x, reservations ${ratio('dayRows')}x`,
  );
} finally {
  await browser.close();
}
