// Alerts in the real program: a customer's order arrives while the window is hidden; the desktop's notification
// service (a stand-in on the run's session bus, tools/notifyd.c) receives one notification naming it, the tray
// counts it with the orders already waiting at sign-in, and clicking the notification shows the window on the
// orders page and clears the count.
// The program reports its tray texts as debug messages (G_MESSAGES_DEBUG=quelto), as the tray journey reads them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { config, saveArtifact, start, waitFor, x } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../lib/marketplace.mjs';

let app, service;

// What the stand-in service received, in order.
const received = () =>
  service.output
    .split('\n')
    .filter((line) => line.startsWith('{'))
    .map((line) => JSON.parse(line));
const trayTexts = (what) => [...app.driver.proc.output.matchAll(new RegExp(`tray: ${what} reads (.*)`, 'g'))].map((m) => m[1]);

before(async () => {
  service = start(config.notifyd, [], { stdin: 'pipe' });
  await waitFor('the notification service', () => service.output.includes('ready'), { timeout: 10000 });
  app = await startPanelProgram('quelto-alerts-');
});

after(async () => {
  await app?.stop();
  await service?.stop();
});

test('a new order while the window is hidden: one desktop notification, the tray counts it, a click opens the orders', async () => {
  const { session, market } = app;
  const display = app.display.display;
  const api = (method, path, options) => callApi(market.url, method, path, options);
  const panel = new Panel(session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  // The page asks for notification permission once after sign-in; the program grants it to its own pages.
  await waitFor('the notification permission', () => session.execute('return Notification.permission === "granted"'));

  const ids = (await x(display, 'xdotool', 'search', '--onlyvisible', '--name', '^Quelto')).split('\n');
  const geometries = await Promise.all(ids.map(async (id) => [id, await x(display, 'xdotool', 'getwindowgeometry', id)]));
  const mainWindow = geometries.find(([, g]) => g.includes('Geometry: 1280x800'))?.[0];
  assert.ok(mainWindow, geometries.join('\n'));
  const mapState = async () => (await x(display, 'xwininfo', '-id', mainWindow)).match(/Map State: (\w+)/)[1];

  // Closing the window hides it in the tray; the page knows it is hidden.
  await x(display, config.xclose, mainWindow);
  await waitFor('the window to hide', async () => (await mapState()) === 'IsUnMapped');
  await waitFor('the page to be hidden', () => session.execute('return document.hidden'));

  const customer = (await api('POST', '/api/auth/login', { body: { email: DEMO.customer, password: DEMO_PASSWORD } })).data.token;
  const vendor = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
  const restaurant = (await api('GET', '/api/vendor/businesses', { token: vendor })).data.businesses[0].id;
  // The orders already waiting at sign-in are on the tray from the start.
  const before = (await api('GET', `/api/vendor/orders?businessId=${restaurant}&status=pending`, { token: vendor })).data.orders.length;
  const trayLine = (n) => (n > 0 ? `Siparişler (${n} onay bekliyor)` : 'Siparişler');
  await waitFor('the tray count at start', () => trayTexts('orders').at(-1) === trayLine(before));
  const placed = await api('POST', '/api/orders', {
    token: customer,
    body: { businessId: restaurant, items: [{ productName: 'Ayran', quantity: 2 }], deliveryType: 'takeaway' },
  });
  assert.equal(placed.status, 201);
  const { orderNumber, customerName } = placed.data.order;

  const notification = await waitFor('the notification', () => received().find((r) => r.notify)?.notify, { timeout: 30000 });
  assert.deepEqual(notification, {
    id: notification.id,
    app: 'Quelto',
    replaces: 0,
    summary: `Yeni sipariş #${orderNumber}`,
    body: `80 ₺ · ${customerName}`,
    actions: ['default', 'Aç'],
    desktopEntry: 'com.quelto.desktop.voska',
  });
  await waitFor('the tray count', () => trayTexts('orders').at(-1) === trayLine(before + 1));
  assert.equal(trayTexts('tooltip').at(-1), `Quelto: ${before + 1} sipariş onay bekliyor`);
  assert.equal(await mapState(), 'IsUnMapped', 'the notification alone does not bring the window forward');

  // The vendor clicks the notification on the desktop.
  service.child.stdin.write(`click ${notification.id}\n`);
  await waitFor('the window to show', async () => (await mapState()) === 'IsViewable');
  await panel.until('the orders page', '[data-testid="orders-page"]', `#${orderNumber}`);
  await waitFor('the tray count to clear', () => trayTexts('orders').at(-1) === 'Siparişler');
  assert.equal(trayTexts('tooltip').at(-1), 'Quelto');
  assert.equal(received().filter((r) => r.notify).length, 1, 'one notification for one order');
  saveArtifact('desktop-alerts.png', Buffer.from(await session.get('/screenshot'), 'base64'));
});
