import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { describe, expect, it } from 'vitest';

const root = join(__dirname, '..');

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.(ts|tsx)$/.test(name) && !/\.test\.(ts|tsx)$/.test(name) ? [path] : [];
  });
}

function importsOf(file: string): string[] {
  return [...readFileSync(file, 'utf8').matchAll(/(?:from\s+|import\(\s*)['"]([^'"]+)['"]/g)].map((m) => m[1]);
}

describe('layering', () => {
  // Pages are wired in by the registry alone; below it nothing may reach a page or the registry.
  it.each(['components', 'lib', 'store', 'i18n'])('%s/ imports no view and not the registry', (dir) => {
    const offending = sources(join(root, dir)).flatMap((file) =>
      importsOf(file)
        .filter((source) => /^@\/(views|registry)\//.test(source))
        .map((source) => `${relative(root, file)} -> ${source}`),
    );
    expect(offending).toEqual([]);
  });

  it('no page imports another page', () => {
    const offending = sources(join(root, 'views')).flatMap((file) => {
      const own = relative(join(root, 'views'), file).split('/')[0];
      return importsOf(file)
        .filter((source) => source.startsWith('@/views/') && source.split('/')[2] !== own)
        .map((source) => `${relative(root, file)} -> ${source}`);
    });
    expect(offending).toEqual([]);
  });
});
