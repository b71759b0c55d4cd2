// The catalog inside the real program: a product picture chosen for the file input goes through the
// marketplace's upload and shows in the form, under the program's content policy.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

// A 1x1 PNG.
const PNG = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');

let app;

before(async () => {
  app = await startPanelProgram('quelto-catalog-');
});

after(async () => {
  await app?.stop();
});

test('a picture chosen for a new product is uploaded and shown in the form', async () => {
  const picture = join(app.home.dir, 'tabak.png');
  writeFileSync(picture, PNG);
  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="urunler"]');
  await panel.until('the products tab', '[data-onboarding-id="products-tab-trigger"]');
  await panel.click('[data-onboarding-id="products-tab-trigger"]');
  await panel.until('the add button', '[data-onboarding-id="new-product-button"]');
  await panel.click('[data-onboarding-id="new-product-button"]');
  await panel.type('[data-testid="picture-input"]', picture);
  await panel.until('the uploaded picture', 'img[alt="Resim 1"]');
  const shown = await app.session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const img = document.querySelector('img[alt="Resim 1"]');
     const report = () => done({ src: img.getAttribute('src'), width: img.naturalWidth });
     img.complete ? report() : (img.onload = img.onerror = report);`
  );
  assert.match(shown.src, new RegExp(`^${app.market.url}/uploads/.+\\.png$`), JSON.stringify(shown));
  assert.equal(shown.width, 1, 'the uploaded picture loads under the content policy');
});
