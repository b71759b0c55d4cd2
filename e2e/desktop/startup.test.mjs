// Start-up edge cases of the real program, started directly.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { config, start, startDisplay, tempHome, waitFor, x } from './lib/harness.mjs';

let display;
after(async () => {
  await display?.stop();
});

function environment(extra) {
  const env = { ...process.env, ...extra };
  for (const name of ['HOME', 'XDG_DATA_HOME', 'DISPLAY', 'WAYLAND_DISPLAY']) if (!(name in extra)) delete env[name];
  return env;
}

test('without a display the program says so, how to run it under Xvfb, and exits 1', async () => {
  const program = start(config.binary, [], { env: environment({}) });
  try {
    const exit = await program.exited;
    assert.deepEqual(exit, { code: 1, signal: null });
    assert.match(program.output, /^error while running Quelto Voska application: no display \(DISPLAY is not set\)/);
    assert.match(program.output, /xvfb-run -a quelto-voska/);
  } finally {
    await program.stop();
  }
});

test('without an application data directory the window still opens on the embedded front end; a dead web process is replaced', async () => {
  display = await startDisplay();
  const program = start(config.binary, [], { env: environment({ DISPLAY: display.display, G_MESSAGES_DEBUG: 'quelto' }) });
  try {
    await waitFor('the entry page', () => program.output.includes('page: load finished'));
    const ids = (await x(display.display, 'xdotool', 'search', '--onlyvisible', '--name', '^Quelto$')).split('\n');
    const sizes = await Promise.all(ids.map((id) => x(display.display, 'xdotool', 'getwindowgeometry', id)));
    assert.ok(sizes.some((s) => s.includes('Geometry: 1280x800')), sizes.join('\n'));
    assert.equal(program.child.exitCode, null);

    // A web process that dies is replaced and the page comes back.
    const webProcess = readdirSync('/proc').find((pid) => {
      try {
        const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
        return stat.includes('(WebKitWebProces') && Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]) === program.child.pid;
      } catch {
        return false;
      }
    });
    assert.ok(webProcess, 'the web process of the program');
    process.kill(Number(webProcess), 'SIGKILL');
    await waitFor('the page again', () => program.output.match(/page: load finished/g).length === 2);
    assert.match(program.output, /page: web process ended/);
    assert.equal(program.child.exitCode, null);
  } finally {
    await program.stop();
  }
});

test('starting the program twice gives two processes, each with its own window', async () => {
  const home = tempHome('quelto-twice-');
  const env = environment({ ...home.env, DISPLAY: display.display, G_MESSAGES_DEBUG: 'quelto' });
  const first = start(config.binary, [], { env });
  const second = start(config.binary, [], { env });
  try {
    for (const program of [first, second]) {
      await waitFor('each entry page', () => program.output.includes('page: load finished'));
    }
    const ids = (await x(display.display, 'xdotool', 'search', '--onlyvisible', '--name', '^Quelto$')).split('\n');
    const sizes = await Promise.all(ids.map((id) => x(display.display, 'xdotool', 'getwindowgeometry', id)));
    assert.equal(sizes.filter((s) => s.includes('Geometry: 1280x800')).length, 2, sizes.join('\n'));
    assert.equal(first.child.exitCode, null);
    assert.equal(second.child.exitCode, null);
  } finally {
    await first.stop();
    await second.stop();
    home.remove();
  }
});
