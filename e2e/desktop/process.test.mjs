// The process module's exit in the real program. WebKitWebDriver starts a small wrapper that runs the
// program and writes down its exit code, which the driver itself would not report.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Session, config, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';

let display, driver, session, home, codeFile;

before(async () => {
  home = tempHome('quelto-process-');
  codeFile = join(home.dir, 'exit-code');
  const wrapper = join(home.dir, 'run-program');
  writeFileSync(wrapper, `#!/bin/sh\n'${config.binary}' "$@"\necho $? > '${codeFile}'\n`, { mode: 0o755 });
  display = await startDisplay();
  driver = await startDriver(display.display, home.env);
  session = await Session.create(driver, wrapper);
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
