// A table's QR image inside the real program: the code is drawn under the program's content policy and the
// image lands in the user's download folder, beside an earlier one of the same name, and the page names it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

const PNG_SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
let app;

before(async () => {
  app = await startPanelProgram('quelto-qr-menu-');
});

after(async () => {
  await app?.stop();
});

test("a table's QR image is drawn and saved in the download folder without replacing an earlier one", async () => {
  const name = 'qr-Masa 1.png';
  mkdirSync(app.downloads, { recursive: true });
  writeFileSync(join(app.downloads, name), 'earlier image');
  const saved = 'qr-Masa 1 (1).png';

  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="qr-menu"]');
  await panel.until('the tables', '[data-testid="qr-table"]');
  await app.session.execute(
    `[...document.querySelectorAll('[data-table-id="table_demo_masa1"] button')].find((b) => b.textContent.includes('QR Göster')).click();`
  );
  await panel.until('the drawn code', '[data-testid="qr-area"] canvas, [data-testid="qr-area"] svg');
  await panel.until('the enabled download button', '[data-testid="qr-download"]:not([disabled])');
  await panel.click('[data-testid="qr-download"]');
  await panel.until('the download notice', '[data-testid="download-notice"][data-outcome="finished"]', saved);
  await waitFor('the saved image', () => existsSync(join(app.downloads, saved)));
  const image = readFileSync(join(app.downloads, saved));
  assert.ok(image.subarray(0, 8).equals(PNG_SIGNATURE), 'a PNG image');
  assert.ok(image.length > 1000, `an image with content (${image.length} bytes)`);
  assert.equal(readFileSync(join(app.downloads, name), 'utf8'), 'earlier image', 'the earlier file is kept');
});
