// The point of sale's keyboard inside the real program: F2 reaches the page (no shortcut of the window takes
// it) and a code typed into the barcode field with Enter, as a hardware reader sends it, adds the item.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ENTER, Panel, startPanelProgram } from './lib/panel.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../lib/marketplace.mjs';

const F2 = '\uE032';
let app;

before(async () => {
  app = await startPanelProgram('quelto-pos-');
});

after(async () => {
  await app?.stop();
});

test('F2 goes to the barcode field and a read code with Enter puts the item in the cart', async () => {
  const api = (method, path, options) => callApi(app.market.url, method, path, options);
  const token = (await api('POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
  const restaurantId = (await api('GET', '/api/vendor/businesses', { token })).data.businesses[0].id;
  // The named business carries its catalog.
  const restaurant = (await api('GET', `/api/vendor/businesses?businessId=${restaurantId}`, { token })).data.businesses[0];
  const ayran = restaurant.defaultProducts.find((p) => p.name === 'Ayran');
  assert.ok(ayran?.barcode, 'the demo drink has a barcode');

  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="pos"]');
  await panel.until('the till', '[data-testid="pos-barcode"]');
  await panel.click('[data-testid="pos-search"]');
  await panel.type('[data-testid="pos-search"]', F2);
  assert.equal(await app.session.execute('return document.activeElement?.dataset.testid'), 'pos-barcode');
  await panel.type('[data-testid="pos-barcode"]', `${ayran.barcode}${ENTER}`);
  await panel.until('the cart line', '[data-testid="pos-line-qty"]', '1');
  assert.equal(await app.session.execute('return document.querySelector(\'[data-testid="pos-barcode"]\').value'), '');
});
