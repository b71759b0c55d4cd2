// An application update in the real program: the next release (the same program linked under the next
// version number) published with the vendor's tool, held back by a roll-out of 0 %, offered to an installation
// below the minimum version, downloaded with a progress banner, installed over the program's file, and
// "Yeniden başlat" starts the new version, which then finds nothing newer.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, readlinkSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { Session, config, freePort, waitFor } from './lib/harness.mjs';
import { Panel } from './lib/panel.mjs';
import { markedExport, programVersion, publishApp, publishControl, publishPatch, startReleaseProgram } from './lib/release.mjs';

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

let app, folder, store, gate, patchExport;
const artifactRequests = [];

// Serves the release's file like the download folder does, but holds back its second half until released,
// so the test can look at the banner in the middle of the download.
async function startGate(file) {
  let release;
  const released = new Promise((resolve) => (release = resolve));
  const port = await freePort();
  const server = createServer(async (req, res) => {
    artifactRequests.push(req.url);
    const body = readFileSync(file);
    res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': body.length });
    res.write(body.subarray(0, body.length >> 1));
    await released;
    res.end(body.subarray(body.length >> 1));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { base: `http://127.0.0.1:${port}`, release, close: () => new Promise((resolve) => server.close(resolve)) };
}

before(async () => {
  assert.ok(config.nextBinary && config.nextVersion, 'the layer script builds the next release');
  app = await startReleaseProgram(
    'quelto-appupdate-',
    async (dir) => {
      gate = await startGate(join(dir, `quelto-voska-${config.nextVersion}`));
      publishApp(dir, config.nextBinary, config.nextVersion, gate.base);
      publishControl(dir, '--rollout', '0');
      patchExport = markedExport('Yama G');
      publishPatch(dir, patchExport.dir);
    },
    { installed: true }
  );
  ({ folder, store } = app);
});

after(async () => {
  gate?.release();
  await gate?.close();
  for (const pid of programPids()) process.kill(Number(pid), 'SIGKILL');
  await app?.stop();
  patchExport?.remove();
});

// The processes running the installed file (the program itself, not its web processes).
function programPids() {
  if (!app) return [];
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] === app.binary;
      } catch {
        return false;
      }
    });
}

test('a roll-out of 0 % offers the newer version to nobody: the run goes on to the UI patch', async () => {
  const panel = new Panel(app.session);
  await panel.untilBanner('the patch banner', /^Arayüz güncellendi/);
  assert.deepEqual(artifactRequests, []);
  assert.deepEqual(await app.session.invoke('updater|check'), { ok: null });

  // The same roll-out with this version blocked: offered (rule checked here through the commands only).
  publishControl(folder, '--rollout', '0', '--blocked-version', programVersion());
  const control = readFileSync(join(folder, 'release-control.json'), 'utf8');
  const signature = readFileSync(join(folder, 'release-control.json.sig'), 'utf8').trim();
  const applied = await app.session.invoke('release_control_apply', { control, signature });
  assert.equal(applied.ok?.blocked, true, JSON.stringify(applied));
  const offer = await app.session.invoke('updater|check');
  assert.equal(offer.ok?.version, config.nextVersion);
  await app.session.invoke('resources|close', { rid: offer.ok.rid });
});

test('below the minimum version the update is offered, downloaded with progress, installed, and "Yeniden başlat" starts it', async () => {
  publishControl(folder, '--rollout', '0', '--min-version', config.nextVersion);
  const objectsBefore = store.objects();
  await app.session.reload();
  const panel = new Panel(app.session);

  const downloading = await panel.untilBanner('the download banner', /^Güncelleme indiriliyor/);
  assert.equal(downloading.text, `Güncelleme indiriliyor... · v${config.nextVersion}`);
  // Half of the file has arrived: the bar shows it, and never 100 before the end.
  const half = await waitFor('progress near the half', async () => {
    const width = Number.parseFloat((await panel.banner())?.progress ?? '0');
    return width >= 40 ? width : null;
  });
  assert.ok(half <= 60, `progress ${half}%`);
  assert.equal(sha(readFileSync(app.binary)), sha(readFileSync(config.binary)), 'nothing installed yet');

  gate.release();
  const ready = await panel.untilBanner('the ready banner', /^Güncelleme hazır/);
  assert.equal(ready.text, `Güncelleme hazır (v${config.nextVersion})`);
  assert.equal(ready.button, 'Yeniden başlat');
  assert.equal(sha(readFileSync(app.binary)), sha(readFileSync(config.nextBinary)), 'the new release replaced the program file');
  assert.deepEqual(store.objects(), objectsBefore, 'no UI patch in a run that installs an update');

  // The program ends and starts the installed file again.
  const [before] = programPids();
  await panel.click('[data-testid="update-banner"] button').catch(() => undefined);
  const [after] = await waitFor('the restarted program', () => {
    const pids = programPids().filter((pid) => pid !== before);
    return pids.length > 0 && !programPids().includes(before) ? pids : null;
  });
  assert.equal(readlinkSync(`/proc/${after}/exe`), app.binary);
  process.kill(Number(after), 'SIGTERM');
  await waitFor('the restarted program to end', () => !programPids().includes(after));
});

test('the new version runs, finds nothing newer, and leaves the patch made for the old version alone', async () => {
  await app.session.delete();
  app.session = await Session.create(app.driver, app.binary);
  assert.deepEqual(await app.session.invoke('app_version'), { ok: config.nextVersion });
  const panel = new Panel(app.session);
  await panel.until('the landing screen', '[data-screen="landing"]');
  // The patch names the old version: withdrawn at start, and the driver only notes it.
  await waitFor('the needs-native log line', () =>
    store.log().includes(`[needs-native] manifest=${programVersion()} app=${config.nextVersion}\n`)
  );
  assert.equal(await panel.banner(), null);
  const status = (await app.session.invoke('ui_patch_status')).ok;
  assert.equal(status.activeHash, null);
  assert.equal(status.nativeVersion, config.nextVersion);
  assert.equal(await app.session.execute('return document.getElementById("ui-patch-marker")'), null);
});
