// @vitest-environment node
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import vm from 'node:vm';
import { describe, expect, it } from 'vitest';

describe('write-env', () => {
  it('writes only the set NEXT_PUBLIC_ settings, as a script no value can break out of', () => {
    const dir = mkdtempSync(path.join(tmpdir(), 'env-js-'));
    try {
      const out = path.join(dir, 'env.js');
      const hostile = '</script><script>alert(1)</script>\u2028"';
      execFileSync(process.execPath, [path.resolve(__dirname, 'write-env.mjs'), out], {
        env: {
          NODE_ENV: 'test',
          PATH: process.env.PATH,
          NEXT_PUBLIC_SOCKET_URL: hostile,
          NEXT_PUBLIC_API_BASE_URL: '',
          NEXT_PUBLIC_MODULE_RIDES: 'true',
          SECRET_TOKEN: 'never',
        },
      });
      const text = readFileSync(out, 'utf8');
      expect(text).not.toContain('</script>');
      expect(text).not.toContain('never');
      const window: Record<string, unknown> = {};
      vm.runInNewContext(text, { window });
      expect(window.__QUELTO_ENV__).toEqual({ NEXT_PUBLIC_MODULE_RIDES: 'true', NEXT_PUBLIC_SOCKET_URL: hostile });
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });
});
