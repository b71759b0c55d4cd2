// Business settings inside the real program: the map picker draws its tiles from the local stand-in under the
// program's content policy, and a gallery picture given to the file input is uploaded and shown.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

// A 1x1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

let app;

before(async () => {
  app = await startPanelProgram('quelto-settings-');
});

after(async () => {
  await app?.stop();
});

test('the map draws from the tile stand-in; a gallery picture is uploaded and shown', async () => {
  const { session, market } = app;
  const panel = new Panel(session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="ayarlar"]');
  await panel.until('the settings', '[data-testid="settings-page"]');

  const tile = await waitFor(
    'a drawn map tile',
    () =>
      session.execute(`
        const img = document.querySelector('[data-testid="map-picker"] img.leaflet-tile-loaded');
        return img && img.naturalWidth > 0 ? { src: img.src, width: img.naturalWidth } : null;`),
    { timeout: 30000 }
  );
  assert.ok(tile.src.startsWith(`${market.url}/tiles/`), tile.src);
  assert.equal(tile.width, 256);

  await panel.click('[data-tab="gallery"]');
  await panel.until('the gallery', '[data-testid="gallery-tab"]');
  const before = await panel.count('[data-testid="gallery-item"]');
  const picture = join(app.home.dir, 'teras.png');
  writeFileSync(picture, PNG);
  await panel.type('[data-testid="gallery-input"]', picture);
  await waitFor('the new gallery picture', async () => (await panel.count('[data-testid="gallery-item"]')) === before + 1, { timeout: 30000 });
  const added = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const items = document.querySelectorAll('[data-testid="gallery-item"] img');
     const img = items[items.length - 1];
     const report = () => done({ src: img.getAttribute('src'), width: img.naturalWidth });
     img.complete ? report() : (img.onload = img.onerror = report);`
  );
  assert.match(added.src, /\/uploads\/.+\.png$/, JSON.stringify(added));
  assert.equal(added.width, 1, 'the uploaded picture loads under the content policy');
});
