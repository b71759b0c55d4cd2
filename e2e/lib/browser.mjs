import { chromium } from 'playwright-core';

// Debian's Chromium; no browser is ever downloaded.
export const CHROMIUM = process.env.CHROMIUM_PATH || '/usr/bin/chromium';

// Journeys start with the guided tours' first-visit marks set, so the general tour does not cover the page they
// work on; the tours' own journey launches with `firstVisitTours` and meets them as a new user does.
const TOURS_SEEN = () => {
  const getItem = Storage.prototype.getItem;
  Storage.prototype.getItem = function (key) {
    return typeof key === 'string' && key.startsWith('ridir_onboarding_seen:') ? '1' : getItem.call(this, key);
  };
};

export async function launchChromium({ firstVisitTours = false } = {}) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  if (!firstVisitTours) {
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async (options) => {
      const context = await newContext(options);
      await context.addInitScript(TOURS_SEEN);
      return context;
    };
  }
  return browser;
}

/** Records console errors, page errors, policy violations and failed or refused requests of a page. */
export async function watchProblems(page) {
  const problems = [];
  page.on('console', (msg) => {
    if (msg.type() === 'error') problems.push(`console: ${msg.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  await page.addInitScript(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return problems;
}
