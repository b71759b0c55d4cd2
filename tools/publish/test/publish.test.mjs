// The publishing tool against real files and Debian's minisign, with keys made for each run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { run } from '../publish.mjs';

const tool = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', 'publish.mjs');
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');
let dir;
const keys = {};

function makeKey(name) {
  execFileSync('minisign', ['-G', '-W', '-f', '-p', path.join(dir, `${name}.pub`), '-s', path.join(dir, `${name}.sec`)], {
    stdio: 'ignore',
  });
  return { secret: path.join(dir, `${name}.sec`), public: path.join(dir, `${name}.pub`) };
}

function makeExport(name, files) {
  const root = path.join(dir, name);
  for (const [relative, content] of Object.entries(files)) {
    mkdirSync(path.dirname(path.join(root, relative)), { recursive: true });
    writeFileSync(path.join(root, relative), content);
  }
  return root;
}

/** The tool's own verification aside, check a published file as the program will: minisign -V. */
function verifies(file, signatureBase64, publicKey = keys.main.public) {
  const sig = path.join(dir, `check-${Math.random()}.minisig`);
  writeFileSync(sig, Buffer.from(signatureBase64, 'base64'));
  return spawnSync('minisign', ['-V', '-q', '-p', publicKey, '-m', file, '-x', sig]).status === 0;
}

const common = (out, key = keys.main) => ['--out', out, '--secret-key', key.secret, '--public-key', key.public];
const LOOPBACK = 'http://127.0.0.1:4010/downloads/voska/objects';

before(() => {
  dir = mkdtempSync(path.join(tmpdir(), 'quelto-publish-test-'));
  keys.main = makeKey('main');
  keys.other = makeKey('other');
});
after(() => rmSync(dir, { recursive: true, force: true }));

test('a UI patch: every file with digest and size in path order, objects by digest, signed manifest; a changed page adds one object', () => {
  const v1 = makeExport('v1', {
    'index.html': '<html>v1</html>',
    '_next/static/chunks/page.js': 'page one',
    '_next/static/chunks/same.js': 'shared',
    'copy.js': 'shared',
    'Z.txt': 'capital sorts first',
  });
  const out = path.join(dir, 'dl-ui');
  const first = run(['ui', '--export', v1, '--objects-base-url', LOOPBACK, ...common(out)]);
  assert.match(first.lines[0], /5 files, 4 objects \(4 new\)/);

  const text = readFileSync(path.join(out, 'ui-manifest.json'), 'utf8');
  const manifest = JSON.parse(text);
  assert.equal(manifest.schema, 1);
  assert.equal(manifest.nativeVersion, '1.0.11');
  assert.equal(manifest.objectsBaseUrl, LOOPBACK);
  assert.match(manifest.frontendHash, /^[0-9a-f]{64}$/);
  assert.deepEqual(Object.keys(manifest.files), ['Z.txt', '_next/static/chunks/page.js', '_next/static/chunks/same.js', 'copy.js', 'index.html']);
  assert.deepEqual(manifest.files['copy.js'], { sha256: sha('shared'), size: 6 });
  for (const { sha256 } of Object.values(manifest.files)) {
    assert.equal(sha(readFileSync(path.join(out, 'objects', sha256))), sha256);
  }
  assert.equal(readdirSync(path.join(out, 'objects')).length, 4);
  const signature = readFileSync(path.join(out, 'ui-manifest.json.sig'), 'utf8');
  assert.ok(verifies(path.join(out, 'ui-manifest.json'), signature));
  assert.ok(!verifies(path.join(out, 'ui-manifest.json'), signature, keys.other.public));

  // The identity follows the content: the same export again gives the same hash, a changed chunk a new one.
  run(['ui', '--export', v1, '--objects-base-url', LOOPBACK, ...common(out)]);
  assert.equal(JSON.parse(readFileSync(path.join(out, 'ui-manifest.json'), 'utf8')).frontendHash, manifest.frontendHash);
  writeFileSync(path.join(v1, '_next/static/chunks/page.js'), 'page two');
  const second = run(['ui', '--export', v1, '--objects-base-url', LOOPBACK, ...common(out)]);
  assert.match(second.lines[0], /\(1 new\)/);
  const next = JSON.parse(readFileSync(path.join(out, 'ui-manifest.json'), 'utf8'));
  assert.notEqual(next.frontendHash, manifest.frontendHash);
  assert.equal(readdirSync(path.join(out, 'objects')).length, 5, 'objects of the earlier release stay');
  assert.deepEqual(readdirSync(out).filter((f) => f.endsWith('.tmp')), []);
});

test('release control: defaults, and every switch', () => {
  const out = path.join(dir, 'dl-control');
  run(['control', ...common(out)]);
  const plain = JSON.parse(readFileSync(path.join(out, 'release-control.json'), 'utf8'));
  assert.deepEqual({ ...plain, generatedAt: undefined }, {
    schema: 1, generatedAt: undefined, rolloutPercent: 100, uiPatch: { enabled: true, blockedHashes: [] },
  });

  const hash = 'c'.repeat(64);
  run(['control', '--rollout', '0', '--min-version', '1.0.12', '--blocked-version', '1.0.10', '--blocked-version', '1.0.11',
    '--ui-patch', 'off', '--blocked-hash', hash, ...common(out)]);
  const file = path.join(out, 'release-control.json');
  const control = JSON.parse(readFileSync(file, 'utf8'));
  assert.equal(control.rolloutPercent, 0);
  assert.equal(control.minVersion, '1.0.12');
  assert.deepEqual(control.blockedVersions, ['1.0.10', '1.0.11']);
  assert.deepEqual(control.uiPatch, { enabled: false, blockedHashes: [hash] });
  assert.ok(verifies(file, readFileSync(`${file}.sig`, 'utf8')));
});

