import { createHash } from 'node:crypto';
import { Router } from 'express';
import { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { endpoint } from '../../core/http.js';
import { encodePng } from '../../core/png.js';

/** The map-tile path the panel's tile setting points at when it runs against this server. */
export const TILE_PATH = '/tiles/:z/:x/:y.png';
/** Demo pictures (gallery, covers, logos) named by the demo data; generated, never stored. */
export const DEMO_PICTURE_PATH = '/uploads/demo/:name.png';

const tileParams = z
  .object({ z: z.coerce.number().int().min(0).max(19), x: z.coerce.number().int().min(0), y: z.coerce.number().int().min(0) })
  .refine((p) => p.x < 2 ** p.z && p.y < 2 ** p.z);
const pictureParams = z.object({ name: z.string().regex(/^[a-z0-9-]{1,40}$/) });

// A map view asks for dozens of tiles at once: each picture is drawn once and kept (24 tints, bounded names).
const tiles = new Map<number, Buffer>();
const pictures = new Map<string, Buffer>();
const MAX_PICTURES = 500;

/** A light map-like tile: a pale ground tinted by the coordinates, a grid and a white "road" through it. */
export function tilePng(z: number, x: number, y: number): Buffer {
  const tint = (x * 37 + y * 17 + z * 11) % 24;
  let png = tiles.get(tint);
  if (!png) tiles.set(tint, (png = drawTile(tint)));
  return png;
}

function drawTile(tint: number): Buffer {
  return encodePng(256, 256, (px, py) => {
    if (px === 0 || py === 0) return [200, 196, 186];
    if (Math.abs(px - py) < 3 || Math.abs(px - 128) < 2) return [255, 255, 255];
    return [236 - tint, 232 - (tint >> 1), 220];
  });
}

/** A 480×240 diagonal gradient whose colours come from the name. */
export function demoPicturePng(name: string): Buffer {
  let png = pictures.get(name);
  if (!png) {
    if (pictures.size >= MAX_PICTURES) pictures.clear();
    pictures.set(name, (png = drawPicture(name)));
  }
  return png;
}

function drawPicture(name: string): Buffer {
  const h = createHash('sha256').update(name).digest();
  const a = [h[0], h[1], h[2]];
  const b = [h[3], h[4], h[5]];
  return encodePng(480, 240, (x, y) => {
    const t = (x + y) / (480 + 240);
    return [0, 1, 2].map((i) => Math.round(a[i] * (1 - t) + b[i] * t)) as [number, number, number];
  });
}

function sendPng(res: import('express').Response, png: Buffer) {
  res.set('Content-Type', 'image/png');
  res.set('Cache-Control', 'public, max-age=86400');
  res.set('X-Content-Type-Options', 'nosniff');
  res.end(png);
}

/** Stand-ins for outside services, so the panel works without internet: map tiles and demo pictures. */
export function standInRoutes(_ctx: AppContext): Router {
  const r = Router();
  r.get(
    TILE_PATH,
    endpoint({}, ({ req, res }) => {
      const p = tileParams.safeParse(req.params);
      if (!p.success) return void res.status(404).json({ error: 'Bulunamadı' });
      sendPng(res, tilePng(p.data.z, p.data.x, p.data.y));
    }),
  );
  r.get(
    DEMO_PICTURE_PATH,
    endpoint({}, ({ req, res }) => {
      const p = pictureParams.safeParse(req.params);
      if (!p.success) return void res.status(404).json({ error: 'Bulunamadı' });
      sendPng(res, demoPicturePng(p.data.name));
    }),
  );
  return r;
}
