// The application updater of the real program against a local HTTP server on 127.0.0.1 that serves the
// release description and signed artifacts (signed at test time with the key the test build carries).
// The program runs from a copy in a temporary folder, so the copy is what an update replaces.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, readlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join } from 'node:path';
import { Session, config, startDisplay, startDriver, tempHome, waitFor } from './lib/harness.mjs';

let display, driver, session, home, server, offHost, installed, originalHash;
const offHostRequests = [];
const routes = new Map();
const requests = [];
const base = () => `http://127.0.0.1:${config.updaterPort}`;
const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// An artifact's signature names its release in the trusted comment, as the publishing tool writes it.
const releaseComment = (version) => `quelto release quelto-voska-${version}`;

function sign(bytes, name, comment = `file:${name}`) {
  const file = join(home.dir, name);
  writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', config.signingKey, '-m', file, '-x', `${file}.minisig`, '-t', comment], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  return readFileSync(`${file}.minisig`).toString('base64');
}

function describe(version, artifactPath, signature) {
  routes.set('/downloads/voska/latest.json', {
    type: 'application/json',
    body: JSON.stringify({
      version,
      notes: 'test release',
      pub_date: '2026-12-01T00:00:00Z',
      platforms: { 'linux-x86_64': { url: `${base()}${artifactPath}`, signature } },
    }),
  });
}

before(async () => {
  assert.ok(config.updaterPort > 0 && config.signingKey, 'the layer script provides the updater port and key');
  home = tempHome('quelto-updater-');
  // The installed program: a copy that the update may replace.
  mkdirSync(join(home.dir, 'bin'));
  installed = join(home.dir, 'bin', 'quelto-voska');
  copyFileSync(config.binary, installed);
  execFileSync('chmod', ['755', installed]);
  originalHash = sha(readFileSync(installed));

  server = createServer((req, res) => {
    requests.push(req.url);
    const route = routes.get(req.url);
    if (!route) {
      res.writeHead(404).end('not found');
      return;
    }
    if (route.redirect) {
      res.writeHead(302, { location: route.redirect }).end('moved');
      return;
    }
    if (route.chunked) {
      // No length announced: the body arrives in two chunks.
      res.writeHead(200, { 'content-type': route.type });
      res.write(route.body.subarray(0, 1000));
      res.end(route.body.subarray(1000));
      return;
    }
    res.writeHead(200, { 'content-type': route.type, 'content-length': route.body.length });
    res.end(route.body);
  });
  await new Promise((resolve, reject) => server.listen(config.updaterPort, '127.0.0.1', resolve).on('error', reject));
  // Another address of this machine that is not the allowed loopback address; it sends the updater back.
  offHost = createServer((req, res) => {
    offHostRequests.push(req.url);
    res.writeHead(302, { location: `${base()}/downloads/voska/quelto-voska-1.0.14` }).end();
  });
  await new Promise((resolve, reject) => offHost.listen(config.updaterPort, '127.0.0.2', resolve).on('error', reject));

  display = await startDisplay();
  driver = await startDriver(display.display, home.env);
  session = await Session.create(driver, installed);
});

after(async () => {
  await session?.delete();
  await driver?.stop();
  await display?.stop();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  await new Promise((resolve) => (offHost ? offHost.close(resolve) : resolve()));
  home?.remove();
});

// download_and_install with progress events collected in the page.
function downloadAndInstall(rid) {
  return session.executeAsync(
    `const done = arguments[arguments.length - 1];
     const bridge = window.__QUELTO__;
     const events = [];
     bridge.listen('test:update', (payload) => events.push(JSON.parse(payload))).then((id) =>
       bridge.invoke('updater|download_and_install', JSON.stringify({ rid: arguments[0], onEvent: 'test:update' }))
         .then((answer) => ({ answer }), (error) => ({ error }))
         .then((outcome) => setTimeout(() => { bridge.unlisten(id); done({ ...outcome, events }); }, 300)));`,
    [rid]
  );
}

