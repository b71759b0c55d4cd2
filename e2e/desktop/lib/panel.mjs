// The panel's own screens driven inside the real program through WebDriver element commands.
import { copyFileSync, chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Session, config, installFakeBrowser, startDisplay, startDriver, tempHome, waitFor } from './harness.mjs';
import { DEMO_PASSWORD, startMarketplace } from '../../lib/marketplace.mjs';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
export const ENTER = '\uE007';

export class Panel {
  constructor(session) {
    this.session = session;
  }

  async find(selector) {
    return waitFor(`element ${selector}`, async () => (await this.session.post('/element', { using: 'css selector', value: selector }))[ELEMENT]);
  }

  // A page that draws again between finding an element and acting on it replaces the node: act on the new one.
  async act(selector, action, body) {
    for (let attempt = 1; ; attempt++) {
      try {
        return await this.session.post(`/element/${await this.find(selector)}/${action}`, body);
      } catch (error) {
        if (attempt >= 5 || !/stale element reference/.test(error.message)) throw error;
      }
    }
  }

  click(selector) {
    return this.act(selector, 'click');
  }

  type(selector, text) {
    return this.act(selector, 'value', { text });
  }

  shows(selector, text) {
    return this.session.execute(
      'return [...document.querySelectorAll(arguments[0])].some((e) => !arguments[1] || e.textContent.includes(arguments[1]));',
      [selector, text ?? '']
    );
  }

  count(selector) {
    return this.session.execute('return document.querySelectorAll(arguments[0]).length', [selector]);
  }

  until(what, selector, text) {
    return waitFor(what, () => this.shows(selector, text), { timeout: 30000 });
  }

  // The update banner: { text, tone, button, progress } or null when none is shown.
  banner() {
    return this.session.execute(`
      const banner = document.querySelector('[data-testid="update-banner"]');
      if (!banner) return null;
      const bar = banner.querySelector('[data-testid="update-progress"]');
      return {
        text: banner.querySelector('[data-testid="update-banner-text"]')?.textContent ?? '',
        tone: banner.dataset.tone,
        button: banner.querySelector('button')?.textContent ?? null,
        progress: bar ? bar.style.width : null,
      };`);
  }

  /** Waits for a banner whose text matches `pattern`; returns it with `at`, the page's age in ms when it was seen. */
  async untilBanner(what, pattern, { timeout = 60000 } = {}) {
    let last = null;
    try {
      return await waitFor(
        what,
        async () => {
          last = await this.banner();
          if (!last || !pattern.test(last.text)) return null;
          return { ...last, at: Math.round(await this.session.execute('return performance.now()')) };
        },
        { timeout, interval: 50 }
      );
    } catch (error) {
      throw new Error(`${error.message} (last banner: ${last ? last.text : 'none'})`);
    }
  }

  // The guided tours' first-visit marks read as set in this document, so the general tour does not cover the
  // page a journey works on (the tours have their own journey in Chromium).
  skipFirstVisitTours() {
    return this.session.execute(`
      const getItem = Storage.prototype.getItem;
      if (!getItem.toursSeen) {
        Storage.prototype.getItem = function (key) {
          return typeof key === 'string' && key.startsWith('ridir_onboarding_seen:') ? '1' : getItem.call(this, key);
        };
        Storage.prototype.getItem.toursSeen = true;
      }`);
  }

  // Picks a business in the sidebar's selector, as the user's choice reaches the page (the driver cannot click
  // an option of a select).
  chooseBusiness(name) {
    return this.session.execute(
      `const select = document.querySelector('[data-testid="business-select"]');
       const option = [...select.options].find((o) => o.textContent.trim() === arguments[0]);
       Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, option.value);
       select.dispatchEvent(new Event('change', { bubbles: true }));`,
      [name]
    );
  }

  // Landing → sign-in → the workspace's dashboard of the first business.
  async signIn(email, businessName) {
    await this.until('the landing screen', '[data-screen="landing"]');
    await this.skipFirstVisitTours();
    // The header's primary button opens the sign-in screen.
    await this.click('[data-screen="landing"] header button.btn-primary');
    await this.until('the sign-in screen', '[data-screen="login"]');
    await this.type('#login-email', email);
    await this.type('#login-password', DEMO_PASSWORD);
    await this.click('[data-screen="login"] form button[type="submit"]');
    await this.until('the dashboard', '[data-testid="dashboard-title"]', businessName);
  }
}

// A local marketplace with demo data and the program pointed at it, in a fresh home folder.
// `app.session` is replaced by restart() (a new start of the same program file); stop() ends everything, also
// after a failure. Options: `marketplace` (startMarketplace's options), `env` (more settings for the program),
// `installed` (run a copy of the program inside the home folder, a file an application update may replace),
// `browser` (a stand-in default browser and telephone application; `app.opened()` lists the URLs they were given).
// `app.downloads` is the user's download folder of the run.
export async function startPanelProgram(prefix, { marketplace = {}, env = {}, installed = false, browser = false } = {}) {
  const app = { market: await startMarketplace(marketplace), home: tempHome(prefix), binary: config.binary };
  if (browser) {
    const opened = installFakeBrowser(app.home);
    app.opened = () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []);
  }
  // The user's download folder, as the desktop's user-dirs file names it, inside the test's home.
  app.downloads = join(app.home.dir, 'İndirilenler');
  mkdirSync(app.home.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(join(app.home.env.XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${app.downloads}"\n`);
  app.stop = async () => {
    await app.session?.delete();
    await app.driver?.stop();
    await app.display?.stop();
    await app.market.stop();
    app.home.remove();
  };
  app.restart = async () => {
    await app.session?.delete();
    app.session = null;
    app.session = await Session.create(app.driver, app.binary);
    return app.session;
  };
  try {
    if (installed) {
      mkdirSync(join(app.home.dir, 'bin'));
      app.binary = join(app.home.dir, 'bin', 'quelto-voska');
      copyFileSync(config.binary, app.binary);
      chmodSync(app.binary, 0o755);
    }
    app.display = await startDisplay();
    app.driver = await startDriver(app.display.display, {
      ...app.home.env,
      NEXT_PUBLIC_API_BASE_URL: app.market.url,
      NEXT_PUBLIC_SOCKET_URL: app.market.url,
      // The outside services' stand-ins on the local marketplace, as the run command sets them.
      NEXT_PUBLIC_MAP_TILE_URL: `${app.market.url}/tiles/{z}/{x}/{y}.png`,
      NEXT_PUBLIC_OPEN_FOOD_FACTS_URL: app.market.url,
      ...env,
    });
    app.session = await Session.create(app.driver, app.binary);
  } catch (error) {
    await app.stop();
    throw error;
  }
  return app;
}
