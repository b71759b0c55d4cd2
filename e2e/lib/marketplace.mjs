// Starts the real local marketplace as its own process, on a free port and a fresh data folder with the demo
// data, and stops it again. Journeys talk to it over HTTP exactly as the panel does.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const marketplaceDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'marketplace');

export const DEMO_PASSWORD = 'demo1234';
export const DEMO = {
  vendor: 'vendor@demo.local',
  vendor2: 'vendor2@demo.local',
  admin: 'admin@demo.local',
  branch: 'branch@demo.local',
  customer: 'customer@demo.local',
};

/**
 * Resolves with { url, dataDir, output(), stop(), restart() } once the server prints its address.
 * `origins`: extra CORS origins (the static server's); `accessTtl` / `socketTtl`: access- and realtime-token
 * lifetimes in seconds; `port`: a fixed port (default: a free one); `downloadsDir`: the folder served at
 * /downloads/voska/. `restart()` stops the process and starts it again on the same port and data folder.
 */
export async function startMarketplace({ origins = [], accessTtl, socketTtl, dataDir, port = 0, downloadsDir } = {}) {
  const dir = dataDir ?? mkdtempSync(path.join(os.tmpdir(), 'quelto-e2e-market-'));
  const env = {
    ...process.env,
    MARKETPLACE_DATA_DIR: dir,
    MARKETPLACE_SEED: '1',
    MARKETPLACE_EXTRA_ORIGINS: origins.join(','),
  };
  if (accessTtl !== undefined) env.MARKETPLACE_ACCESS_TTL = String(accessTtl);
  if (socketTtl !== undefined) env.MARKETPLACE_SOCKET_TTL = String(socketTtl);
  if (downloadsDir !== undefined) env.MARKETPLACE_DOWNLOADS_DIR = downloadsDir;

  let child;
  let output = '';
  const launch = async (onPort) => {
    output = '';
    child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
      cwd: marketplaceDir,
      env: { ...env, MARKETPLACE_PORT: String(onPort) },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const url = await new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`marketplace did not start in time:\n${output}`)), 60_000);
      const onData = (chunk) => {
        output += chunk.toString();
        const m = output.match(/listening on (http:\/\/127\.0\.0\.1:\d+)/);
        if (m) {
          clearTimeout(timer);
          resolve(m[1]);
        }
      };
      child.stdout.on('data', onData);
      child.stderr.on('data', onData);
      child.on('exit', (code) => {
        clearTimeout(timer);
        reject(new Error(`marketplace exited with ${code}:\n${output}`));
      });
    });
    child.removeAllListeners('exit');
    return url;
  };
  const halt = async () => {
    if (child.exitCode !== null) return;
    const exited = new Promise((resolve) => child.once('exit', resolve));
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(timer);
  };

  const url = await launch(port);
  return {
    url,
    dataDir: dir,
    output: () => output,
    async restart() {
      await halt();
      await launch(new URL(url).port);
    },
    async stop({ keepData = false } = {}) {
      await halt();
      if (!keepData && !dataDir) rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** A JSON call to the marketplace from the test itself (no browser). */
export async function callApi(base, method, pathName, { token, body } = {}) {
  const headers = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  const response = await fetch(`${base}${pathName}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  const text = await response.text();
  let data = null;
  try {
    data = text ? JSON.parse(text) : null;
  } catch {
    data = text;
  }
  return { status: response.status, data };
}
