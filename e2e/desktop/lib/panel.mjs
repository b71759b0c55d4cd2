// The panel's own screens driven inside the real program through WebDriver element commands.
import { Session, startDisplay, startDriver, tempHome, waitFor } from './harness.mjs';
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

  async click(selector) {
    await this.session.post(`/element/${await this.find(selector)}/click`);
  }

  async type(selector, text) {
    await this.session.post(`/element/${await this.find(selector)}/value`, { text });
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

  // Landing → sign-in → the workspace's dashboard of the first business.
  async signIn(email, businessName) {
    await this.until('the landing screen', '[data-screen="landing"]');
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
// `app.session` is replaced when a test restarts the program; stop() ends everything, also after a failure.
export async function startPanelProgram(prefix) {
  const app = { market: await startMarketplace(), home: tempHome(prefix) };
  app.stop = async () => {
    await app.session?.delete();
    await app.driver?.stop();
    await app.display?.stop();
    await app.market.stop();
    app.home.remove();
  };
  try {
    app.display = await startDisplay();
    app.driver = await startDriver(app.display.display, {
      ...app.home.env,
      NEXT_PUBLIC_API_BASE_URL: app.market.url,
      NEXT_PUBLIC_SOCKET_URL: app.market.url,
    });
    app.session = await Session.create(app.driver);
  } catch (error) {
    await app.stop();
    throw error;
  }
  return app;
}
