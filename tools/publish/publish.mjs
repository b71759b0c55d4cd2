#!/usr/bin/env node
// Publishes a release into a download folder: the UI patch (manifest and content-addressed objects), the
// release-control file and the application update (artifact and release description). Everything is signed
// with the vendor's Minisign secret key (given on the command line, never stored here) and verified with the
// public key the program is built with before the tool reports success. Run with --help for the usage.
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import {
  copyFileSync,
  existsSync,
  lstatSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  renameSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

// The shell's limits for a manifest; a patch beyond them would be refused by every installation.
export const LIMITS = { files: 2000, fileSize: 33554432, totalSize: 134217728, pathLength: 512 };
export const ARTIFACT_TARGET = 'linux-x86_64';

export class PublishError extends Error {}
const fail = (message) => {
  throw new PublishError(message);
};

const USAGE = `Usage: node tools/publish/publish.mjs <what> [options]

  ui       --export <dir> --objects-base-url <url> [--native-version <v>]
           writes ui-manifest.json(.sig) and objects/<sha256> from a built front-end export
  control  [--rollout <0-255>] [--min-version <v>] [--blocked-version <v>]... [--ui-patch off]
           [--blocked-hash <frontendHash>]...
           writes release-control.json(.sig)
  app      --binary <file> --version <v> --artifact-base-url <url> [--notes <text>]
           writes quelto-voska-<v> and latest.json (the release description the program's updater reads)

Every command takes:
  --out <dir>            the download folder to write into (created if missing)
  --secret-key <file>    the Minisign secret key (asked for its password by minisign when it has one)
  --public-key <file>    the Minisign public key to verify with; default: QUELTO_UPDATER_PUBKEY of
                         config/build.env (the key the program is built with)
  --vendor-domain <d>    for the objects URL check; default: QUELTO_VENDOR_DOMAIN of config/build.env`;

// ---------------------------------------------------------------------------------------------------------
// Arguments and settings

const REPEATABLE = new Set(['blocked-version', 'blocked-hash']);
const FLAGS = new Set([
  'export', 'objects-base-url', 'native-version', 'rollout', 'min-version', 'blocked-version', 'ui-patch',
  'blocked-hash', 'binary', 'version', 'artifact-base-url', 'notes', 'out', 'secret-key', 'public-key',
  'vendor-domain',
]);

export function parseArgs(argv) {
  const [what, ...rest] = argv;
  const options = { 'blocked-version': [], 'blocked-hash': [] };
  for (let i = 0; i < rest.length; i += 1) {
    const flag = rest[i];
    if (!flag.startsWith('--') || !FLAGS.has(flag.slice(2))) fail(`unknown option: ${flag}`);
    const name = flag.slice(2);
    const value = rest[i + 1];
    if (value === undefined || value.startsWith('--')) fail(`${flag} needs a value`);
    i += 1;
    if (REPEATABLE.has(name)) options[name].push(value);
    else if (name in options) fail(`${flag} given twice`);
    else options[name] = value;
  }
  return { what, options };
}

function buildSetting(name) {
  try {
    const text = readFileSync(path.join(repoRoot, 'config', 'build.env'), 'utf8');
    return new RegExp(`^${name}=(.*)$`, 'm').exec(text)?.[1]?.trim() ?? '';
  } catch {
    return '';
  }
}

function required(options, name) {
  const value = options[name];
  if (value === undefined || value.trim() === '') fail(`--${name} is required`);
  return value;
}

const SEMVER = /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$/;
function semver(value, flag) {
  if (!SEMVER.test(value)) fail(`${flag} must be a semantic version such as 1.0.12: ${value}`);
  return value;
}

// ---------------------------------------------------------------------------------------------------------
// Signing and verification (Debian's minisign)

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

/** Signs a file; returns the Base64 of the whole signature file, as the program expects it. */
export function signFile(file, secretKey) {
  const sigFile = `${file}.minisig`;
  try {
    execFileSync('minisign', ['-S', '-s', secretKey, '-m', file, '-x', sigFile, '-t', `quelto release ${path.basename(file)}`], {
      stdio: ['inherit', 'ignore', 'pipe'],
    });
    return readFileSync(sigFile).toString('base64');
  } catch (error) {
    fail(`signing ${path.basename(file)} failed: ${String(error.stderr ?? error.message).trim()}`);
  } finally {
    rmSync(sigFile, { force: true });
  }
}

/** Verifies bytes against a Base64 signature text with the public key file, as the program will. */
export function verifySigned(bytes, signatureBase64, publicKeyFile, label) {
  const dir = mkdtempSync(path.join(tmpdir(), 'quelto-verify-'));
  try {
    const data = path.join(dir, 'data');
    writeFileSync(data, bytes);
    writeFileSync(`${data}.minisig`, Buffer.from(signatureBase64.trim(), 'base64'));
    execFileSync('minisign', ['-V', '-q', '-p', publicKeyFile, '-m', data, '-x', `${data}.minisig`], {
      stdio: ['ignore', 'ignore', 'pipe'],
    });
  } catch (error) {
    fail(`${label} does not verify with the public key: ${String(error.stderr ?? error.message).trim()}`);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

/** The public key file to verify with: the given file, or the build's key written to a temporary file. */
function publicKeyFile(options, scratch) {
  if (options['public-key']) {
    if (!existsSync(options['public-key'])) fail(`public key not found: ${options['public-key']}`);
    return options['public-key'];
  }
  const base64 = buildSetting('QUELTO_UPDATER_PUBKEY');
  if (!base64) fail('no public key to verify with: give --public-key or set QUELTO_UPDATER_PUBKEY in config/build.env');
  const file = path.join(scratch, 'build-key.pub');
  writeFileSync(file, Buffer.from(base64, 'base64'));
  return file;
}

/** Writes a file by rename, so a reader of the download folder never sees half of it. */
function writeAtomic(file, data) {
  const temporary = `${file}.${process.pid}.tmp`;
  writeFileSync(temporary, data);
  renameSync(temporary, file);
}

/** Signs `name` (already written in a scratch folder) and publishes it with its .sig in the folder. */
function publishSigned(out, scratch, name, text, keys) {
  const draft = path.join(scratch, name);
  writeFileSync(draft, text);
  const signature = signFile(draft, keys.secret);
  verifySigned(Buffer.from(text), signature, keys.public, name);
  // The signature first: a reader that sees the new file finds its signature already in place.
  writeAtomic(path.join(out, `${name}.sig`), signature);
  writeAtomic(path.join(out, name), text);
  return signature;
}

// ---------------------------------------------------------------------------------------------------------
// UI patch

/** The same path rule the program applies to manifest keys. */
export function isSafePath(p) {
  if (Buffer.byteLength(p) < 1 || Buffer.byteLength(p) > LIMITS.pathLength) return false;
  if (p.startsWith('/') || p.includes('\\')) return false;
  return p.split('/').every((s) => s !== '' && s !== '.' && s !== '..' && !s.includes(':'));
}

/** Every regular file under `root` as [relative path, absolute path], sorted by the paths' bytes. */
export function listExport(root) {
  const found = [];
  const walk = (dir, prefix) => {
    for (const entry of readdirSync(dir)) {
      const absolute = path.join(dir, entry);
      const relative = prefix ? `${prefix}/${entry}` : entry;
      const stat = lstatSync(absolute);
      if (stat.isDirectory()) walk(absolute, relative);
      else if (stat.isFile()) found.push([relative, absolute]);
      else fail(`not a regular file in the export: ${relative}`);
    }
  };
  walk(root, '');
  return found.sort(([a], [b]) => Buffer.compare(Buffer.from(a), Buffer.from(b)));
}

/**
 * The manifest of an export. `frontendHash` is the SHA-256 of the export's listing ("<sha256>  <path>" lines
 * in path order, as sha256sum prints them), so the same export always gets the same identity and any change
 * of a file's content or name gives a new one.
 */
export function buildManifest(exportDir, { objectsBaseUrl, nativeVersion, generatedAt = new Date().toISOString() }) {
  if (!existsSync(path.join(exportDir, 'index.html'))) fail(`${exportDir} is not a built export: index.html is missing`);
  const entries = listExport(exportDir);
  if (entries.length > LIMITS.files) fail(`the export has ${entries.length} files; a patch may have at most ${LIMITS.files}`);
  const files = {};
  const objects = new Map();
  let listing = '';
  let total = 0;
  for (const [relative, absolute] of entries) {
    if (!isSafePath(relative)) fail(`a file name the program refuses: ${relative}`);
    const bytes = readFileSync(absolute);
    if (bytes.length > LIMITS.fileSize) fail(`file too large for a patch (${bytes.length} bytes): ${relative}`);
    total += bytes.length;
    const digest = sha256(bytes);
    files[relative] = { sha256: digest, size: bytes.length };
    objects.set(digest, absolute);
    listing += `${digest}  ${relative}\n`;
  }
  if (total > LIMITS.totalSize) fail(`the export totals ${total} bytes; a patch may have at most ${LIMITS.totalSize}`);
  const manifest = {
    schema: 1,
    nativeVersion,
    frontendHash: sha256(Buffer.from(listing)),
    generatedAt,
    objectsBaseUrl,
    files,
  };
  return { manifest, objects, totalBytes: total };
}

function checkObjectsBaseUrl(url, vendorDomain) {
  const allowed = ['http://localhost:', 'http://127.0.0.1:'];
  if (vendorDomain) allowed.unshift(`https://${vendorDomain}/`);
  if (!allowed.some((prefix) => url.startsWith(prefix))) {
    fail(`--objects-base-url must start with ${allowed.join(' or ')} (the program refuses other origins): ${url}`);
  }
}

function publishUi(options, out, scratch, keys) {
  const exportDir = path.resolve(required(options, 'export'));
  const objectsBaseUrl = required(options, 'objects-base-url');
  checkObjectsBaseUrl(objectsBaseUrl, options['vendor-domain'] ?? buildSetting('QUELTO_VENDOR_DOMAIN'));
  const nativeVersion = semver(options['native-version'] ?? nativeVersionOfRepository(), '--native-version');
  const { manifest, objects, totalBytes } = buildManifest(exportDir, { objectsBaseUrl, nativeVersion });

  // Objects first, so the manifest never names an object that is not there yet. Objects of earlier releases
  // stay: installations that have them download only what changed.
  const objectsDir = path.join(out, 'objects');
  mkdirSync(objectsDir, { recursive: true });
  let written = 0;
  for (const [digest, source] of objects) {
    const target = path.join(objectsDir, digest);
    if (existsSync(target) && sha256(readFileSync(target)) === digest) continue;
    const temporary = `${target}.${process.pid}.tmp`;
    copyFileSync(source, temporary);
    renameSync(temporary, target);
    written += 1;
  }
  for (const digest of objects.keys()) {
    if (sha256(readFileSync(path.join(objectsDir, digest))) !== digest) fail(`object ${digest} does not match its name`);
  }
  const text = `${JSON.stringify(manifest, null, 2)}\n`;
  publishSigned(out, scratch, 'ui-manifest.json', text, keys);
  return [
    `UI patch ${manifest.frontendHash} for program ${nativeVersion}: ${Object.keys(manifest.files).length} files, ` +
      `${objects.size} objects (${written} new), ${totalBytes} bytes in all`,
  ];
}

function nativeVersionOfRepository() {
  const cmake = readFileSync(path.join(repoRoot, 'shell', 'CMakeLists.txt'), 'utf8');
  const version = /project\([^)]*VERSION\s+(\d+\.\d+\.\d+)/.exec(cmake)?.[1];
  if (!version) fail('--native-version is required (the program version could not be read from shell/CMakeLists.txt)');
  return version;
}

// ---------------------------------------------------------------------------------------------------------
// Release control

export function buildReleaseControl(options, generatedAt = new Date().toISOString()) {
  const control = { schema: 1, generatedAt };
  if (options['min-version'] !== undefined) control.minVersion = semver(options['min-version'], '--min-version');
  if (options['blocked-version'].length) {
    control.blockedVersions = options['blocked-version'].map((v) => semver(v, '--blocked-version'));
  }
  const rollout = options.rollout ?? '100';
  if (!/^\d{1,3}$/.test(rollout) || Number(rollout) > 255) fail(`--rollout must be a whole number 0 to 255 (above 100 acts as 100): ${rollout}`);
  control.rolloutPercent = Number(rollout);
  const uiPatch = options['ui-patch'] ?? 'on';
  if (uiPatch !== 'on' && uiPatch !== 'off') fail(`--ui-patch must be on or off: ${uiPatch}`);
  for (const hash of options['blocked-hash']) if (!/^[0-9a-f]{64}$/.test(hash)) fail(`--blocked-hash must be 64 lower-case hexadecimal digits: ${hash}`);
  control.uiPatch = { enabled: uiPatch === 'on', blockedHashes: options['blocked-hash'] };
  return control;
}

function publishControl(options, out, scratch, keys) {
  const control = buildReleaseControl(options);
  publishSigned(out, scratch, 'release-control.json', `${JSON.stringify(control, null, 2)}\n`, keys);
  return [
    `release control: roll-out ${control.rolloutPercent} %, UI patches ${control.uiPatch.enabled ? 'on' : 'off'}` +
      (control.minVersion ? `, minimum ${control.minVersion}` : '') +
      (control.blockedVersions ? `, blocked versions ${control.blockedVersions.join(' ')}` : '') +
      (control.uiPatch.blockedHashes.length ? `, ${control.uiPatch.blockedHashes.length} blocked patch(es)` : ''),
  ];
}

// ---------------------------------------------------------------------------------------------------------
// Application update

function publishApp(options, out, scratch, keys) {
  const binary = required(options, 'binary');
  const version = semver(required(options, 'version'), '--version');
  const base = required(options, 'artifact-base-url').replace(/\/+$/, '');
  if (!/^https:\/\//.test(base) && !/^http:\/\/(127\.0\.0\.1|localhost)[:/]/.test(base)) {
    fail(`--artifact-base-url must be https (or http on this machine's loopback for tests): ${base}`);
  }
  if (!existsSync(binary) || !lstatSync(binary).isFile()) fail(`program not found: ${binary}`);
  const bytes = readFileSync(binary);
  // The updater installs the file as the program's executable: only an ELF executable makes sense.
  if (bytes.length < 4 || bytes.subarray(0, 4).toString('latin1') !== '\x7fELF') fail(`${binary} is not an ELF executable`);

  const name = `quelto-voska-${version}`;
  const draft = path.join(scratch, name);
  copyFileSync(binary, draft);
  const signature = signFile(draft, keys.secret);
  verifySigned(bytes, signature, keys.public, name);
  const description = {
    version,
    ...(options.notes !== undefined ? { notes: options.notes } : {}),
    pub_date: new Date().toISOString().replace(/\.\d{3}Z$/, 'Z'),
    platforms: { [ARTIFACT_TARGET]: { url: `${base}/${name}`, signature } },
  };
  // The artifact before the description that points at it.
  const temporary = path.join(out, `${name}.${process.pid}.tmp`);
  copyFileSync(draft, temporary);
  renameSync(temporary, path.join(out, name));
  if (sha256(readFileSync(path.join(out, name))) !== sha256(bytes)) fail(`${name} was not written intact`);
  writeAtomic(path.join(out, 'latest.json'), `${JSON.stringify(description, null, 2)}\n`);
  return [`application ${version}: ${name} (${bytes.length} bytes) at ${base}/${name}`];
}

// ---------------------------------------------------------------------------------------------------------

const COMMANDS = { ui: publishUi, control: publishControl, app: publishApp };

export function run(argv) {
  if (argv.length === 0 || argv[0] === '--help' || argv[0] === '-h') return { help: USAGE };
  const { what, options } = parseArgs(argv);
  const command = COMMANDS[what];
  if (!command) fail(`unknown command: ${what} (expected ui, control or app)`);
  const out = path.resolve(required(options, 'out'));
  const secret = required(options, 'secret-key');
  if (!existsSync(secret)) fail(`secret key not found: ${secret}`);
  mkdirSync(out, { recursive: true });
  const scratch = mkdtempSync(path.join(tmpdir(), 'quelto-publish-'));
  try {
    const keys = { secret, public: publicKeyFile(options, scratch) };
    return { lines: command(options, out, scratch, keys) };
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    const result = run(process.argv.slice(2));
    if (result.help) console.log(result.help);
    else {
      for (const line of result.lines) console.log(line);
      console.log('published and verified');
    }
  } catch (error) {
    console.error(`publish: ${error instanceof PublishError ? error.message : error.stack ?? error}`);
    process.exit(1);
  }
}
