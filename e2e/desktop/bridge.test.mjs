// The bridge in the real program: commands, the grant, events, the session held in memory, persistent
// local storage, and outside links handed to the desktop's default handler.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync } from 'node:fs';
import { Session, installFakeBrowser, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';

let display, driver, session, home, opened;

const auth = {
  user: { _id: 'u1', name: 'Ayşe', email: 'ayse@example.com', role: 'vendor', createdAt: '2026-01-01T00:00:00Z' },
  token: 'access-token',
  refreshToken: 'refresh-token',
};

before(async () => {
  home = tempHome('quelto-bridge-');
  opened = installFakeBrowser(home);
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

test('commands answer JSON text and reject with the shell message string, unchanged', async () => {
  assert.deepEqual(await session.invoke('app_version'), { ok: '1.0.11' });
  assert.deepEqual(await session.invoke('app_platform'), { ok: 'linux' });
  assert.deepEqual(await session.invoke('App_Version'), { error: 'Command App_Version not found', type: 'string' });
  assert.deepEqual(await session.invoke('window|set_title', { title: 'x' }), {
    error: 'Command window|set_title not allowed by ACL',
    type: 'string',
  });
  assert.deepEqual(await session.invoke('auth_set', {}), {
    error: 'invalid args `payload` for command `auth_set`: command auth_set missing required key payload',
    type: 'string',
  });
  // Member order survives the crossing (script objects would not keep it).
  await session.invoke('auth_set', { payload: auth });
  const raw = await session.executeAsync(
    'const done = arguments[0]; window.__QUELTO__.invoke("auth_get", "{}").then(done, done);'
  );
  assert.match(raw, /^\{"user":\{"_id":"u1","name":"Ayşe","email":"ayse@example.com"/);
  await session.invoke('auth_clear');
});

test('the session survives a reload and is gone after a restart; local storage survives both', async () => {
  assert.deepEqual(await session.invoke('auth_set', { payload: auth }), { ok: { ok: true } });
  await session.execute('localStorage.setItem("quelto-test", "kept")');
  await session.reload();
  const afterReload = await session.invoke('auth_get');
  assert.equal(afterReload.ok.token, 'access-token');
  assert.equal(afterReload.ok.user._id, 'u1');

  await session.delete();
  session = await Session.create(driver);
  assert.deepEqual(await session.invoke('auth_get'), { ok: null });
  assert.equal(await session.execute('return localStorage.getItem("quelto-test")'), 'kept');
});

test('an event listener receives shell events until it is removed', async () => {
  const result = await session.executeAsync(`
    const done = arguments[arguments.length - 1];
    const bridge = window.__QUELTO__;
    const got = [];
    (async () => {
      const id = await bridge.listen('test:ping', (payload) => got.push(payload));
      await bridge.invoke('event|emit', JSON.stringify({ event: 'test:ping', payload: { z: 1, a: [true, null] } }));
      await bridge.invoke('event|emit', JSON.stringify({ event: 'test:other', payload: 1 }));
      await new Promise((r) => setTimeout(r, 200));
      await bridge.unlisten(id);
      await bridge.invoke('event|emit', JSON.stringify({ event: 'test:ping', payload: 'late' }));
      await new Promise((r) => setTimeout(r, 200));
      let refused;
      try { await bridge.listen('bad name!', () => {}); } catch (e) { refused = e; }
      done({ id, got, refused });
    })().catch((e) => done({ failed: String(e) }));`);
  assert.equal(typeof result.id, 'number');
  assert.deepEqual(result.got, ['{"z":1,"a":[true,null]}']);
  assert.match(result.refused, /^invalid args `event` for command `event\|listen`/);
});

test('accepted outside links go to the default handler, others are refused', async () => {
  const url = 'https://QUELTO.example/odeme?id=7#x';
  assert.deepEqual(await session.invoke('shell_open_external', { url }), { ok: { ok: true } });
  await waitFor('the default browser', () => existsSync(opened) && readFileSync(opened, 'utf8').includes('odeme'));
  assert.equal(readFileSync(opened, 'utf8'), `${url}\n`);
  assert.deepEqual(await session.invoke('shell_open_external', { url: 'https://api.quelto.example/' }), { ok: { ok: false } });
  assert.deepEqual(await session.invoke('shell_open_external', { url: 'mailto:a@quelto.example' }), { ok: { ok: false } });
});

test('the window is never navigated to an outside page: nothing is even requested from it', async () => {
  const { createServer } = await import('node:http');
  const requests = [];
  const server = createServer((req, res) => {
    requests.push(req.url);
    res.writeHead(200, { 'content-type': 'text/html' }).end('<p>outside</p>');
  });
  // 127.0.0.2: a local address the outside-link list does not accept, so nothing goes to a browser either.
  await new Promise((resolve) => server.listen(0, '127.0.0.2', resolve));
  try {
    const outside = `http://127.0.0.2:${server.address().port}/`;
    await session.execute('location.href = arguments[0]; return true;', [`${outside}from-script`]);
    await new Promise((resolve) => setTimeout(resolve, 500));
    assert.match(await session.execute('return location.href'), /^queltoui:\/\/localhost\//);
    assert.deepEqual(requests, []);
    // The channel is not in the page's script world, not even on the program's own page.
    assert.equal(await session.execute('return typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quelto)'), 'undefined');
  } finally {
    server.close();
  }
});
