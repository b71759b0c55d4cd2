// The static export in Chromium, served with the desktop program's content policy: each entry document shows
// the loader from its static markup, then the frame once the scripts have run, with no console error.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchChromium, watchProblems } from '../lib/browser.mjs';
import { serveExport } from '../lib/exportServer.mjs';

const outDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'renderer', 'out');

describe('static export in Chromium', () => {
  let server;
  let browser;

  before(async () => {
    assert.ok(existsSync(path.join(outDir, 'index.html')), `no export at ${outDir}: run "npm run build" in renderer`);
    server = await serveExport(outDir);
    browser = await launchChromium();
  });

  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const document of ['index.html', 'home.html', '404.html']) {
    it(`${document}: loader first, then the frame, under the content policy`, async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      const problems = await watchProblems(page);

      // Hold the page's scripts back a moment so the static loader can be seen before they run.
      let release;
      const scriptsHeld = new Promise((resolve) => (release = resolve));
      await page.route('**/_next/static/chunks/**', async (route) => {
        await scriptsHeld;
        await route.continue();
      });

      const response = await page.goto(`${server.url}/${document}`, { waitUntil: 'commit' });
      assert.equal(response.status(), 200);
      assert.match(response.headers()['content-security-policy'], /script-src 'self' 'sha256-/);

      const loader = page.locator('[data-testid="full-screen-loader"] svg[role="img"]');
      await loader.waitFor({ state: 'visible', timeout: 15000 });
      assert.equal(await loader.getAttribute('aria-label'), 'Yükleniyor...');
      assert.equal(await page.locator('[data-screen="landing"]').count(), 0);

      release();
      await page.locator('[data-screen="landing"]').waitFor({ state: 'visible', timeout: 20000 });
      assert.equal(await page.locator('[data-testid="full-screen-loader"]').count(), 0);
      assert.equal(await page.title(), 'Quelto');

      // The shipped Inter face is in use, and the theme tokens reached the page.
      const look = await page.evaluate(async () => {
        await document.fonts.ready;
        return {
          inter: [...document.fonts].some((f) => f.family.replace(/"/g, '') === 'Inter' && f.status === 'loaded'),
          background: getComputedStyle(document.body).backgroundColor,
          env: typeof window.__QUELTO_ENV__ === 'object',
        };
      });
      assert.deepEqual(look, { inter: true, background: 'rgb(248, 248, 248)', env: true });

      // The language menu works after hydration.
      await page.getByRole('button', { name: 'Dil seçin' }).click();
      await page.getByRole('option', { name: /English/ }).click();
      await page.getByRole('button', { name: 'Select language' }).waitFor();

      await page.waitForLoadState('networkidle');
      assert.deepEqual(problems, []);
      await context.close();
    });
  }

  it('refuses an inline script that the policy does not list', async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const messages = [];
    page.on('console', (msg) => messages.push(msg.text()));
    await page.goto(`${server.url}/index.html`);
    await page.locator('[data-screen="landing"]').waitFor({ timeout: 20000 });
    const ran = await page.evaluate(async () => {
      window.__injected = false;
      const s = document.createElement('script');
      s.textContent = 'window.__injected = true';
      document.body.appendChild(s);
      await new Promise((r) => setTimeout(r, 50));
      return window.__injected;
    });
    assert.equal(ran, false);
    assert.ok(messages.some((m) => m.includes('Content Security Policy')), 'the refusal is reported');
    await context.close();
  });
});
