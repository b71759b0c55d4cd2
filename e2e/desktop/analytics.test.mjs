// The analytics export inside the real program: the CSV lands in the user's download folder and the page says
// where it went.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { utcDay } from '../lib/days.mjs';
import { DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-analytics-');
});

after(async () => {
  await app?.stop();
});

test('the export is saved in the download folder beside an older file of that name, and the page names it', async () => {
  // The name carries the universal-time day; a run that crosses midnight gets the next day's name, which has
  // its older file too.
  const names = [...new Set([utcDay(), utcDay(Date.now() + 15 * 60_000)])].map((day) => `analitik-weekly-${day}.csv`);
  mkdirSync(app.downloads, { recursive: true });
  for (const name of names) writeFileSync(join(app.downloads, name), 'older export');
  const savedAs = (name) => name.replace(/\.csv$/, ' (1).csv');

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
  await panel.until('the download notice', '[data-testid="download-notice"][data-outcome="finished"]', ' (1).csv');
  const name = await waitFor('the saved file', () => names.find((n) => existsSync(join(app.downloads, savedAs(n)))));
  const saved = savedAs(name);
  assert.ok(await panel.shows('[data-testid="download-notice"]', saved), 'the notice names the saved file');
  const csv = readFileSync(join(app.downloads, saved), 'utf8');
  assert.match(csv, /^\uFEFFDonem,weekly\nToplam Gelir,/);
  assert.equal(csv.split('\n').length, 8);
  assert.equal(readFileSync(join(app.downloads, name), 'utf8'), 'older export', 'the older file is kept');
});
