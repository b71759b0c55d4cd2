// The process module's exit in the real program. WebKitWebDriver starts a small wrapper that runs the
// program and writes down its exit code, which the driver itself would not report.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { Session, config, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';

let display, driver, session, home, codeFile;

// A program started through a wrapper that writes its exit status (128 + signal when it crashed) to a file.
function wrapped(name) {
  const file = join(home.dir, `${name}.exit-code`);
  const wrapper = join(home.dir, `run-${name}`);
  writeFileSync(wrapper, `#!/bin/sh\n'${config.binary}' "$@"\necho $? > '${file}'\n`, { mode: 0o755 });
  return { file, wrapper };
}

before(async () => {
  home = tempHome('quelto-process-');
  const program = wrapped('program');
  codeFile = program.file;
  display = await startDisplay();
  driver = await startDriver(display.display, home.env);
  session = await Session.create(driver, program.wrapper);
});

after(async () => {
  await session?.delete();
  await driver?.stop();
  await display?.stop();
  home?.remove();
});

test('process exit ends the program with the code the page gives', async () => {
  assert.deepEqual(await session.invoke('process|exit', { code: 'three' }), {
    error: 'invalid args `code` for command `process|exit`: invalid type: string "three", expected i32',
    type: 'string',
  });
  assert.deepEqual(await session.invoke('process|exit', {}), {
    error: 'invalid args `code` for command `process|exit`: command process|exit missing required key code',
    type: 'string',
  });
  // The answer may be lost with the page.
  await session.execute('window.__QUELTO__.invoke("process|exit", JSON.stringify({ code: 3 })); return true;').catch(() => undefined);
  await waitFor('the program to end', () => existsSync(codeFile) && readFileSync(codeFile, 'utf8').trim() !== '');
  assert.equal(readFileSync(codeFile, 'utf8').trim(), '3');
});

test('quitting while the updater is checking and downloading exits with 0', async () => {
  assert.ok(config.updaterPort > 0 && config.signingKey, 'the layer script provides the updater port and key');
  // The release description is answered until the test has its offer (the page's own update driver may ask
  // first); after that the artifact and every later check never finish.
  const held = [];
  let holding = false;
  const base = `http://127.0.0.1:${config.updaterPort}`;
  const server = createServer((req, res) => {
    if (req.url === '/downloads/voska/latest.json' && !holding) {
      const file = join(home.dir, 'artifact');
      writeFileSync(file, 'never sent');
      execFileSync('minisign', ['-S', '-s', config.signingKey, '-m', file, '-x', `${file}.minisig`], { stdio: 'ignore' });
      const signature = readFileSync(`${file}.minisig`).toString('base64');
      const url = `${base}/downloads/voska/quelto-voska`;
      res.writeHead(200, { 'content-type': 'application/json' });
      res.end(JSON.stringify({ version: '9.0.0', platforms: { 'linux-x86_64': { url, signature } } }));
      return;
    }
    held.push(res);
    res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': '100000000' });
    res.write(Buffer.alloc(1000));
    // A download keeps arriving (each chunk a progress event for the page) until the program is gone.
    if (req.url === '/downloads/voska/quelto-voska') {
      const drip = setInterval(() => (res.destroyed ? clearInterval(drip) : res.write(Buffer.alloc(1000))), 2);
      res.on('close', () => clearInterval(drip));
    }
  });
  await new Promise((resolve, reject) => server.listen(config.updaterPort, '127.0.0.1', resolve).on('error', reject));
  try {
    // The driver runs one session at a time: end the one whose program the first test ended.
    await session?.delete();
    session = undefined;
    const program = wrapped('quitting');
    const quitting = await Session.create(driver, program.wrapper);
    const offer = await quitting.invoke('updater|check');
    assert.ok(offer.ok?.rid, JSON.stringify(offer));
    holding = true;
    await quitting.execute(
      `const bridge = window.__QUELTO__;
       bridge.listen('test:progress', () => {}).then(() => {
         bridge.invoke('updater|download_and_install', JSON.stringify({ rid: arguments[0], onEvent: 'test:progress' }));
         bridge.invoke('updater|check', '{}');
       });
       return true;`,
      [offer.ok.rid]
    );
    await waitFor('the download and the second check to be under way', () =>
      held.some((res) => res.req.url === '/downloads/voska/latest.json') &&
      held.some((res) => res.req.url === '/downloads/voska/quelto-voska')
    );
    await quitting.execute('window.__QUELTO__.invoke("process|exit", JSON.stringify({ code: 0 })); return true;').catch(() => undefined);
    // The held check is answered (with a broken body) while the program is ending.
    for (const res of held) if (res.req.url === '/downloads/voska/latest.json') res.end();
    await waitFor('the program to end', () => existsSync(program.file) && readFileSync(program.file, 'utf8').trim() !== '', {
      timeout: 20000,
    });
    assert.equal(readFileSync(program.file, 'utf8').trim(), '0');
    await quitting.delete();
  } finally {
    for (const res of held) res.destroy();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }
});
