// One journey stack: the static export served with the desktop program's content policy, a real marketplace
// that admits that origin, and the export's run-time settings pointing at the marketplace.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveExport } from './exportServer.mjs';
import { startMarketplace, DEMO_PASSWORD } from './marketplace.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const outDir = path.resolve(here, '..', '..', 'renderer', 'out');
export const artifactsDir = path.resolve(here, '..', 'artifacts');

export async function startStack({ accessTtl, socketTtl } = {}) {
  const site = await serveExport(outDir);
  let market;
  try {
    market = await startMarketplace({ origins: [site.url], accessTtl, socketTtl });
  } catch (e) {
    await site.close();
    throw e;
  }
  site.setEnv({
    NEXT_PUBLIC_API_BASE_URL: market.url,
    NEXT_PUBLIC_SOCKET_URL: market.url,
    NEXT_PUBLIC_MAP_TILE_URL: `${market.url}/tiles/{z}/{x}/{y}.png`,
  });
  return {
    site,
    market,
    async stop() {
      await market.stop();
      await site.close();
    },
  };
}

export async function screenshot(page, name) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`), fullPage: false });
}

/** Landing → sign-in screen. */
export async function openSignIn(page, siteUrl) {
  await page.goto(`${siteUrl}/index.html`);
  await page.locator('[data-screen="landing"]').waitFor({ timeout: 20000 });
  await page.locator('header').getByRole('button', { name: /^(Giriş Yap|Sign In|Daxil ol)$/ }).click();
  await page.locator('[data-screen="login"]').waitFor();
}

/** Signs in with a password; resolves with the login answer (tokens) the server sent. */
export async function signIn(page, siteUrl, email, password = DEMO_PASSWORD) {
  await openSignIn(page, siteUrl);
  const answer = page.waitForResponse((r) => r.url().endsWith('/api/auth/login') && r.request().method() === 'POST');
  await page.locator('#login-email').fill(email);
  await page.locator('#login-password').fill(password);
  await page.locator('[data-screen="login"] form button[type="submit"]').click();
  const response = await answer;
  return response.ok() ? response.json() : null;
}

export async function waitForDashboard(page, businessName) {
  await page.locator('[data-frame="workspace"]').waitFor({ timeout: 20000 });
  await page.locator('[data-testid="dashboard-title"]', { hasText: businessName }).waitFor({ timeout: 20000 });
}
