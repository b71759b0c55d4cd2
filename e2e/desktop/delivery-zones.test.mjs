// Delivery zones inside the real program: under its content policy the map draws its tiles from the marketplace's
// stand-in and the district shapes from the boundaries answer, and a click on a district's label selects the whole
// district, which the save stores.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { callApi, DEMO, DEMO_PASSWORD } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-delivery-');
});

after(async () => {
  await app?.stop();
});

test("the map draws under the program's policy and a district's label selects all of it", async () => {
  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="teslimat-bolgeleri"]');
  await panel.until('the chosen area', '[data-testid="neighborhood-count"]', '8 / 21 seçili');
  await panel.until('a tile', '[data-testid="delivery-map"] img.leaflet-tile-loaded');
  const tile = await app.session.execute(`return document.querySelector('[data-testid="delivery-map"] img.leaflet-tile-loaded').src`);
  assert.ok(tile.startsWith(`${app.market.url}/tiles/`), tile);
  await panel.until('a neighbourhood shape', 'path.dz-hood-kadikoy-bostanci');

  // Beşiktaş from the list, then its label on the map.
  await app.session.execute(
    `[...document.querySelectorAll('[data-testid="district-list"] label')].find((l) => l.textContent.trim() === 'Beşiktaş').querySelector('input').click();`
  );
  await panel.until('the label on the map', '.dz-label[title="Beşiktaş"]');
  await app.session.execute(`document.querySelector('[data-testid="delivery-map"]').scrollIntoView({ block: 'center' });`);
  // A pointer click where the label is drawn (the label's own box is a zero-size anchor of the marker). The map may
  // still be moving to fit the new district, so the click is repeated until it lands.
  const chosen = () => app.session.execute(`return Number(document.querySelector('[data-testid="neighborhood-count"]').textContent.split('/')[0])`);
  let picked = 0;
  for (let attempt = 0; attempt < 5 && picked <= 8; attempt += 1) {
    await new Promise((resolve) => setTimeout(resolve, 500));
    const at = await app.session.execute(`
      const label = document.querySelector('.dz-label[title="Beşiktaş"]');
      const inner = label.firstElementChild?.getBoundingClientRect();
      const box = inner && inner.width > 0 ? inner : label.getBoundingClientRect();
      return { x: Math.round(box.x + box.width / 2), y: Math.round(box.y + box.height / 2) };`);
    await app.session.post('/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions: [
        { type: 'pointerMove', origin: 'viewport', x: at.x, y: at.y },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ] }],
    });
    for (let i = 0; i < 20 && (picked = await chosen()) <= 8; i += 1) await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.ok(picked > 8, `the district's label picked its neighbourhoods (${picked} chosen)`);
  await panel.click('[data-testid="delivery-save"]');
  await panel.until('the save', '[data-testid="delivery-status"]', 'Kaydedildi');

  const token = (await callApi(app.market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
  const id = (await callApi(app.market.url, 'GET', '/api/vendor/businesses', { token })).data.businesses[0].id;
  const saved = (await callApi(app.market.url, 'GET', `/api/vendor/businesses?businessId=${id}`, { token })).data.businesses[0];
  assert.ok(saved.deliveryNeighborhoods.includes('besiktas-bebek'), saved.deliveryNeighborhoods.join(', '));
});
