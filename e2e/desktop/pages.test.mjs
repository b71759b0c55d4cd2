// Every page of every kind of business the demo vendor runs, opened inside the real program: WebKit, the
// program's scheme and content policy, the bridge. The Chromium journeys open them against a stand-in for the
// scheme; this catches what only the program's web view refuses or breaks on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { waitFor } from './lib/harness.mjs';
import { Panel, startPanelProgram } from './lib/panel.mjs';
import { DEMO } from '../lib/marketplace.mjs';

let app;

before(async () => {
  app = await startPanelProgram('quelto-pages-');
});

after(async () => {
  await app?.stop();
});

test('every sidebar page of the restaurant, salon, hotel, car park and taxi station opens with no page error or policy violation', async () => {
  const panel = new Panel(app.session);
  await panel.signIn(DEMO.vendor, 'Lezzet Durağı');
  // The workspace is one document for the whole journey, so what it records here covers every page.
  await app.session.execute(`
    window.__problems = [];
    addEventListener('error', (e) => __problems.push('error: ' + e.message));
    addEventListener('unhandledrejection', (e) => __problems.push('rejection: ' + (e.reason && e.reason.message || e.reason)));
    document.addEventListener('securitypolicyviolation', (e) => __problems.push('policy: ' + e.violatedDirective + ' ' + e.blockedURI));`);

  const businesses = await app.session.execute(
    `return [...document.querySelectorAll('[data-testid="business-select"] option')].map((o) => o.textContent.trim());`
  );
  for (const name of ['Lezzet Durağı', 'Işıltı Güzellik Salonu', 'Boğaz Manzara Otel', 'Merkez Otopark', 'Yıldız Taksi Durağı']) {
    assert.ok(businesses.includes(name), `the vendor's businesses list ${name}`);
  }

  const opened = [];
  for (const business of businesses) {
    await panel.chooseBusiness(business);
    await panel.click('[data-testid="sidebar"] button[data-page="dashboard"]');
    await panel.until(`the dashboard of ${business}`, '[data-testid="dashboard-title"]', business);
    const entries = await app.session.execute(
      `return [...document.querySelectorAll('[data-testid="sidebar"] button[data-page]')].map((b) => ({ key: b.dataset.page, title: b.textContent.trim() }));`
    );
    for (const { key, title } of entries) {
      // The sidebar scrolls on its own; the driver does not bring an entry out from under its footer.
      await app.session.execute(
        `document.querySelector('[data-testid="sidebar"] button[data-page="' + arguments[0] + '"]').scrollIntoView({ block: 'center' });`,
        [key]
      );
      await panel.click(`[data-testid="sidebar"] button[data-page="${key}"]`);
      await panel.until(`the title of ${key} (${business})`, '[data-testid="page-title"]', title);
      // The page's chunk and its first data are in once no loader is left in the page area.
      await waitFor(`${key} of ${business} loaded`, () => panel.shows('main[data-onboarding-id="panel-content"]').then(async (shown) => shown && (await panel.count('main .dorid-loader')) === 0), { timeout: 20000 });
      opened.push(`${business}/${key}`);
    }
  }

  assert.deepEqual(await app.session.execute('return window.__problems'), []);
  for (const page of ['Boğaz Manzara Otel/otel', 'Merkez Otopark/otopark', 'Yıldız Taksi Durağı/taksi', 'Lezzet Durağı/pos']) {
    assert.ok(opened.includes(page), `${page} was among the pages opened: ${opened.join(', ')}`);
  }
});
