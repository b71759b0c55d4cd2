// Signing in inside the real program against the real local marketplace: the shell holds the session
// across a reload of the page, and a restart of the program signs the user out.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, saveArtifact, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';
import { DEMO, DEMO_PASSWORD, startMarketplace } from '../lib/marketplace.mjs';

let display, driver, session, home, market;

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

async function find(using, value) {
  return waitFor(`element ${value}`, async () => (await session.post('/element', { using, value }))[ELEMENT]);
}

async function click(using, value) {
  await session.post(`/element/${await find(using, value)}/click`);
}

async function type(selector, text) {
  await session.post(`/element/${await find('css selector', selector)}/value`, { text });
}

const shows = (selector) => session.execute('return !!document.querySelector(arguments[0])', [selector]);

async function screenshot(name) {
  saveArtifact(`${name}.png`, Buffer.from(await session.get('/screenshot'), 'base64'));
}

before(async () => {
  market = await startMarketplace();
  home = tempHome('quelto-signin-');
  display = await startDisplay();
  driver = await startDriver(display.display, {
    ...home.env,
    NEXT_PUBLIC_API_BASE_URL: market.url,
    NEXT_PUBLIC_SOCKET_URL: market.url,
  });
  session = await Session.create(driver);
});

after(async () => {
  await session?.delete();
  await driver?.stop();
  await display?.stop();
  await market?.stop();
  home?.remove();
});

test('sign in, reload and stay signed in; restart and be signed out', async () => {
  await waitFor('the landing screen', () => shows('[data-screen="landing"]'));
  // The header's primary button opens the sign-in screen.
  await click('css selector', '[data-screen="landing"] header button.btn-primary');
  await waitFor('the sign-in screen', () => shows('[data-screen="login"]'));
  await type('#login-email', DEMO.vendor);
  await type('#login-password', DEMO_PASSWORD);
  await click('css selector', '[data-screen="login"] form button[type="submit"]');

  const dashboard = () =>
    session.execute(
      'const t = document.querySelector(\'[data-testid="dashboard-title"]\'); return !!t && t.textContent.includes(arguments[0]);',
      ['Lezzet Durağı']
    );
  await waitFor('the dashboard', dashboard);
  await screenshot('desktop-dashboard');
  const held = await session.invoke('auth_get');
  assert.equal(held.ok?.user?.email, DEMO.vendor, 'the shell holds the signed-in session');

  await session.reload();
  await waitFor('the dashboard after a reload', dashboard);

  await session.delete();
  session = await Session.create(driver);
  await waitFor('the landing screen after a restart', () => shows('[data-screen="landing"]'));
  assert.equal(await shows('[data-frame="workspace"]'), false);
  assert.deepEqual(await session.invoke('auth_get'), { ok: null });
});
