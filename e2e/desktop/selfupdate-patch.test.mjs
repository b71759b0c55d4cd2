// UI patches in the real program: published with the vendor's tool into the local marketplace's download
// folder, found by the front end's update driver at start, stored and activated by the shell, served after
// "Yenile", kept at later starts; and a patch whose front end never starts is withdrawn for good.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { saveArtifact, waitFor } from './lib/harness.mjs';
import { Panel } from './lib/panel.mjs';
import { brokenExport, manifestObjects, markedExport, programVersion, publishCurrentRelease, publishPatch, startReleaseProgram } from './lib/release.mjs';

const READY = /^Arayüz güncellendi \((\d+) KB indirildi\)$/;
const kilobytes = (bytes) => Math.max(1, Math.round(bytes / 1024));

let app, store;
const exports = [];
const figures = {};

before(async () => {
  app = await startReleaseProgram('quelto-patch-', (folder) => {
    publishCurrentRelease(folder);
    exports.push(markedExport('Yama A'));
    figures.full = manifestObjects(publishPatch(folder, exports[0].dir));
  });
  store = app.store;
});

after(async () => {
  await app?.stop();
  for (const e of exports) e.remove();
  if (figures.full?.ms !== undefined) {
    saveArtifact('selfupdate-figures.json', JSON.stringify(figures, null, 2));
    console.log(`# patch figures: ${JSON.stringify(figures)}`);
  }
});

const status = async () => (await app.session.invoke('ui_patch_status')).ok;
const marker = () =>
  app.session.execute(`const m = document.getElementById('ui-patch-marker');
    return m && m.getBoundingClientRect().height > 0 ? m.textContent : null;`);

test('a newer patch is downloaded whole, served after "Yenile", confirmed, and kept at the next start', async () => {
  const manifest = figures.full;
  const panel = new Panel(app.session);
  const banner = await panel.untilBanner('the patch banner', READY);
  assert.equal(Number(READY.exec(banner.text)[1]), kilobytes(manifest.bytes), banner.text);
  assert.equal(banner.button, 'Yenile');
  assert.equal(banner.tone, 'primary');
  figures.full = { objects: manifest.count, bytes: manifest.bytes, ms: banner.at };

  assert.deepEqual(store.objects().sort(), [...manifest.digests].sort(), 'every object of the export is stored');
  const hash = (await status()).activeHash;
  assert.match(hash, /^[0-9a-f]{64}$/);
  assert.deepEqual(await status(), { nativeVersion: programVersion(), activeHash: hash, pendingHash: hash, blocked: [], enabled: true });
  assert.equal(await marker(), null, 'the page that found the patch is still the embedded front end');

  await panel.click('[data-testid="update-banner"] button');
  await waitFor('the patched front end', async () => (await marker()) === 'Yama A');
  saveArtifact('desktop-patched.png', Buffer.from(await app.session.get('/screenshot'), 'base64'));
  // The patched front end's own cycle confirms it and finds itself up to date.
  await waitFor('the confirmation', async () => (await status()).pendingHash === null);
  await waitFor('the up-to-date log line', () => store.log().includes(`[up-to-date] hash=${hash.slice(0, 12)}\n`));
  assert.equal(await panel.banner(), null);

  const upToDate = () => store.log().split('\n').filter((line) => line.startsWith('[up-to-date]')).length;
  const seen = upToDate();
  await app.restart();
  await waitFor('the patch at the next start', async () => (await marker()) === 'Yama A');
  // A start with nothing new: the whole cycle's cost without any download.
  await waitFor('the next up-to-date log line', () => upToDate() > seen, { interval: 20 });
  figures.nothingNew = { ms: Math.round(await app.session.execute('return performance.now()')) };
  assert.deepEqual(await status(), { nativeVersion: programVersion(), activeHash: hash, pendingHash: null, blocked: [], enabled: true });
});

test('a patch that changes one page chunk downloads that object only', async () => {
  const before = store.objects();
  exports.push(markedExport('Yama B'));
  const manifest = publishPatch(app.folder, exports[1].dir);
  const changed = manifest.files[exports[1].chunk].sha256;
  assert.ok(!before.includes(changed));

  const panel = new Panel(await app.restart());
  const banner = await panel.untilBanner('the patch banner', READY);
  const added = store.objects().filter((name) => !before.includes(name));
  assert.deepEqual(added, [changed], 'only the changed chunk was downloaded');
  const bytes = store.bytes(added);
  assert.equal(Number(READY.exec(banner.text)[1]), kilobytes(bytes), banner.text);
  figures.oneChunk = { objects: added.length, bytes, ms: banner.at };

  await panel.click('[data-testid="update-banner"] button');
  await waitFor('the second patch', async () => (await marker()) === 'Yama B');
  await waitFor('the confirmation', async () => (await status()).pendingHash === null);
  assert.equal((await status()).activeHash, manifest.frontendHash);
});

test('a patch whose front end never starts is served once, withdrawn and blocked at the next start, never tried again', async () => {
  const broken = brokenExport();
  exports.push(broken);
  const manifest = publishPatch(app.folder, broken.dir);
  const hash = manifest.frontendHash;

  // The run that activates it.
  let panel = new Panel(await app.restart());
  await panel.untilBanner('the patch banner', READY);
  assert.equal((await status()).pendingHash, hash);

  // First start after activation: the patch is served; its page never confirms.
  await app.restart();
  await waitFor('the broken front end', () => app.session.execute('return !!document.getElementById("broken-patch")'));
  assert.deepEqual(await status(), { nativeVersion: programVersion(), activeHash: hash, pendingHash: hash, blocked: [], enabled: true });

  // Second start: withdrawn and blocked before the window opens; the embedded front end is back.
  const logBefore = store.log();
  panel = new Panel(await app.restart());
  await panel.until('the embedded landing screen', '[data-screen="landing"]');
  assert.equal(await marker(), null);
  // The driver still finds the published manifest and refuses it itself, without asking the shell.
  const refused = await panel.untilBanner('the refusal', /^Güncelleme başarısız/);
  assert.equal(refused.text, 'Güncelleme başarısız — bu yama daha önce başarısız oldu');
  assert.equal(refused.tone, 'error');
  assert.deepEqual(await status(), { nativeVersion: programVersion(), activeHash: null, pendingHash: null, blocked: [hash], enabled: true });
  assert.equal(store.log(), logBefore, 'nothing prepared, nothing logged');

  await panel.click('[data-testid="update-banner"] button');
  await waitFor('the dismissed banner', async () => (await panel.banner()) === null);
});
