import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, parseOr400 } from '../../core/http.js';
import { publicBase } from '../upload/handlers.js';
import { barcodeParams } from './schema.js';
import { lookUpBarcode } from './handlers.js';
import { PRODUCT_DB } from './product-db.js';
import { PICTURE, pictureSvg } from './pictures.js';

/**
 * Routes without sign-in: the marketplace's barcode look-up, the stand-in of the public product database
 * (same path and answer format as that service, so the panel's fallback runs without internet) and the
 * demo catalog's drawn pictures.
 */
export function catalogPublicRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/public/barcode/:code',
    endpoint({}, ({ req }) => lookUpBarcode(ctx, parseOr400(barcodeParams, req.params).code)),
  );
  r.get('/api/v0/product/:file', (req, res) => {
    // The real service answers any origin without credentials; so does the stand-in.
    res.set('Access-Control-Allow-Origin', '*');
    const m = /^([0-9A-Za-z-]{1,64})\.json$/.exec(req.params.file);
    if (!m) return void res.status(400).json({ status: 0, status_verbose: 'invalid code' });
    const entry = PRODUCT_DB[m[1]];
    if (!entry) return void res.json({ code: m[1], status: 0, status_verbose: 'product not found' });
    res.json({ code: m[1], status: 1, status_verbose: 'product found', product: entry(publicBase(ctx, req)) });
  });
  r.get('/uploads/demo/:file', (req, res, next) => {
    const m = PICTURE.exec(req.params.file);
    // Other demo pictures (the profiles' PNGs) have their own route.
    if (!m) return next();
    res.set('Content-Type', 'image/svg+xml');
    res.set('Content-Security-Policy', "default-src 'none'; style-src 'unsafe-inline'; sandbox");
    res.set('X-Content-Type-Options', 'nosniff');
    res.set('Cache-Control', 'public, max-age=86400');
    res.send(pictureSvg(m[1]));
  });
  return r;
}
