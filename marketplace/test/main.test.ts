import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { packageRoot } from '../src/core/settings.js';

const run = (env: Record<string, string>) =>
  spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: packageRoot,
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });

test('main refuses invalid settings with the list of problems', async () => {
  const child = run({ MARKETPLACE_PORT: 'x', MARKETPLACE_HOST: '0.0.0.0' });
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  const code = await new Promise((resolve) => child.on('exit', resolve));
  assert.equal(code, 2);
  assert.match(err, /MARKETPLACE_PORT/);
  assert.match(err, /MARKETPLACE_HOST/);
});

test('main migrates, seeds on request, listens on 127.0.0.1 and stops on SIGTERM', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'mp-main-'));
  const child = run({ MARKETPLACE_PORT: '0', MARKETPLACE_DATA_DIR: dir, MARKETPLACE_SEED: '1' });
  try {
    const base = await new Promise<string>((resolve, reject) => {
      let out = '';
      const t = setTimeout(() => reject(new Error(`no listening line: ${out}`)), 60_000);
      child.stdout.on('data', (d) => {
        out += d;
        const m = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
        if (m) {
          clearTimeout(t);
          resolve(m[1]);
        }
      });
    });
    const login = await fetch(`${base}/api/auth/login`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ email: 'vendor@demo.local', password: 'demo1234' }),
    });
    assert.equal(login.status, 200);
    assert.ok(fs.existsSync(path.join(dir, 'marketplace.db')));
    assert.ok(fs.existsSync(path.join(dir, 'downloads')));
    child.kill('SIGTERM');
    assert.equal(await new Promise((resolve) => child.on('exit', resolve)), 0);
  } finally {
    child.kill('SIGKILL');
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
