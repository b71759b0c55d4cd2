import type { RequestHandler } from 'express';
import { localise } from './messages.js';

/** Answers CORS for the listed origins only, echoing the origin (never "*"). */
export function cors(origins: readonly string[]): RequestHandler {
  const allowed = new Set(origins);
  return (req, res, next) => {
    res.vary('Origin');
    const origin = req.get('origin');
    const preflight = req.method === 'OPTIONS' && req.get('access-control-request-method') !== undefined;
    if (origin && allowed.has(origin)) {
      res.set('Access-Control-Allow-Origin', origin);
      // The panel revalidates the answers it keeps: it reads their ETag and sends it back.
      res.set('Access-Control-Expose-Headers', 'ETag');
      if (preflight) {
        res.set('Access-Control-Allow-Methods', 'GET, POST, PUT, PATCH, DELETE, OPTIONS');
        res.set('Access-Control-Allow-Headers', 'Authorization, Content-Type, Accept-Language, If-None-Match');
        res.set('Access-Control-Max-Age', '600');
        return void res.status(204).end();
      }
    } else if (preflight) {
      return void res.status(403).json({ error: localise('Bu kaynağa erişim izni yok', req.get('accept-language')) });
    }
    next();
  };
}
