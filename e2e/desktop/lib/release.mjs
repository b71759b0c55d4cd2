// Releases for the self-update journeys: front-end exports derived from the built one, published with the
// vendor's publishing tool and the test key into the local marketplace's download folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { config } from './harness.mjs';
import { startPanelProgram } from './panel.mjs';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const builtExport = join(root, 'renderer', 'out');
const publishTool = join(root, 'tools', 'publish', 'publish.mjs');

export const APP_ID = 'com.quelto.desktop.voska';

/** The program's version, as the publishing tool reads it. */
export function programVersion() {
  const cmake = readFileSync(join(root, 'shell', 'CMakeLists.txt'), 'utf8');
  return /project\(\S+ VERSION (\d+\.\d+\.\d+)/.exec(cmake)[1];
}

/** The download folder as the program and the front end see it (the test build's updater endpoint is on this port). */
export const folderUrl = () => `http://127.0.0.1:${config.updaterPort}/downloads/voska/`;

/**
 * The program against a local marketplace that serves a fresh download folder on the test build's updater port.
 * `prepare(folder)` publishes what the first start finds; without it the folder describes just the current program
 * release (so the update check finds nothing newer). Adds `folder` and `store` to startPanelProgram's answer.
 */
export async function startReleaseProgram(prefix, prepare = publishCurrentRelease, { installed = false } = {}) {
  assert.ok(config.signingKey && config.publicKey && config.updaterPort, 'the layer script provides the test key and port');
  const folder = mkdtempSync(join(tmpdir(), 'quelto-downloads-'));
  const removeFolder = () => rmSync(folder, { recursive: true, force: true });
  try {
    await prepare(folder);
    const app = await startPanelProgram(prefix, {
      marketplace: { port: config.updaterPort, downloadsDir: folder },
      env: { NEXT_PUBLIC_DOWNLOADS_URL: folderUrl() },
      installed,
    });
    const stop = app.stop;
    return Object.assign(app, {
      folder,
      store: patchStore(app.home),
      stop: async () => {
        await stop();
        removeFolder();
      },
    });
  } catch (error) {
    removeFolder();
    throw error;
  }
}

/** The current program as the folder's application release: nothing newer is offered. */
export function publishCurrentRelease(out) {
  publishApp(out, config.binary, programVersion());
}

/** Runs the publishing tool; returns what it printed. Throws with its output when it fails. */
function publish(out, command, ...args) {
  try {
    return execFileSync(
      process.execPath,
      [publishTool, command, '--out', out, '--secret-key', config.signingKey, '--public-key', config.publicKey, ...args],
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }
    );
  } catch (error) {
    throw new Error(`publish ${command} failed: ${error.stdout}${error.stderr}`);
  }
}

/** Publishes a front-end export as the current UI patch; returns the manifest. */
export function publishPatch(out, exportDir) {
  publish(out, 'ui', '--export', exportDir, '--objects-base-url', `${folderUrl()}objects`);
  return JSON.parse(readFileSync(join(out, 'ui-manifest.json'), 'utf8'));
}

/** Publishes the release-control file with the tool's options (for example "--ui-patch", "off"). */
export function publishControl(out, ...options) {
  publish(out, 'control', ...options);
}

/** Publishes a program file as the application release `version` (its file served from `artifactBase`). */
export function publishApp(out, binary, version, artifactBase = folderUrl().slice(0, -1)) {
  publish(out, 'app', '--binary', binary, '--version', version, '--artifact-base-url', artifactBase);
}

/**
 * A copy of the built export whose landing page chunk also draws a visible marker with `text`: two such
 * exports differ in exactly one file, the index page's chunk. `touch`: more files (HTML) changed by a comment.
 */
export function markedExport(text, { touch = [] } = {}) {
  const dir = mkdtempSync(join(tmpdir(), 'quelto-export-'));
  cpSync(builtExport, dir, { recursive: true });
  rmSync(join(dir, 'env.js'), { force: true });
  const pages = join(dir, '_next', 'static', 'chunks', 'pages');
  const chunk = readdirSync(pages).find((name) => /^index-[0-9a-f]+\.js$/.test(name));
  if (!chunk) throw new Error(`no index page chunk in ${pages}`);
  appendFileSync(
    join(pages, chunk),
    `\n;(()=>{const m=document.createElement("div");m.id="ui-patch-marker";m.textContent=${JSON.stringify(text)};` +
      `Object.assign(m.style,{position:"fixed",left:"8px",bottom:"8px",zIndex:"99999",background:"#fde047",color:"#000",padding:"4px 8px"});` +
      `document.body.appendChild(m)})();\n`
  );
  for (const file of touch) appendFileSync(join(dir, file), `\n<!-- ${text} -->\n`);
  return { dir, chunk: `_next/static/chunks/pages/${chunk}`, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** A copy of the built export whose entry page loads no script at all: a front end that never confirms. */
export function brokenExport() {
  const dir = mkdtempSync(join(tmpdir(), 'quelto-export-'));
  cpSync(builtExport, dir, { recursive: true });
  rmSync(join(dir, 'env.js'), { force: true });
  writeFileSync(join(dir, 'index.html'), '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Quelto</title></head><body><p id="broken-patch">bozuk yama</p></body></html>');
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

/** The program's patch store inside a home folder. */
export function patchStore(home) {
  const rootDir = join(home.env.XDG_DATA_HOME, APP_ID, 'ui');
  const objects = () => {
    try {
      return readdirSync(join(rootDir, 'objects')).filter((name) => /^[0-9a-f]{64}$/.test(name));
    } catch {
      return [];
    }
  };
  return {
    root: rootDir,
    objects,
    bytes: (names) => names.reduce((sum, name) => sum + statSync(join(rootDir, 'objects', name)).size, 0),
    log: () => {
      try {
        return readFileSync(join(rootDir, 'last-error.log'), 'utf8');
      } catch {
        return '';
      }
    },
  };
}

/** Distinct objects and their bytes in a manifest. */
export function manifestObjects(manifest) {
  const sizes = new Map(Object.values(manifest.files).map((entry) => [entry.sha256, entry.size]));
  return { count: sizes.size, bytes: [...sizes.values()].reduce((a, b) => a + b, 0), digests: [...sizes.keys()] };
}
