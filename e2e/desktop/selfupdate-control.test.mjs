// Release control and damaged downloads in the real program: a signed control file switches UI patches off
// or blocks one; a control file that is missing or badly signed changes nothing; an object whose bytes were
// changed on the server is refused by the shell, and what was stored before it stays for the next attempt.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { waitFor } from './lib/harness.mjs';
import { Panel } from './lib/panel.mjs';
import { markedExport, publishControl, publishCurrentRelease, publishPatch, startReleaseProgram } from './lib/release.mjs';

const READY = /^Arayüz güncellendi \((\d+) KB indirildi\)$/;
const FAILED = /^Güncelleme başarısız/;
const SWITCHED_OFF = 'UI yaması sunucu tarafından kapatılmış';

let app, folder, store, patch;
const exports = [];

before(async () => {
  app = await startReleaseProgram('quelto-control-', (dir) => {
    publishCurrentRelease(dir);
    exports.push(markedExport('Yama D'));
    patch = publishPatch(dir, exports[0].dir);
    publishControl(dir, '--ui-patch', 'off');
  });
  ({ folder, store } = app);
});

after(async () => {
  await app?.stop();
  for (const e of exports) e.remove();
});

const status = async () => (await app.session.invoke('ui_patch_status')).ok;
const logLines = () => store.log().split('\n').filter(Boolean);

test('patches switched off, or this patch blocked, by release control: nothing is downloaded or applied', async () => {
  let panel = new Panel(app.session);
  let banner = await panel.untilBanner('the refusal', FAILED);
  assert.equal(banner.text, `Güncelleme başarısız — ${SWITCHED_OFF}`);
  assert.deepEqual(logLines(), [`[prepare] ${SWITCHED_OFF}`, `[apply-failed] ${SWITCHED_OFF}`]);

  // Patches on again, but this one's hash blocked; the reload applies the new file.
  publishControl(folder, '--blocked-hash', patch.frontendHash);
  await app.session.reload();
  panel = new Panel(app.session);
  banner = await panel.untilBanner('the refusal', FAILED);
  assert.equal(banner.text, `Güncelleme başarısız — ${SWITCHED_OFF}`);
  await waitFor('four log lines', () => logLines().length === 4);

  assert.deepEqual(store.objects(), []);
  const now = await status();
  assert.equal(now.activeHash, null);
  assert.equal(now.pendingHash, null);
});

test('a control file that is badly signed, or missing, is ignored: the patch applies', async () => {
  // Signed, then edited (one space more): the signature no longer covers the text.
  publishControl(folder, '--ui-patch', 'off');
  const file = join(folder, 'release-control.json');
  writeFileSync(file, `${readFileSync(file, 'utf8')} `);
  let panel = new Panel(await app.restart());
  await panel.untilBanner('the patch banner', READY);
  assert.equal((await status()).pendingHash, patch.frontendHash);

  rmSync(file);
  rmSync(`${file}.sig`);
  exports.push(markedExport('Yama E'));
  const next = publishPatch(folder, exports[1].dir);
  panel = new Panel(await app.restart());
  await panel.untilBanner('the next patch banner', READY);
  const now = await status();
  assert.equal(now.activeHash, next.frontendHash);
  assert.equal(now.pendingHash, next.frontendHash);
});

test('an object changed on the server is refused; the objects stored before it stay and are not fetched again', async () => {
  exports.push(markedExport('Yama F', { touch: ['404.html'] }));
  const manifest = publishPatch(folder, exports[2].dir);
  const stored = store.objects();
  const missing = [...new Set(Object.values(manifest.files).map((entry) => entry.sha256))].filter((d) => !stored.includes(d)).sort();
  assert.equal(missing.length, 2);
  // Objects are fetched in digest order: damage the last one.
  const [first, last] = missing;
  const objectFile = join(folder, 'objects', last);
  const original = readFileSync(objectFile);
  writeFileSync(objectFile, Buffer.concat([original.subarray(0, -1), Buffer.from('!')]));

  await app.session.reload();
  let panel = new Panel(app.session);
  const banner = await panel.untilBanner('the refusal', FAILED);
  assert.equal(banner.text, `Güncelleme başarısız — sha256 uyuşmadı: ${last}`);
  assert.deepEqual(logLines().slice(-2), [`[put_object] sha256 uyuşmadı: ${last}`, `[apply-failed] sha256 uyuşmadı: ${last}`]);
  assert.ok(store.objects().includes(first) && !store.objects().includes(last));
  assert.notEqual((await status()).pendingHash, manifest.frontendHash);

  // Repaired on the server: the next start fetches only what is still missing.
  writeFileSync(objectFile, original);
  await app.session.reload();
  panel = new Panel(app.session);
  const ready = await panel.untilBanner('the patch banner', READY);
  assert.equal(Number(READY.exec(ready.text)[1]), Math.max(1, Math.round(original.length / 1024)));
  assert.equal((await status()).pendingHash, manifest.frontendHash);
  assert.deepEqual(store.objects().filter((d) => !stored.includes(d)).sort(), missing);
});
