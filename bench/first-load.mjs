#!/usr/bin/env node
// The entry page's first-load JavaScript: every script file the export's index page loads before anything is
// opened, gzip-compressed at level 9 one by one, without the legacy polyfills (nomodule) and /env.js (settings).
// Prints each file and the total in KB (1,000 bytes); pages opened later load their own chunks and are not counted.
// Needs renderer/out (npm run build in renderer).
//
//   node bench/first-load.mjs [export folder, default renderer/out] [entry document, default index.html]
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const out = path.resolve(process.argv[2] ?? path.join(root, 'renderer/out'));
const entry = process.argv[3] ?? 'index.html';
const html = readFileSync(path.join(out, entry), 'utf8');

const files = [...html.matchAll(/<script\b([^>]*)>/g)]
  .map(([, attrs]) => ({ attrs, src: /\bsrc="([^"]+)"/.exec(attrs)?.[1] }))
  .filter(({ attrs, src }) => src && src.startsWith('/_next/') && !/\bnomodule\b/i.test(attrs))
  .map(({ src }) => {
    const body = readFileSync(path.join(out, src));
    return { src, raw: body.length, gzip: gzipSync(body, { level: 9 }).length };
  });

const kb = (n) => `${(n / 1000).toFixed(1)} KB`;
for (const f of files) console.log(`${kb(f.gzip).padStart(9)}  ${f.src}`);
const total = files.reduce((sum, f) => sum + f.gzip, 0);
const framework = files.filter((f) => /\/(framework|main|webpack)-/.test(f.src)).reduce((sum, f) => sum + f.gzip, 0);
console.log(`first-load JavaScript of ${entry}: ${kb(total)} gzip (${files.length} files; framework and runtime ${kb(framework)})`);
