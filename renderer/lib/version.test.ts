import { readFileSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { FRONTEND_VERSION } from './version';

describe('front-end version', () => {
  it('matches the package version', () => {
    const pkg = JSON.parse(readFileSync(path.resolve(__dirname, '..', 'package.json'), 'utf8'));
    expect(FRONTEND_VERSION).toBe(pkg.version);
  });
});
