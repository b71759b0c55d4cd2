// Alerts in Chromium: a customer's order placed through the marketplace while the panel is in the background
// gives one desktop notification naming it and the new-arrival chime; clicking it opens the orders page.
// The browser's notification service and speakers are observed in the page: `Notification` is replaced by a
// recorder that reports permission granted, and every Web Audio oscillator started is recorded.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../lib/marketplace.mjs';
import { outDir, screenshot, signIn, startStack, waitForDashboard } from '../lib/stack.mjs';

const seriousProblems = (problems) => problems.filter((p) => p.startsWith('page error') || p.includes('policy violation'));

// Runs in the page before its own scripts.
const OBSERVE = () => {
  window.__notes = [];
  window.__tones = [];
  class RecordedNotification {
    static permission = 'granted';
    static requestPermission() {
      return Promise.resolve('granted');
    }
    constructor(title, options = {}) {
      this.title = title;
      this.body = options.body;
      this.tag = options.tag;
      this.onclick = null;
      window.__notes.push(this);
    }
    close() {
      this.closed = true;
    }
  }
  window.Notification = RecordedNotification;
  // A note's pitch is scheduled (setValueAtTime), so it is read from the schedule, not the current value.
  const schedule = AudioParam.prototype.setValueAtTime;
  AudioParam.prototype.setValueAtTime = function (value, time) {
    this.__scheduled = value;
    return schedule.call(this, value, time);
  };
  const start = OscillatorNode.prototype.start;
  OscillatorNode.prototype.start = function (...args) {
    window.__tones.push(Math.round(this.frequency.__scheduled ?? this.frequency.value));
    return start.apply(this, args);
  };
  // Headless Chromium never hides a page (a minimised window stays "visible"), so the page is told so, as a
  // minimised program window would be; the focus is really lost to another tab.
  window.__hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => window.__hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true, get: () => (window.__hidden ? 'hidden' : 'visible') });
};

describe('alerts journey', () => {
  let stack;
  let browser;

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    [stack, browser] = await Promise.all([startStack(), launchChromium()]);
  });

  after(async () => {
    await browser?.close();
    await stack?.stop();
  });

  it('a new order while the panel is in the background: one notification naming it, the chime, and a click opens the orders', async () => {
    const context = await browser.newContext();
    await context.addInitScript(OBSERVE);
    const page = await context.newPage();
    const problems = await watchProblems(page);
    await signIn(page, stack.site.url, DEMO.vendor);
    await waitForDashboard(page, 'Lezzet Durağı');

    const api = (method, p, o) => callApi(stack.market.url, method, p, o);
    const vendor = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
    const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;
    const customer = (await api('POST', '/api/auth/login', { body: { email: DEMO.customer, password: DEMO_PASSWORD } })).data.token;
    const order = (items) =>
      api('POST', '/api/orders', { token: customer, body: { businessId: restaurant, items, deliveryType: 'takeaway' } });

    // In front and focused on the dashboard: the chime alone.
    const first = await order([{ productName: 'Ayran', quantity: 1 }]);
    assert.equal(first.status, 201);
    await page.waitForFunction(() => window.__tones.length === 3);
    assert.deepEqual(await page.evaluate(() => window.__tones), [784, 988, 1319]);
    assert.equal(await page.evaluate(() => window.__notes.length), 0);
    await page.getByTestId('alert-acknowledge').click();

    // The vendor moves to another program (a tab in front, focus really gone) and the window is minimised.
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: false });
    const elsewhere = await context.newPage();
    await elsewhere.bringToFront();
    await page.evaluate(() => {
      window.__hidden = true;
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.deepEqual(await page.evaluate(() => [document.hidden, document.hasFocus()]), [true, false]);

    const placed = await order([{ productName: 'Ayran', quantity: 2 }]);
    assert.equal(placed.status, 201);
    const { orderNumber, customerName, _id } = placed.data.order;
    await page.waitForFunction(() => window.__notes.length > 0);
    await page.waitForTimeout(1500); // a second notification or chime would have come by now
    const notes = await page.evaluate(() => window.__notes.map(({ title, body, tag }) => ({ title, body, tag })));
    assert.deepEqual(notes, [{ title: `Yeni sipariş #${orderNumber}`, body: `80 ₺ · ${customerName}`, tag: `order:${_id}` }]);
    assert.deepEqual(await page.evaluate(() => window.__tones), [784, 988, 1319, 784, 988, 1319]);
    assert.match(await page.getByTestId('alert-waiting').textContent(), /1 sipariş onay bekliyor/);
    await screenshot(page, 'alerts-waiting');

    // The vendor comes back by clicking the notification: the orders page, the notice gone.
    await page.bringToFront();
    await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page.evaluate(() => {
      window.__hidden = false;
      window.__notes[0].onclick();
    });
    await page.getByTestId('orders-page').waitFor();
    await page.locator(`text=#${orderNumber}`).first().waitFor();
    await page.getByTestId('alert-waiting').waitFor({ state: 'detached' });
    assert.equal(await page.evaluate(() => window.__notes[0].closed), true);

    assert.deepEqual(seriousProblems(problems), []);
    await context.close();
  });
});
