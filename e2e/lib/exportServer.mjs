// Serves the static export the way the desktop program's scheme does: every file with "Cache-Control:
// no-store", HTML with the content policy whose script-src lists 'self', the SHA-256 of every script file
// and of the page's own inline scripts (computed from the built files, since they change with every build).
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const MIME = {
  html: 'text/html; charset=utf-8',
  js: 'text/javascript; charset=utf-8',
  mjs: 'text/javascript; charset=utf-8',
  css: 'text/css; charset=utf-8',
  json: 'application/json; charset=utf-8',
  map: 'application/json; charset=utf-8',
  svg: 'image/svg+xml',
  png: 'image/png',
  jpg: 'image/jpeg',
  jpeg: 'image/jpeg',
  gif: 'image/gif',
  webp: 'image/webp',
  ico: 'image/x-icon',
  woff: 'font/woff',
  woff2: 'font/woff2',
  ttf: 'font/ttf',
  txt: 'text/plain; charset=utf-8',
};

const sha256Source = (bytes) => `'sha256-${createHash('sha256').update(bytes).digest('base64')}'`;

/** The text of every <script> element without a src attribute, exactly as written between the tags. */
export function inlineScripts(html) {
  const out = [];
  const re = /<script\b([^>]*)>([\s\S]*?)<\/script>/gi;
  for (let m; (m = re.exec(html)); ) {
    if (!/\bsrc\s*=/.test(m[1])) out.push(m[2]);
  }
  return out;
}

function walk(dir, base = dir, out = []) {
  for (const name of readdirSync(dir)) {
    const full = path.join(dir, name);
    if (statSync(full).isDirectory()) walk(full, base, out);
    else out.push('/' + path.relative(base, full).split(path.sep).join('/'));
  }
  return out;
}

export function contentPolicy(scriptSources, vendorDomain = 'quelto.example') {
  const v = vendorDomain;
  return [
    'default-src \'self\'',
    ['script-src', "'self'", ...scriptSources].join(' '),
    "style-src 'self' 'unsafe-inline'",
    "style-src-elem 'self' 'unsafe-inline'",
    `img-src 'self' asset: http://asset.localhost data: http://localhost:* http://127.0.0.1:* https://${v} https://*.${v}`,
    `connect-src 'self' http://localhost:* http://127.0.0.1:* ws://localhost:* ws://127.0.0.1:* https://${v} https://*.${v} wss://${v} wss://*.${v}`,
    "font-src 'self' data:",
    "frame-src 'none'",
    "object-src 'none'",
    "base-uri 'self'",
    "form-action 'self'",
  ].join('; ');
}

/**
 * Starts the server on 127.0.0.1 with a port of its own; resolves with { url, close, setEnv }.
 * `setEnv(settings)` replaces the export's /env.js with these run-time settings (for example the API origin
 * of a marketplace started after this server, since the marketplace needs this server's origin first).
 */
export async function serveExport(outDir) {
  let envOverride = null;
  const files = new Map();
  for (const rel of walk(outDir)) files.set(rel, readFileSync(path.join(outDir, ...rel.split('/').filter(Boolean))));
  const everyPage = [...files.keys()].filter((p) => p.endsWith('.js')).sort().map((p) => sha256Source(files.get(p)));

  const server = http.createServer((req, res) => {
    let pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (pathname === '/') pathname = '/index.html';
    const body = pathname === '/env.js' && envOverride !== null ? envOverride : files.get(pathname);
    if (!body) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' });
      res.end('Not found');
      return;
    }
    const dot = pathname.lastIndexOf('.');
    const ext = dot >= 0 ? pathname.slice(dot + 1).toLowerCase() : '';
    const type = MIME[ext] ?? 'application/octet-stream';
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-store' };
    if (type.startsWith('text/html')) {
      const own = inlineScripts(body.toString('utf8')).map((text) => sha256Source(Buffer.from(text, 'utf8')));
      headers['Content-Security-Policy'] = contentPolicy([...everyPage, ...own]);
    }
    res.writeHead(200, headers);
    res.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}`,
    setEnv(settings) {
      const literal = JSON.stringify(settings).replace(/</g, '\\u003c');
      envOverride = Buffer.from(`window.__QUELTO_ENV__ = Object.freeze(${literal});\n`);
    },
    close: () =>
      new Promise((resolve) => {
        server.closeAllConnections?.();
        server.close(() => resolve());
      }),
  };
}
