// Live events over a long day: the page stays open while its realtime token runs out (the server closes the
// connection) and while the marketplace restarts on the same port and data folder; a new order still arrives live.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../lib/marketplace.mjs';
import { outDir, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const SOCKET_TTL = 10;
const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

describe('realtime journey (short-lived realtime tokens)', () => {
  let stack;
  let browser;

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack({ socketTtl: SOCKET_TTL }), launchChromium()]);
  });

  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  it('a page kept open across an expired realtime token and a marketplace restart still receives a new order live', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const problems = await watchProblems(page);
    const tokens = [];
    page.on('response', (r) => {
      if (r.url().endsWith('/api/socket-token') && r.ok()) tokens.push(Date.now());
    });
    const tokenNumber = async (n, timeout) => {
      const until = Date.now() + timeout;
      while (tokens.length < n) {
        assert.ok(Date.now() < until, `realtime token #${n} was not fetched within ${timeout} ms (got ${tokens.length})`);
        await page.waitForTimeout(200);
      }
    };

    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');
    await page.evaluate(() => {
      window.__newOrders = [];
      window.addEventListener('socket:new-order', (e) => window.__newOrders.push(e.detail));
    });
    await tokenNumber(1, 10_000);

    // The server closes the connection when its token runs out; the page takes a fresh token and reconnects.
    await tokenNumber(2, (SOCKET_TTL + 10) * 1000);

    // A restart drops the transport; the old token would be refused by now, so the page must ask again.
    const restarted = page.waitForEvent('websocket', { predicate: (ws) => ws.url().includes('/socket.io/'), timeout: 60_000 });
    const before = tokens.length;
    await stack.market.restart();
    await tokenNumber(before + 1, 60_000);
    await restarted;
    await page.waitForTimeout(1000);

    const api = (method, p, o) => callApi(stack.market.url, method, p, o);
    const vendor = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
    const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;
    const customer = (await api('POST', '/api/auth/login', { body: { email: DEMO.customer, password: DEMO_PASSWORD } })).data.token;
    const placed = await api('POST', '/api/orders', {
      token: customer,
      body: { businessId: restaurant, items: [{ productName: 'Ayran', quantity: 2 }], deliveryType: 'takeaway' },
    });
    assert.equal(placed.status, 201);
    await page.waitForFunction((id) => window.__newOrders.some((e) => e?.order?._id === id), placed.data.order._id, { timeout: 8000 });
    assert.equal(await page.locator('[data-frame="workspace"]').count(), 1, 'still signed in');
    assert.deepEqual(seriousProblems(problems), []);
    await context.close();
  });
});
