// What the window lets its page do: it stays on the program's own pages (outside links go to the browser
// when the outside-link list accepts them), the bridge's channel is invisible to page scripts, the clipboard
// can be written but not read, downloads land in the user's download folder, and the pages get this build's
// settings from the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Session, config, installFakeBrowser, sleep, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';

const run = promisify(execFile);
let display, driver, session, home, opened, downloads;

const openedUrls = () => (existsSync(opened) ? readFileSync(opened, 'utf8').split('\n').filter(Boolean) : []);
const pageUrl = () => session.execute('return location.href');

before(async () => {
  home = tempHome('quelto-navigation-');
  opened = installFakeBrowser(home);
  // The user's download folder, as the desktop's user-dirs file names it.
  downloads = join(home.dir, 'İndirilenler');
  writeFileSync(join(home.env.XDG_CONFIG_HOME, 'user-dirs.dirs'), `XDG_DOWNLOAD_DIR="${downloads}"\n`);
  display = await startDisplay();
  driver = await startDriver(display.display, home.env);
  session = await Session.create(driver);
});

after(async () => {
  await session?.delete();
  await driver?.stop();
  await display?.stop();
  home?.remove();
});

test('the window stays on its own pages; accepted outside links open in the browser, others are refused', async () => {
  const start = await pageUrl();
  assert.match(start, /^queltoui:\/\/localhost\//);
  const attempts = [
    // [how, url, whether the browser gets it]
    ['location', 'https://evil.example/steal', false],
    ['location', 'data:text/html,<p>not the panel</p>', false],
    ['location', 'https://quelto.example/yardim?n=1', true],
    ['link', 'https://quelto.example/link', true],
    ['blank-link', 'https://www.quelto.example/blank', true],
    ['blank-link', 'https://evil.example/blank', false],
    ['open', 'https://quelto.example/popup', true],
    ['open', 'https://evil.example/popup', false],
    ['open', 'queltoui://localhost/index.html', false],
  ];
  // One attempt at a time: a page navigation still waiting for its decision is cancelled by the next one, so each
  // accepted link is awaited at the browser, and a refused one is given a moment before the next attempt.
  for (const [how, url, accepted] of attempts) {
    const before = openedUrls().length;
    const outcome = await session.execute(
      `const [how, url] = arguments;
       if (how === 'location') { location.href = url; return 'navigated'; }
       if (how === 'open') return String(window.open(url));
       const a = document.createElement('a');
       a.href = url;
       if (how === 'blank-link') a.target = '_blank';
       document.body.appendChild(a);
       a.click();
       a.remove();
       return 'clicked';`,
      [how, url]
    );
    if (how === 'open') assert.equal(outcome, 'null', `window.open never makes a window: ${url}`);
    if (accepted) await waitFor(`the browser to get ${url}`, () => openedUrls().length > before);
    else await sleep(300);
  }
  const expected = attempts.filter(([, , accepted]) => accepted).map(([, url]) => url);
  await waitFor('the browser to get the accepted links', () => openedUrls().length >= expected.length);
  await sleep(500);
  assert.deepEqual(openedUrls().sort(), expected.sort());
  assert.equal(await pageUrl(), start, 'the panel stays where it was');
  assert.deepEqual(await session.invoke('app_version'), { ok: '1.0.11' }, 'and its bridge still answers');

  // A data: document that WebKit itself would load (a navigation not made by page script) is still never
  // shown: it would have neither the content policy nor the bridge, and could pose as the sign-in screen.
  await session.post('/url', { url: 'data:text/html,<h1>Oturum açın</h1><input type=password>' }).catch(() => undefined);
  await sleep(500);
  assert.equal(await pageUrl(), start, 'a data: document is not shown');
  assert.match(driver.proc.output, /navigation refused \(a data: document\)/, 'the program refused it, not WebKit');
  assert.deepEqual(await session.invoke('app_version'), { ok: '1.0.11' });
});

test("the bridge's channel is invisible to page scripts; the pages get this build's settings", async () => {
  const seen = await session.execute(
    'return { handlers: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quelto), bridge: typeof window.__QUELTO__, build: window.__QUELTO__.build };'
  );
  assert.equal(seen.handlers, 'undefined');
  assert.equal(seen.bridge, 'object');
  // The endpoint is the one given on the test build's cmake command line, not config/build.env's.
  assert.equal(seen.build.QUELTO_UPDATER_ENDPOINT, `http://127.0.0.1:${config.updaterPort}/downloads/voska/latest.json`);
  assert.equal(seen.build.QUELTO_VENDOR_DOMAIN, 'quelto.example');
  assert.equal(seen.build.QUELTO_CHAT_HOST, 'wa.me');
  // Forged replies from the page's world reach only the page's own promises: the session stays unread.
  assert.deepEqual(await session.invoke('auth_get'), { ok: null });
});

test('a click copies to the clipboard; page scripts cannot read it', async () => {
  const text = `quelto-copy-${process.pid}`;
  await session.execute(
    `const b = document.createElement('button');
     b.id = 'copy-test';
     b.textContent = 'Kopyala';
     b.style = 'position:fixed;top:0;left:0;z-index:99999;width:120px;height:40px';
     b.onclick = () => navigator.clipboard.writeText(arguments[0]).then(() => (b.dataset.copied = 'yes'), (e) => (b.dataset.copied = String(e)));
     document.body.appendChild(b);`,
    [text]
  );
  const button = await session.post('/element', { using: 'css selector', value: '#copy-test' });
  await session.post(`/element/${Object.values(button)[0]}/click`);
  await waitFor('the copy', async () => (await session.execute('return document.getElementById("copy-test").dataset.copied')) === 'yes');
  const env = { ...process.env, DISPLAY: display.display };
  const { stdout } = await run(config.clipread, [], { env });
  assert.equal(stdout, text);

  const reads = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const paste = document.execCommand('paste');
     navigator.clipboard.readText().then((t) => done({ paste, read: t }), (e) => done({ paste, refused: e.name }));`
  );
  assert.equal(reads.paste, false);
  assert.equal(reads.read, undefined, JSON.stringify(reads));
  await session.execute('document.getElementById("copy-test").remove()');
});

test('blob: and data: downloads are saved in the download folder, never over a file, with an event', async () => {
  mkdirSync(downloads, { recursive: true });
  writeFileSync(join(downloads, 'siparisler.csv'), 'older file');
  const events = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const bridge = window.__QUELTO__;
     const got = [];
     const link = (href, name) => { const a = document.createElement('a'); a.href = href; a.download = name; document.body.appendChild(a); a.click(); a.remove(); };
     (async () => {
       const ok = await bridge.listen('download:finished', (p) => got.push(JSON.parse(p)));
       const failed = await bridge.listen('download:failed', (p) => got.push({ failed: JSON.parse(p) }));
       link(URL.createObjectURL(new Blob(['no,tutar\\n1,10\\n'], { type: 'text/csv' })), 'siparisler.csv');
       const deadline = Date.now() + 15000;
       while (got.length < 1 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
       link('data:text/csv;charset=utf-8,no%2Ctutar%0A2%2C20%0A', 'siparisler.csv');
       while (got.length < 2 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
       link('data:image/png;base64,iVBORw0KGgo=', '../../masa-qr.png');
       while (got.length < 3 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
       await bridge.unlisten(ok);
       await bridge.unlisten(failed);
       done(got);
     })().catch((e) => done({ error: String(e) }));`
  );
  assert.deepEqual(
    events.map((e) => e.fileName),
    ['siparisler (1).csv', 'siparisler (2).csv', 'masa-qr.png'],
    JSON.stringify(events)
  );
  for (const event of events) assert.equal(event.path, join(downloads, event.fileName));
  assert.equal(readFileSync(join(downloads, 'siparisler.csv'), 'utf8'), 'older file');
  assert.equal(readFileSync(join(downloads, 'siparisler (1).csv'), 'utf8'), 'no,tutar\n1,10\n');
  assert.equal(readFileSync(join(downloads, 'siparisler (2).csv'), 'utf8'), 'no,tutar\n2,20\n');
  assert.deepEqual(readdirSync(downloads).sort(), ['masa-qr.png', 'siparisler (1).csv', 'siparisler (2).csv', 'siparisler.csv']);
  assert.equal(await pageUrl(), await session.execute('return location.href'), 'the panel stays');
});

test("the content policy admits the product database's look-up and pictures, and no unlisted host", async () => {
  // Without a network the requests themselves fail; what matters is whether the policy stops them first.
  const blocked = await session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const seen = [];
     const onViolation = (e) => seen.push(e.blockedURI);
     document.addEventListener('securitypolicyviolation', onViolation);
     const img = (src) => new Promise((r) => { const i = new Image(); i.onload = i.onerror = r; i.src = src; });
     Promise.allSettled([
       fetch('https://world.openfoodfacts.org/api/v0/product/8690000000001.json'),
       fetch('https://unlisted.example/api/v0/product/8690000000001.json'),
       img('https://images.openfoodfacts.org/images/products/869/000/000/0001/front.jpg'),
       img('https://unlisted.example/front.jpg'),
     ]).then(() => setTimeout(() => { document.removeEventListener('securitypolicyviolation', onViolation); done(seen); }, 200));`
  );
  assert.deepEqual(
    blocked.map((uri) => new URL(uri).host).sort(),
    ['unlisted.example', 'unlisted.example'],
    JSON.stringify(blocked)
  );
});
