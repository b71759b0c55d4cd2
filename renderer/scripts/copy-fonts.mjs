// Copies the two Inter subsets the front end ships (latin, latin-ext) to public/fonts.
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const files = path.join(path.dirname(require.resolve('@fontsource-variable/inter/package.json')), 'files');
const target = path.resolve(here, '..', 'public', 'fonts');
mkdirSync(target, { recursive: true });
for (const subset of ['latin', 'latin-ext']) {
  copyFileSync(path.join(files, `inter-${subset}-wght-normal.woff2`), path.join(target, `inter-${subset}.woff2`));
}
