// Starts and stops what the desktop tests need: a virtual X server, a tray, WebKitWebDriver with the
// program, or the program alone. Every process gets its own process group and is stopped with it.
import { spawn, execFile } from 'node:child_process';
import { appendFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const config = {
  binary: process.env.QUELTO_DESKTOP_BIN,
  xclose: process.env.QUELTO_E2E_XCLOSE,
  clipread: process.env.QUELTO_E2E_CLIPREAD,
  // The stand-in of the desktop's notification service (tools/notifyd.c).
  notifyd: process.env.QUELTO_E2E_NOTIFYD,
  artifacts: process.env.QUELTO_E2E_ARTIFACTS ?? join(tmpdir(), 'quelto-desktop-artifacts'),
  updaterPort: Number(process.env.QUELTO_E2E_UPDATER_PORT ?? 0),
  signingKey: process.env.QUELTO_E2E_MINISIGN_KEY,
  publicKey: process.env.QUELTO_E2E_MINISIGN_PUB,
  // The same program linked under the next version number: the release an application update installs.
  nextBinary: process.env.QUELTO_DESKTOP_NEXT_BIN,
  nextVersion: process.env.QUELTO_E2E_NEXT_VERSION,
  pidFile: process.env.QUELTO_E2E_PIDFILE,
};

const started = new Set();

// A last resort when a test dies without its own clean-up.
process.on('exit', () => {
  for (const child of started) {
    try {
      process.kill(-child.pid, 'SIGKILL');
    } catch {}
  }
});

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function waitFor(what, probe, { timeout = 60000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${what}${last ? `: ${last.message}` : ''}`);
}

export async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// One started process: its output is kept, and stop() ends its whole process group. `stdin: 'pipe'` lets the
// test write to it (child.stdin).
export function start(command, args, options = {}) {
  const child = spawn(command, args, { ...options, detached: true, stdio: [options.stdin ?? 'ignore', 'pipe', 'pipe', ...(options.extraStdio ?? [])] });
  started.add(child);
  if (config.pidFile) appendFileSync(config.pidFile, `${child.pid}\n`);
  const proc = {
    child,
    output: '',
    exited: new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal }))),
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {}
        const done = await Promise.race([proc.exited, sleep(3000).then(() => null)]);
        if (!done) {
          try {
            process.kill(-child.pid, 'SIGKILL');
          } catch {}
          await proc.exited;
        }
      } else {
        // The leader is gone; its group may not be.
        try {
          process.kill(-child.pid, 'SIGKILL');
        } catch {}
      }
      started.delete(child);
      // The layer script's last-resort clean-up skips groups that are already stopped.
      if (config.pidFile) appendFileSync(config.pidFile, `stopped ${child.pid}\n`);
    },
  };
  child.stdout.on('data', (data) => (proc.output += data));
  child.stderr.on('data', (data) => (proc.output += data));
  return proc;
}

// A virtual X server on a free display number.
export async function startDisplay() {
  const proc = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    extraStdio: ['pipe'],
  });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    proc.child.stdio[3].on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    proc.child.on('exit', () => reject(new Error(`Xvfb ended: ${proc.output}`)));
  });
  return { display, proc, stop: () => proc.stop() };
}

export function startTrayer(display) {
  return start(
    'trayer',
    ['--edge', 'bottom', '--align', 'right', '--widthtype', 'request', '--height', '32', '--SetDockType', 'false', '--transparent', 'false'],
    { env: { ...process.env, DISPLAY: display } }
  );
}

export async function x(display, command, ...args) {
  const { stdout } = await run(command, args, { env: { ...process.env, DISPLAY: display } });
  return stdout.trim();
}

// A fresh folder per test run: application data, configuration, the desktop's handler list. The vendor's desktop
// keeps Turkish time, as the marketplace does, so the program's "today" is the business day on any machine.
export function tempHome(prefix) {
  const dir = mkdtempSync(join(tmpdir(), prefix));
  return {
    dir,
    env: { XDG_DATA_HOME: join(dir, 'data'), XDG_CONFIG_HOME: join(dir, 'config'), XDG_CACHE_HOME: join(dir, 'cache'), TZ: 'Europe/Istanbul' },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// A stand-in browser registered in `home` as the desktop's default for https and tel: (the telephone
// application, as far as the program can tell): it appends every URL it is given to a file, whose path is returned.
export function installFakeBrowser(home) {
  const { env } = home;
  const apps = join(env.XDG_DATA_HOME, 'applications');
  mkdirSync(apps, { recursive: true });
  mkdirSync(env.XDG_CONFIG_HOME, { recursive: true });
  const opened = join(home.dir, 'opened.txt');
  const recorder = join(home.dir, 'record-url');
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`, { mode: 0o755 });
  writeFileSync(
    join(apps, 'quelto-test-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${recorder} %u\nMimeType=x-scheme-handler/https;x-scheme-handler/tel;\n`
  );
  writeFileSync(join(env.XDG_CONFIG_HOME, 'mimeapps.list'), '[Default Applications]\nx-scheme-handler/https=quelto-test-browser.desktop\nx-scheme-handler/tel=quelto-test-browser.desktop\n');
  return opened;
}

export function saveArtifact(name, bytes) {
  mkdirSync(config.artifacts, { recursive: true });
  const path = join(config.artifacts, name);
  writeFileSync(path, bytes);
  return path;
}

// WebKitWebDriver, which starts the program for each session.
export async function startDriver(display, env) {
  const port = await freePort();
  const proc = start('WebKitWebDriver', [`--port=${port}`], {
    env: { ...process.env, DISPLAY: display, G_MESSAGES_DEBUG: 'quelto', ...env },
  });
  const base = `http://127.0.0.1:${port}`;
  await waitFor('WebKitWebDriver', async () => (await fetch(`${base}/status`)).ok);
  return { base, proc, stop: () => proc.stop() };
}

async function wd(base, method, path, body) {
  const response = await fetch(base + path, {
    method,
    headers: { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
  return json.value;
}

export class Session {
  static async create(driver, binary = config.binary, args = []) {
    const value = await wd(driver.base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
    });
    const session = new Session(driver.base, value.sessionId);
    // The program opens its own start page; wait until the bridge is there.
    await waitFor('the bridge', () => session.execute('return !!(window.__QUELTO__ && document.readyState === "complete")'));
    return session;
  }

  constructor(base, id) {
    this.base = base;
    this.id = id;
  }

  get(path) {
    return wd(this.base, 'GET', `/session/${this.id}${path}`);
  }

  post(path, body = {}) {
    return wd(this.base, 'POST', `/session/${this.id}${path}`, body);
  }

  execute(script, args = []) {
    return this.post('/execute/sync', { script, args });
  }

  executeAsync(script, args = []) {
    return this.post('/execute/async', { script, args });
  }

  // A command through the page's bridge: {ok: <parsed answer>} or {error: <message>}.
  async invoke(command, args = {}) {
    const answer = await this.executeAsync(
      `const done = arguments[arguments.length - 1];
       window.__QUELTO__.invoke(arguments[0], arguments[1]).then(
         (text) => done({ ok: text }),
         (error) => done({ error, type: typeof error }));`,
      [command, JSON.stringify(args)]
    );
    if ('ok' in answer) return { ok: JSON.parse(answer.ok) };
    return { error: answer.error, type: answer.type };
  }

  async reload() {
    await this.post('/refresh');
    await waitFor('the bridge after reload', () =>
      this.execute('return !!(window.__QUELTO__ && document.readyState === "complete")')
    );
  }

  async delete() {
    try {
      await wd(this.base, 'DELETE', `/session/${this.id}`);
    } catch {}
  }
}