test('the gate decides: an older or equal version is not offered, nor a newer one held back by release control', async () => {
  const signature = sign(Buffer.from('x'), 'unused');
  for (const version of ['1.0.10', '1.0.11']) {
    describe(version, '/downloads/voska/quelto-voska', signature);
    assert.deepEqual(await session.invoke('updater|check'), { ok: null }, version);
  }
  // A signed release-control record with a roll-out of 0 % holds a newer version back from every bucket.
  const control = '{"schema":1,"rolloutPercent":0}';
  const applied = await session.invoke('release_control_apply', { control, signature: sign(Buffer.from(control), 'control.json') });
  assert.equal(applied.ok?.applied, true, JSON.stringify(applied));
  describe('1.0.12', '/downloads/voska/quelto-voska', signature);
  assert.deepEqual(await session.invoke('updater|check'), { ok: null });
  // Back to full roll-out: now it is offered.
  const full = '{"schema":1,"rolloutPercent":100}';
  await session.invoke('release_control_apply', { control: full, signature: sign(Buffer.from(full), 'control-full.json') });
  const offer = await session.invoke('updater|check');
  assert.equal(offer.ok?.version, '1.0.12', JSON.stringify(offer));
  assert.deepEqual(await session.invoke('resources|close', { rid: offer.ok.rid }), { ok: null });
});

test('a bad signature is refused and nothing is installed', async () => {
  const artifact = Buffer.concat([readFileSync(config.binary), Buffer.from('tampered')]);
  routes.set('/downloads/voska/bad', { type: 'application/octet-stream', body: artifact, chunked: true });
  // Signed by the right key, but over other bytes.
  describe('1.0.12', '/downloads/voska/bad', sign(Buffer.concat([artifact, Buffer.from('!')]), 'other', releaseComment('1.0.12')));
  const offer = await session.invoke('updater|check');
  assert.equal(offer.ok?.version, '1.0.12');
  const outcome = await downloadAndInstall(offer.ok.rid);
  assert.ok(outcome.error, JSON.stringify(outcome));
  assert.match(outcome.error, /imza/i);
  // Downloaded in full (Started without a length, then progress), but never finished or installed.
  assert.deepEqual(outcome.events[0], { event: 'Started', data: {} });
  assert.equal(outcome.events.slice(1).reduce((sum, e) => sum + e.data.chunkLength, 0), artifact.length);
  assert.ok(!outcome.events.some((e) => e.event === 'Finished'));
  assert.equal(sha(readFileSync(installed)), originalHash);
  assert.deepEqual(readdirSync(join(home.dir, 'bin')), ['quelto-voska']);
});

test('an artifact is installed only when its signature names the offered version; redirects stay on https', async () => {
  // A validly signed build replayed under a newer version's description.
  const older = Buffer.concat([readFileSync(config.binary), Buffer.from('quelto-update-1.0.12-replayed')]);
  routes.set('/downloads/voska/replayed', { type: 'application/octet-stream', body: older });
  describe('1.0.14', '/downloads/voska/replayed', sign(older, 'replayed', releaseComment('1.0.12')));
  let offer = await session.invoke('updater|check');
  assert.equal(offer.ok?.version, '1.0.14', JSON.stringify(offer));
  let outcome = await downloadAndInstall(offer.ok.rid);
  assert.match(outcome.error ?? '', /imza doğrulanamadı: .*1\.0\.14/, JSON.stringify(outcome).slice(0, 300));
  assert.ok(!outcome.events.some((e) => e.event === 'Finished'));
  assert.equal(sha(readFileSync(installed)), originalHash);

  // A correctly signed artifact reached through plain HTTP off this machine (127.0.0.2 is not the allowed
  // loopback address) and back: refused at the hop, which is never even asked.
  const artifact = Buffer.concat([readFileSync(config.binary), Buffer.from('quelto-update-1.0.14')]);
  routes.set('/downloads/voska/quelto-voska-1.0.14', { type: 'application/octet-stream', body: artifact });
  routes.set('/downloads/voska/hop', { redirect: `http://127.0.0.2:${config.updaterPort}/back` });
  describe('1.0.14', '/downloads/voska/hop', sign(artifact, 'artifact-1.0.14', releaseComment('1.0.14')));
  offer = await session.invoke('updater|check');
  outcome = await downloadAndInstall(offer.ok.rid);
  assert.match(outcome.error ?? '', /redirected to a URL that is not https: http:\/\/127\.0\.0\.2/, JSON.stringify(outcome).slice(0, 300));
  assert.deepEqual(offHostRequests, []);
  assert.equal(sha(readFileSync(installed)), originalHash);
  await session.invoke('resources|close', { rid: offer.ok.rid });
});

