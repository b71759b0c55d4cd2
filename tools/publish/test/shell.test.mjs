// What the tool publishes is accepted by the program's core: the headless test build of the shell
// (quelto-shellctl-test, updater key from QUELTO_TEST_UPDATER_PUBKEY) takes the release-control file, prepares,
// stores and activates the patch, serves it, and keeps it after confirmation; an update downloads only the
// changed object. The layer script builds the binary when it is missing and names it in QUELTO_SHELLCTL_TEST.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { run } from '../publish.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const shellctl = process.env.QUELTO_SHELLCTL_TEST ?? path.join(repo, 'build', 'shell', 'tests', 'quelto-shellctl-test');
const fixture = path.join(repo, 'shell', 'tests', 'data', 'fixture-export');
const OBJECTS = 'http://127.0.0.1:4010/downloads/voska/objects';
let dir, key, data, out;

before(() => {
  assert.ok(existsSync(shellctl), `the shell's test build is needed: ${shellctl}`);
  dir = mkdtempSync(path.join(tmpdir(), 'quelto-publish-shell-'));
  execFileSync('minisign', ['-G', '-W', '-f', '-p', path.join(dir, 'k.pub'), '-s', path.join(dir, 'k.sec')], { stdio: 'ignore' });
  key = ['--secret-key', path.join(dir, 'k.sec'), '--public-key', path.join(dir, 'k.pub')];
  data = path.join(dir, 'data');
  out = path.join(dir, 'downloads');
});
after(() => rmSync(dir, { recursive: true, force: true }));

/** One run of the program: each line a request, each answer parsed. */
function program(lines) {
  const result = spawnSync(shellctl, [], {
    input: lines.map((l) => JSON.stringify(l)).join('\n') + '\n',
    encoding: 'utf8',
    env: { ...process.env, XDG_DATA_HOME: data, QUELTO_TEST_UPDATER_PUBKEY: readFileSync(path.join(dir, 'k.pub')).toString('base64') },
  });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout.trim().split('\n').map((l) => JSON.parse(l));
}

const invoke = (command, args = {}) => ({ invoke: command, args });
const request = (p) => ({ request: `queltoui://localhost/${p}` });
// As the update driver passes them: the file's text unchanged, the signature trimmed.
const signed = (name) => ({
  text: readFileSync(path.join(out, name), 'utf8'),
  signature: readFileSync(path.join(out, `${name}.sig`), 'utf8').trim(),
});
const manifestArgs = () => {
  const m = signed('ui-manifest.json');
  return { manifest: m.text, signature: m.signature };
};
const upload = (digest) => invoke('ui_patch_put_object', { sha256: digest, data: readFileSync(path.join(out, 'objects', digest)).toString('base64') });

test('a published patch is accepted, stored, activated, served, confirmed; the next release downloads only what changed', () => {
  const exp = path.join(dir, 'export');
  cpSync(fixture, exp, { recursive: true });
  writeFileSync(path.join(exp, 'index.html'), '<!DOCTYPE html><p data-marker="patched-1">patched</p>');
  run(['ui', '--export', exp, '--objects-base-url', OBJECTS, '--out', out, ...key]);
  run(['control', '--rollout', '100', '--out', out, ...key]);
  const manifest = JSON.parse(signed('ui-manifest.json').text);
  const digests = [...new Set(Object.values(manifest.files).map((f) => f.sha256))].sort();

  const control = signed('release-control.json');
  const [applied, prepared] = program([
    invoke('release_control_apply', { control: control.text, signature: control.signature }),
    invoke('ui_patch_prepare', manifestArgs()),
  ]);
  assert.equal(applied.ok?.applied, true, JSON.stringify(applied));
  assert.deepEqual(prepared.ok, { frontendHash: manifest.frontendHash, objectsBaseUrl: OBJECTS, missing: digests, reused: 0 });

  const answers = program([
    ...digests.map(upload),
    invoke('ui_patch_activate', manifestArgs()),
    ...Object.keys(manifest.files).map(request),
  ]);
  assert.ok(answers.slice(0, digests.length).every((a) => a.ok === true), JSON.stringify(answers.slice(0, digests.length)));
  assert.deepEqual(answers[digests.length].ok, { applied: true, frontendHash: manifest.frontendHash });
  Object.values(manifest.files).forEach((file, i) => {
    const served = answers[digests.length + 1 + i];
    assert.equal(served.status, 200, Object.keys(manifest.files)[i]);
    assert.equal(served.sha256, file.sha256, Object.keys(manifest.files)[i]);
  });

  // The next start confirms it; the one after still serves it.
  const [status, confirmed] = program([invoke('ui_patch_status'), invoke('ui_patch_confirm')]);
  assert.equal(status.ok.pendingHash, manifest.frontendHash);
  assert.equal(confirmed.ok, true);
  const [later, page] = program([invoke('ui_patch_status'), request('index.html')]);
  assert.deepEqual([later.ok.activeHash, later.ok.pendingHash], [manifest.frontendHash, null]);
  assert.equal(page.sha256, manifest.files['index.html'].sha256);

  // A release that changes one page: only its object is missing.
  writeFileSync(path.join(exp, 'index.html'), '<!DOCTYPE html><p data-marker="patched-2">patched again</p>');
  run(['ui', '--export', exp, '--objects-base-url', OBJECTS, '--out', out, ...key]);
  const next = JSON.parse(signed('ui-manifest.json').text);
  const [again] = program([invoke('ui_patch_prepare', manifestArgs())]);
  assert.deepEqual(again.ok.missing, [next.files['index.html'].sha256]);
  assert.equal(again.ok.reused, new Set(Object.values(next.files).map((f) => f.sha256)).size - 1);
});

test('a release-control file that blocks the patch, or turns patches off, makes the shell refuse it', () => {
  const hash = JSON.parse(signed('ui-manifest.json').text).frontendHash;
  for (const switches of [['--blocked-hash', hash], ['--ui-patch', 'off']]) {
    run(['control', ...switches, '--out', out, ...key]);
    const control = signed('release-control.json');
    const [applied, prepared] = program([
      invoke('release_control_apply', { control: control.text, signature: control.signature }),
      invoke('ui_patch_prepare', manifestArgs()),
    ]);
    assert.equal(applied.ok?.uiPatchEnabled, switches[0] !== '--ui-patch', JSON.stringify(applied));
    assert.deepEqual(prepared, { error: 'UI yaması sunucu tarafından kapatılmış' }, switches.join(' '));
  }
});
