#!/usr/bin/env node
// Appointments and staff pages with a large salon: 5,000 appointments on today's book and a staff member with a
// history of 5,000 (bench/appointments-seed.mts), against the demo data as baseline. Measures, in Chromium with
// the export served as the e2e journeys serve it: the server's time for the day and for the member's history,
// the page's time from opening to the rows drawn, a status-filter switch, and opening the member's schedule to
// its timeline drawn. Prints medians, p95 and the large/demo ratio.
// Needs renderer/out (npm run build in renderer) and the e2e and marketplace node modules.
//
//   node bench/appointments-bench.mjs [--requests 30] [--rounds 8]
import { launchChromium } from '../e2e/lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../e2e/lib/marketplace.mjs';
import { arg, ms, pct } from './lib/stats.mjs';
import { withBenchStack } from './lib/stack.mjs';

const REQUESTS = arg('requests', 30);
const ROUNDS = arg('rounds', 8);
const SALON = 'Işıltı Güzellik Salonu';
const nextFrame = (page) => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const localDay = (d = new Date()) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;

async function timed(times, fn) {
  for (let i = 0; i < REQUESTS + 3; i++) {
    const t0 = performance.now();
    const r = await fn();
    if (r.status !== 200) throw new Error(`HTTP ${r.status}`);
    if (i >= 3) times.push(performance.now() - t0);
  }
}

async function scenario(name, seedLarge, browser) {
  return withBenchStack(`appointments-${name}`, seedLarge ? ['appointments-seed.mts'] : null, async ({ site, market, token }) => {
    const salon = (await callApi(market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses.find((b) => b.name === SALON).id;
    const dayPath = `/api/vendor/appointments?date=${localDay()}&businessId=${salon}`;
    const elif = (await callApi(market.url, 'GET', `/api/vendor/staff?businessId=${salon}`, { token })).data.staff.find((m) => m.displayName === 'Elif Şahin')._id;
    const historyPath = `/api/vendor/staff/${elif}/appointments?businessId=${salon}&period=all&limit=200`;
    const dayCount = (await callApi(market.url, 'GET', dayPath, { token })).data.appointments.length;
    const serverDay = [];
    const serverHistory = [];
    await timed(serverDay, () => callApi(market.url, 'GET', dayPath, { token }));
    await timed(serverHistory, () => callApi(market.url, 'GET', historyPath, { token }));

    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await page.goto(`${site.url}/index.html`);
    await page.locator('header').getByRole('button', { name: 'Giriş Yap' }).click();
    await page.locator('#login-email').fill(DEMO.vendor);
    await page.locator('#login-password').fill(DEMO_PASSWORD);
    await page.locator('[data-screen="login"] form button[type="submit"]').click();
    await page.locator('[data-testid="dashboard-title"]').waitFor({ timeout: 30000 });
    await page.locator('[data-testid="business-select"]').selectOption({ label: SALON });
    await page.waitForLoadState('networkidle');

    const open = [];
    const afterAnswer = [];
    const filter = [];
    const schedule = [];
    let rows = 0;
    for (let i = 0; i < ROUNDS; i++) {
      // Opened from the staff page, not the dashboard: the dashboard lists the whole day too, and taking it down
      // would be counted here.
      await page.locator('[data-testid="sidebar"] button[data-page="calisanlar"]').click();
      await page.locator('[data-testid="staff-row"]').first().waitFor({ timeout: 30000 });
      await page.waitForLoadState('networkidle');
      const t0 = performance.now();
      const answered = page
        .waitForResponse((r) => r.url().includes('/api/vendor/appointments?') && r.request().method() === 'GET')
        .then((r) => r.finished())
        .then(() => performance.now());
      await page.locator('[data-testid="sidebar"] button[data-page="randevular"]').click();
      await page.locator('[data-testid="appointment-row"]').first().waitFor({ timeout: 60000 });
      await nextFrame(page);
      const drawn = performance.now();
      open.push(drawn - t0);
      afterAnswer.push(drawn - (await answered));
      rows = await page.locator('[data-testid="appointment-row"]').count();
      for (const f of ['confirmed', 'all']) {
        const s0 = performance.now();
        await page.locator(`[data-filter="${f}"]`).click();
        await page.locator(`[data-filter="${f}"][aria-pressed="true"]`).waitFor();
        await nextFrame(page);
        filter.push(performance.now() - s0);
      }
      await page.locator('[data-testid="sidebar"] button[data-page="calisanlar"]').click();
      const elifRow = page.locator('[data-testid="staff-row"]', { hasText: 'Elif Şahin' });
      await elifRow.waitFor({ timeout: 30000 });
      const c0 = performance.now();
      await elifRow.getByRole('button', { name: 'Program' }).click();
      await page.locator('[data-testid="schedule-dialog"] [data-testid="day-strip"]').waitFor();
      await page.locator('[data-testid="schedule-dialog"] [data-testid="timeline-block"], [data-testid="schedule-dialog"] :text("Bu gün randevu yok.")').first().waitFor({ timeout: 30000 });
      await nextFrame(page);
      schedule.push(performance.now() - c0);
      await page.keyboard.press('Escape');
    }
    await context.close();
    return { name, dayCount, serverDay, serverHistory, open, afterAnswer, filter, schedule, rows };
  });
}

const browser = await launchChromium();
try {
  const base = await scenario('demo', false, browser);
  const large = await scenario('large', true, browser);
  console.log(`\nAppointments and staff pages (${REQUESTS} requests each after 3 warm-up; ${ROUNDS} rounds), 2 cores shared`);
  console.log(
    'scenario  day rows  GET day p50 / p95       GET history p50 / p95    open→drawn p50 / p95      answer→drawn p50   filter p50 / p95        schedule→drawn p50 / p95  rows drawn',
  );
  const cell = (v) => `${ms(pct(v, 50)).padStart(9)} / ${ms(pct(v, 95)).padStart(9)}`;
  for (const r of [base, large]) {
    console.log(
      `${r.name.padEnd(8)}  ${String(r.dayCount).padStart(8)}  ${cell(r.serverDay)}   ${cell(r.serverHistory)}   ${cell(r.open)}   ${ms(pct(r.afterAnswer, 50)).padStart(12)}       ${cell(r.filter)}   ${cell(r.schedule)}   ${r.rows}`,
    );
  }
  const ratio = (k) => (pct(large[k], 50) / pct(base[k], 50)).toFixed(2);
  console.log(
    `ratio large/demo: day request ${ratio('serverDay')}x, history request ${ratio('serverHistory')}x, open ${ratio('open')}x, filter ${ratio('filter')}x, schedule ${ratio('schedule')}x`,
  );
} finally {
  await browser.close();
}