test('an application update: the artifact and the release description the program reads, its signature over the artifact', () => {
  const binary = path.join(dir, 'quelto-voska');
  writeFileSync(binary, Buffer.concat([Buffer.from('\x7fELF', 'latin1'), Buffer.alloc(5000, 7)]));
  const out = path.join(dir, 'dl-app');
  run(['app', '--binary', binary, '--version', '1.0.12', '--artifact-base-url', 'https://quelto.example/downloads/voska/',
    '--notes', 'fixes', ...common(out)]);
  const description = JSON.parse(readFileSync(path.join(out, 'latest.json'), 'utf8'));
  assert.equal(description.version, '1.0.12');
  assert.equal(description.notes, 'fixes');
  assert.match(description.pub_date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
  const artifact = description.platforms['linux-x86_64'];
  assert.equal(artifact.url, 'https://quelto.example/downloads/voska/quelto-voska-1.0.12');
  const published = path.join(out, 'quelto-voska-1.0.12');
  assert.deepEqual(readFileSync(published), readFileSync(binary));
  assert.ok(verifies(published, artifact.signature));
});

test('refusals: clear messages, nothing published', () => {
  const good = makeExport('good', { 'index.html': 'x' });
  const elf = path.join(dir, 'elf');
  writeFileSync(elf, Buffer.from('\x7fELF....', 'latin1'));
  const cases = [
    [['ui', '--export', makeExport('noindex', { 'a.js': 'x' }), '--objects-base-url', LOOPBACK], /index\.html is missing/],
    [['ui', '--export', good, '--objects-base-url', 'https://elsewhere.example/o'], /objects-base-url must start with/],
    [['ui', '--export', good, '--objects-base-url', 'http://127.0.0.1/o'], /objects-base-url must start with/],
    [['ui', '--export', makeExport('colon', { 'index.html': 'x', 'a:b.js': 'y' }), '--objects-base-url', LOOPBACK], /refuses: a:b\.js/],
    [['ui', '--export', good, '--objects-base-url', LOOPBACK, '--native-version', 'v1'], /semantic version/],
    [['control', '--rollout', '256'], /0 to 255/],
    [['control', '--ui-patch', 'maybe'], /on or off/],
    [['control', '--blocked-hash', 'ABC'], /64 lower-case/],
    [['app', '--binary', good + '/index.html', '--version', '1.0.12', '--artifact-base-url', 'https://q.example/d'], /not an ELF/],
    [['app', '--binary', elf, '--version', '1.0', '--artifact-base-url', 'https://q.example/d'], /semantic version/],
    [['app', '--binary', elf, '--version', '1.0.12', '--artifact-base-url', 'http://q.example/d'], /must be https/],
    [['ui', '--frobnicate', 'x'], /unknown option/],
    [['ui', '--export', makeExport('many', Object.fromEntries(['index.html', ...Array.from({ length: 2000 }, (_, i) => `f/${i}.js`)].map((p) => [p, p]))),
      '--objects-base-url', LOOPBACK], /2001 files; a patch may have at most 2000/],
  ];
  for (const [args, message] of cases) {
    const out = path.join(dir, `refused-${Math.random()}`);
    assert.throws(() => run([...args, ...common(out)]), message, args.join(' '));
    assert.deepEqual(existsSync(out) ? readdirSync(out).filter((f) => !f.startsWith('objects')) : [], [], args.join(' '));
  }
});

test('a secret key that does not match the public key: refused before anything is published (command line)', () => {
  const out = path.join(dir, 'dl-mismatch');
  const result = spawnSync(process.execPath, [tool, 'control', '--out', out, '--secret-key', keys.other.secret,
    '--public-key', keys.main.public], { encoding: 'utf8' });
  assert.equal(result.status, 1);
  assert.match(result.stderr, /^publish: release-control\.json does not verify with the public key/);
  assert.ok(!existsSync(path.join(out, 'release-control.json')));
  assert.ok(!existsSync(path.join(out, 'release-control.json.sig')));

  const ok = spawnSync(process.execPath, [tool, 'control', ...common(out)], { encoding: 'utf8' });
  assert.equal(ok.status, 0, ok.stderr);
  assert.match(ok.stdout, /published and verified\n$/);
});

test('a secret key with a password: minisign reads it from the tool\'s standard input; a wrong one is refused', () => {
  const pub = path.join(dir, 'pw.pub');
  const sec = path.join(dir, 'pw.sec');
  execFileSync('minisign', ['-G', '-f', '-p', pub, '-s', sec], { input: 'secret words\nsecret words\n', stdio: ['pipe', 'ignore', 'ignore'] });
  const out = path.join(dir, 'dl-password');
  const args = [tool, 'control', '--out', out, '--secret-key', sec, '--public-key', pub];
  const wrong = spawnSync(process.execPath, args, { input: 'not it\n', encoding: 'utf8' });
  assert.equal(wrong.status, 1);
  assert.match(wrong.stderr, /^publish: signing release-control\.json failed/);
  assert.ok(!existsSync(path.join(out, 'release-control.json')));
  const right = spawnSync(process.execPath, args, { input: 'secret words\n', encoding: 'utf8' });
  assert.equal(right.status, 0, right.stderr);
  assert.ok(verifies(path.join(out, 'release-control.json'), readFileSync(path.join(out, 'release-control.json.sig'), 'utf8'), pub));
});
