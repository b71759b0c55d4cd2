// The real program under a virtual X server, driven through WebKitWebDriver: its window and start page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, startDisplay, startDriver, tempHome, saveArtifact, waitFor, x } from './lib/harness.mjs';

let display, driver, session, home;

before(async () => {
  home = tempHome('quelto-window-');
  display = await startDisplay();
  driver = await startDriver(display.display, {
    ...home.env,
    NEXT_PUBLIC_API_BASE_URL: 'http://127.0.0.1:4010',
    NEXT_PUBLIC_MODULE_ROOMS: 'true',
    QUELTO_NOT_PUBLIC: 'secret',
  });
  session = await Session.create(driver);
});

after(async () => {
  await session?.delete();
  await driver?.stop();
  await display?.stop();
  home?.remove();
});

test('the main window opens on the embedded front end with its title and sizes', async () => {
  assert.equal(await session.get('/url'), 'queltoui://localhost/index.html');
  assert.equal(await session.execute('return isSecureContext'), true);
  await waitFor('the entry page to draw', () => session.execute('return document.body.innerText.trim().length > 0'));

  // The X11 window: title, and 1280×800 inner size at start.
  const ids = (await x(display.display, 'xdotool', 'search', '--onlyvisible', '--name', '^Quelto$')).split('\n');
  const sizes = await Promise.all(ids.map((id) => x(display.display, 'xdotool', 'getwindowgeometry', id)));
  assert.ok(sizes.some((s) => s.includes('Geometry: 1280x800')), sizes.join('\n'));
  assert.deepEqual(await session.get('/window/rect'), { x: 0, y: 0, width: 1280, height: 800 });

  const png = Buffer.from(await session.get('/screenshot'), 'base64');
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  saveArtifact('desktop-window.png', png);

  // Resizable, but never below 960×640.
  const small = await session.post('/window/rect', { width: 500, height: 300 });
  assert.deepEqual([small.width, small.height], [960, 640]);
  const large = await session.post('/window/rect', { width: 1400, height: 900 });
  assert.deepEqual([large.width, large.height], [1400, 900]);
});

test('the page gets the NEXT_PUBLIC_* settings of the environment and nothing else', async () => {
  const env = await session.execute('return JSON.stringify(window.__QUELTO__.env)');
  assert.deepEqual(JSON.parse(env), {
    NEXT_PUBLIC_API_BASE_URL: 'http://127.0.0.1:4010',
    NEXT_PUBLIC_MODULE_ROOMS: 'true',
  });
  // The bridge cannot be replaced by page code.
  const replaced = await session.execute('try { window.__QUELTO__ = null; } catch {} return typeof window.__QUELTO__.invoke');
  assert.equal(replaced, 'function');
});

test('every front-end file comes from the scheme with no-store, HTML with the content policy', async () => {
  const headers = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    Promise.all(['/index.html', '/siparisler'].map((p) => fetch(p).then((r) => [r.status, r.headers.get('content-type').split(';')[0], r.headers.get('cache-control'), !!r.headers.get('content-security-policy')])))
      .then(done, (e) => done(String(e)));`);
  assert.deepEqual(headers, [
    [200, 'text/html', 'no-store', true],
    [200, 'text/html', 'no-store', true],
  ]);
});
