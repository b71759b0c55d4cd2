import fs from 'node:fs';
import express, { type RequestHandler } from 'express';

/**
 * The vendor's download folder, served as plain files from a directory that tests and the demo fill:
 * "release-control.json" and ".sig", "ui-manifest.json" and ".sig", patch objects (by digest),
 * the updater's "latest.json" and its artifacts. Nothing is cached: clients always fetch the current release.
 */
export function downloadFolder(dir: string): RequestHandler {
  fs.mkdirSync(dir, { recursive: true });
  return express.static(dir, {
    index: false,
    dotfiles: 'deny',
    redirect: false,
    cacheControl: false,
    setHeaders: (res, file) => {
      res.set('Cache-Control', 'no-store');
      res.set('X-Content-Type-Options', 'nosniff');
      if (file.endsWith('.sig')) res.type('text/plain; charset=utf-8');
    },
  });
}
