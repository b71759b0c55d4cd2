// Copies the map library's stylesheet and marker images to public/leaflet (the page links them at run time).
import { copyFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const dist = path.join(path.dirname(require.resolve('leaflet/package.json')), 'dist');
const target = path.resolve(here, '..', 'public', 'leaflet');
mkdirSync(path.join(target, 'images'), { recursive: true });
// The stylesheet names its images relative to itself ("images/…"), so the layout is kept.
for (const file of ['leaflet.css', 'images/marker-icon.png', 'images/marker-icon-2x.png', 'images/marker-shadow.png', 'images/layers.png', 'images/layers-2x.png']) {
  copyFileSync(path.join(dist, file), path.join(target, file));
}