test('a newer version is offered and installs with Started, Progress and Finished events', async () => {
  // A distinguishable executable: the program's own bytes plus a marker (still a valid ELF file).
  const artifact = Buffer.concat([readFileSync(config.binary), Buffer.from('quelto-update-1.0.12')]);
  routes.set('/downloads/voska/quelto-voska', { type: 'application/octet-stream', body: artifact });
  describe('1.0.12', '/downloads/voska/quelto-voska', sign(artifact, 'artifact', releaseComment('1.0.12')));

  const offer = await session.invoke('updater|check');
  assert.deepEqual(Object.keys(offer.ok), ['rid', 'currentVersion', 'version', 'date', 'body']);
  assert.equal(offer.ok.currentVersion, '1.0.11');
  assert.equal(offer.ok.version, '1.0.12');

  const outcome = await downloadAndInstall(offer.ok.rid);
  assert.deepEqual(outcome.answer, 'null', JSON.stringify(outcome).slice(0, 300));
  const [started, ...rest] = outcome.events;
  assert.deepEqual(started, { event: 'Started', data: { contentLength: artifact.length } });
  assert.deepEqual(rest.at(-1), { event: 'Finished' });
  const progress = rest.slice(0, -1);
  assert.ok(progress.length > 0 && progress.every((e) => e.event === 'Progress'));
  assert.equal(progress.reduce((sum, e) => sum + e.data.chunkLength, 0), artifact.length);

  assert.equal(sha(readFileSync(installed)), sha(artifact));
  assert.deepEqual(readdirSync(join(home.dir, 'bin')), ['quelto-voska']);
  assert.ok(requests.includes('/downloads/voska/latest.json'));
});

test('download and install can be separate steps; a closed handle is gone', async () => {
  const artifact = Buffer.concat([readFileSync(config.binary), Buffer.from('quelto-update-1.0.13')]);
  routes.set('/downloads/voska/quelto-voska-1.0.13', { type: 'application/octet-stream', body: artifact });
  describe('1.0.13', '/downloads/voska/quelto-voska-1.0.13', sign(artifact, 'artifact-1.0.13', releaseComment('1.0.13')));
  const before = sha(readFileSync(installed));

  const offer = await session.invoke('updater|check');
  const rid = offer.ok.rid;
  assert.deepEqual(await session.invoke('updater|install', { rid }), { error: 'the update has not been downloaded', type: 'string' });
  assert.deepEqual(await session.invoke('updater|download', { rid }), { ok: null });
  assert.equal(sha(readFileSync(installed)), before, 'a download alone installs nothing');
  assert.deepEqual(await session.invoke('updater|install', { rid }), { ok: null });
  assert.equal(sha(readFileSync(installed)), sha(artifact));

  assert.deepEqual(await session.invoke('resources|close', { rid }), { ok: null });
  assert.deepEqual(await session.invoke('updater|install', { rid }), { error: `resource id ${rid} is invalid`, type: 'string' });
});

// The processes running the installed file (the program's own process, not its web processes).
function programPids() {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split('\0')[0] === installed;
      } catch {
        return false;
      }
    });
}

test('process restart ends this process and starts the installed (updated) file', async () => {
  const [before] = programPids();
  assert.ok(before, 'the program runs from the installed copy');
  // The driver may lose the page before it answers: the process ends right after starting the new one.
  await session.execute('window.__QUELTO__.invoke("process|restart", "{}"); return true;').catch(() => undefined);
  const [after] = await waitFor('the restarted program', () => {
    const pids = programPids().filter((pid) => pid !== before);
    return pids.length > 0 && !programPids().includes(before) ? pids : null;
  });
  assert.equal(readlinkSync(`/proc/${after}/exe`), installed); // the new file, not a deleted one
  process.kill(Number(after), 'SIGTERM');
});
