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

// The vendor's panel keeps Turkish time, as the marketplace does: the browser's local day is the business day
// whatever zone this machine is in.
export const VENDOR_TIME_ZONE = 'Europe/Istanbul';

// A run on a faked date (scripts/any-day.sh) moves this process's clock with libfaketime and hands the same shift
// here: Chromium's clock is moved by an init script instead, since that library is kept out of the browser.
const CLOCK_SHIFT_MS = Number(process.env.QUELTO_TEST_CLOCK_SHIFT_MS || 0);
const SHIFT_CLOCK = (shift) => {
  const Real = Date;
  const now = () => Real.now() + shift;
  globalThis.Date = new Proxy(Real, {
    construct: (target, args, newTarget) => (args.length ? Reflect.construct(target, args, newTarget) : Reflect.construct(target, [now()], newTarget)),
    apply: () => new Real(now()).toString(),
    get: (target, key) => (key === 'now' ? now : Reflect.get(target, key)),
  });
};
const browserEnv = () => {
  const env = { ...process.env };
  for (const key of Object.keys(env)) if (key === 'LD_PRELOAD' || key.startsWith('FAKETIME')) delete env[key];
  return env;
};

export async function launchChromium({ firstVisitTours = false } = {}) {
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    env: browserEnv(),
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
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options = {}) => {
    const context = await newContext({ timezoneId: VENDOR_TIME_ZONE, ...options });
    if (CLOCK_SHIFT_MS) await context.addInitScript(SHIFT_CLOCK, CLOCK_SHIFT_MS);
    if (!firstVisitTours) await context.addInitScript(TOURS_SEEN);
    return context;
  };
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
