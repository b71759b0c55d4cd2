// The service desk's call and WhatsApp buttons inside the real program: the page hands the links to the shell,
// which passes them to the desktop's telephone application and browser, and the window stays on the panel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-service-', { browser: true });
});

after(async () => {
  await app?.stop();
});

test("a job's call and WhatsApp buttons open the customer's number outside the program", async () => {
  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  await panel.chooseBusiness('Işıltı Güzellik Salonu');
  await panel.until("the salon's dashboard", '[data-testid="dashboard-title"]', 'Işıltı Güzellik Salonu');
  await panel.click('[data-testid="sidebar"] button[data-page="servis-takip"]');
  await panel.until('the job of Murat Şahin', '[data-testid="service-row"]', 'Murat Şahin');

  for (const label of ['Ara', 'WhatsApp']) {
    const before = app.opened().length;
    assert.ok(
      await app.session.execute(
        `const row = [...document.querySelectorAll('[data-testid="service-row"]')].find((r) => r.textContent.includes('Murat Şahin'));
         const button = row.querySelector('button[aria-label="' + arguments[0] + '"]');
         button.click();
         return true;`,
        [label]
      )
    );
    await waitFor(`the outside application to get the ${label} link`, () => app.opened().length > before);
  }
  assert.deepEqual(app.opened(), ['tel:+905332001010', 'https://wa.me/905332001010']);
  assert.match(await app.session.execute('return location.href'), /^queltoui:\/\/localhost\//, 'the window stays on the panel');
});
