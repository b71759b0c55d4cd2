// One benchmark scenario's stack: a fresh data folder (optionally filled by a seed script first), the export served
// as the journeys serve it, the real marketplace pointed at by the export, and the demo vendor's token; everything
// is stopped and removed afterwards, also when the scenario fails.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveExport } from '../../e2e/lib/exportServer.mjs';
import { callApi, DEMO, DEMO_PASSWORD, startMarketplace } from '../../e2e/lib/marketplace.mjs';

const bench = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const root = path.resolve(bench, '..');

/** `seed`: null, or [script in bench/, ...arguments after the data folder]. Resolves with what `run` returns. */
export async function withBenchStack(name, seed, run) {
  const dataDir = mkdtempSync(path.join(os.tmpdir(), `quelto-bench-${name}-`));
  const site = await serveExport(path.join(root, 'renderer', 'out'));
  let market;
  try {
    if (seed) {
      const [script, ...args] = seed;
      execFileSync(process.execPath, ['--import', 'tsx', path.join(bench, script), dataDir, ...args], {
        cwd: path.join(root, 'marketplace'),
        stdio: 'inherit',
      });
    }
    market = await startMarketplace({ origins: [site.url], dataDir });
    site.setEnv({ NEXT_PUBLIC_API_BASE_URL: market.url });
    const token = (await callApi(market.url, 'POST', '/api/auth/login', { body: { email: DEMO.vendor, password: DEMO_PASSWORD } })).data.token;
    return await run({ site, market, token });
  } finally {
    await market?.stop();
    await site.close();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

/** A 1280x800 page signed in as the demo vendor through the sign-in screen, on the dashboard with its loads done. */
export async function signedInPage(browser, siteUrl) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(`${siteUrl}/index.html`);
  await page.locator('header').getByRole('button', { name: 'Giriş Yap' }).click();
  await page.locator('#login-email').fill(DEMO.vendor);
  await page.locator('#login-password').fill(DEMO_PASSWORD);
  await page.locator('[data-screen="login"] form button[type="submit"]').click();
  await page.locator('[data-testid="dashboard-title"]').waitFor({ timeout: 30000 });
  await page.waitForLoadState('networkidle');
  return { context, page };
}
