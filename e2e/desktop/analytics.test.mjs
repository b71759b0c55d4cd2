// The analytics export inside the real program: the CSV lands in the user's download folder and the page says
// where it went.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-analytics-');
});

after(async () => {
  await app?.stop();
});

test('the export is saved in the download folder beside an older file of that name, and the page names it', async () => {
  const name = `analitik-weekly-${new Date().toISOString().slice(0, 10)}.csv`;
  mkdirSync(app.downloads, { recursive: true });
  writeFileSync(join(app.downloads, name), 'older export');
  const saved = name.replace(/\.csv$/, ' (1).csv');

  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.click('[data-testid="sidebar"] button[data-page="hesap-analitik"]');
  await panel.until('the figures', '[data-testid="analytics-cards"]');
  await app.session.execute(
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Bu Hafta').click();`
  );
  // The export button is drawn only once the week's figures are in.
  await waitFor('the export button', () =>
    app.session.execute(
      `const button = [...document.querySelectorAll('button')].find((b) => b.textContent.includes('Dışa Aktar'));
       button?.click();
       return !!button;`
    )
  );
  await panel.until('the download notice', '[data-testid="download-notice"][data-outcome="finished"]', saved);
  await waitFor('the saved file', () => existsSync(join(app.downloads, saved)));
  const csv = readFileSync(join(app.downloads, saved), 'utf8');
  assert.match(csv, /^\uFEFFDonem,weekly\nToplam Gelir,/);
  assert.equal(csv.split('\n').length, 8);
  assert.equal(readFileSync(join(app.downloads, name), 'utf8'), 'older export', 'the older file is kept');
});
