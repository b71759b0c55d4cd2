// Writes public/env.js: the run-time settings a plain browser reads (the desktop program injects its own).
// Only NEXT_PUBLIC_* variables are copied; an empty value means unset and is left out.
// It also carries the public build settings of config/build.env (the vendor domain, the updater endpoint and
// every QUELTO_*_HOST) for a plain browser; the desktop program hands its pages its own values instead.
// Usage: node scripts/write-env.mjs [output file]   (default public/env.js)
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const target = process.argv[2] ? path.resolve(process.argv[2]) : path.resolve(here, '..', 'public', 'env.js');

const settings = {};
for (const [name, value] of Object.entries(process.env).sort(([a], [b]) => a.localeCompare(b))) {
  if (!name.startsWith('NEXT_PUBLIC_') || name === 'NEXT_PUBLIC_') continue;
  if (typeof value !== 'string' || value.trim() === '') continue;
  settings[name] = value;
}

const build = {};
try {
  const text = readFileSync(path.resolve(here, '..', '..', 'config', 'build.env'), 'utf8');
  for (const [, name, value] of text.matchAll(/^(QUELTO_[A-Z0-9_]+)=(.*)$/gm)) {
    if (name === 'QUELTO_VENDOR_DOMAIN' || name === 'QUELTO_UPDATER_ENDPOINT' || name.endsWith('_HOST')) build[name] = value.trim();
  }
} catch {
  // No settings file: a plain browser then has no build settings.
}

// JSON text is a valid script literal once "<" is escaped, so no value can close a tag or inject code.
const literal = (value) =>
  JSON.stringify(value).replace(/</g, '\\u003c').replace(/\u2028/g, '\\u2028').replace(/\u2029/g, '\\u2029');
mkdirSync(path.dirname(target), { recursive: true });
writeFileSync(
  target,
  `window.__QUELTO_ENV__ = Object.freeze(${literal(settings)});\nwindow.__QUELTO_BUILD__ = Object.freeze(${literal(build)});\n`
);
console.log(`env.js: ${Object.keys(settings).length} setting(s)${Object.keys(settings).length ? ': ' + Object.keys(settings).join(', ') : ''}`);
