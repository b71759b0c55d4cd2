// The tray and the close handling of the real program, started directly (so its exit code is seen)
// beside a system tray (trayer) in a virtual X server. The program reports its tray label and window
// changes as debug messages (G_MESSAGES_DEBUG=quelto); X11 tools click and send close requests.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { config, sleep, start, startDisplay, startTrayer, tempHome, waitFor, x } from './lib/harness.mjs';

let display, trayer, program, home, mainWindow, iconWindow;

const label = () => [...program.output.matchAll(/tray: show_hide reads (\S+)/g)].at(-1)?.[1];
const mapState = async () => (await x(display.display, 'xwininfo', '-id', mainWindow)).match(/Map State: (\w+)/)[1];
const alive = () => program.child.exitCode === null && program.child.signalCode === null;
const closeRequest = () => x(display.display, config.xclose, mainWindow);
const clickIcon = (button) => x(display.display, 'xdotool', 'mousemove', '--window', iconWindow, '5', '5', 'click', String(button));
const key = (...keys) => x(display.display, 'xdotool', 'key', ...keys);
// The tray menu is the program's visible window that is not the main window.
const menuOpen = async () => {
  const ids = (await x(display.display, 'xdotool', 'search', '--onlyvisible', '--classname', 'quelto-voska').catch(() => '')).split('\n');
  return ids.some((id) => id !== '' && id !== mainWindow);
};
async function chooseFromMenu(...keys) {
  await clickIcon(3);
  await waitFor('the tray menu', menuOpen);
  await key(...keys);
}

before(async () => {
  home = tempHome('quelto-tray-');
  display = await startDisplay();
  trayer = startTrayer(display.display);
  await sleep(500);
  program = start(config.binary, [], { env: { ...process.env, ...home.env, DISPLAY: display.display, G_MESSAGES_DEBUG: 'quelto' } });
  await waitFor('the tray icon', () => program.output.includes('tray: embedded'));
  const windows = async () => {
    const ids = (await x(display.display, 'xdotool', 'search', '--name', '^Quelto$')).split('\n');
    return Promise.all(ids.map(async (id) => [id, await x(display.display, 'xdotool', 'getwindowgeometry', id)]));
  };
  await waitFor('the main window and the icon', async () => (await windows()).length >= 2);
  for (const [id, geometry] of await windows()) {
    if (geometry.includes('Geometry: 1280x800')) mainWindow = id;
    else iconWindow = id;
  }
  assert.ok(mainWindow && iconWindow, 'main window and tray icon found');
  assert.equal(await mapState(), 'IsViewable');
  assert.equal(label(), 'Gizle');
});

after(async () => {
  await program?.stop();
  await trayer?.stop();
  await display?.stop();
  home?.remove();
});

test('a close request hides the window, keeps the process and relabels; a second one changes nothing', async () => {
  await closeRequest();
  await waitFor('the window to hide', async () => (await mapState()) === 'IsUnMapped');
  assert.equal(label(), 'Göster');
  await sleep(300);
  assert.ok(alive());

  await closeRequest();
  await sleep(500);
  assert.equal(await mapState(), 'IsUnMapped');
  assert.equal(label(), 'Göster');
  assert.ok(alive());
});

test('a right click opens the menu without showing the window; its toggle shows it', async () => {
  await clickIcon(3);
  await waitFor('the tray menu', menuOpen);
  assert.equal(await mapState(), 'IsUnMapped');
  await key('Down', 'Down', 'Return'); // the second entry: show_hide
  await waitFor('the window to show', async () => (await mapState()) === 'IsViewable');
  assert.equal(label(), 'Gizle');

  await waitFor('the menu to close', async () => !(await menuOpen()));
  await chooseFromMenu('Down', 'Down', 'Return'); // visible: the toggle hides it
  await waitFor('the window to hide', async () => (await mapState()) === 'IsUnMapped');
  assert.equal(label(), 'Göster');
});

test('a left click on the icon shows the hidden window again', async () => {
  await clickIcon(1);
  await waitFor('the window to show', async () => (await mapState()) === 'IsViewable');
  assert.equal(label(), 'Gizle');
});

test('the first entry, the orders, shows the hidden window; it reads the orders waiting', async () => {
  await closeRequest();
  await waitFor('the window to hide', async () => (await mapState()) === 'IsUnMapped');
  assert.match(program.output, /tray: orders reads Siparişler\n/);
  assert.match(program.output, /tray: tooltip reads Quelto\n/);
  await chooseFromMenu('Down', 'Return');
  await waitFor('the window to show', async () => (await mapState()) === 'IsViewable');
  assert.equal(label(), 'Gizle');
});

test('"Çıkış" ends the process with exit code 0, also while the window is hidden', async () => {
  await closeRequest();
  await waitFor('the window to hide', async () => (await mapState()) === 'IsUnMapped');
  await chooseFromMenu('Up', 'Return'); // the last entry: quit
  const exit = await Promise.race([program.exited, sleep(10000).then(() => 'still running')]);
  assert.deepEqual(exit, { code: 0, signal: null });
});
