import express, { Router } from 'express';
import multer from 'multer';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireAuth } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

export function uploadRoutes(ctx: AppContext): Router {
  const r = Router();
  const parts = multer({
    storage: multer.memoryStorage(),
    limits: { fileSize: ctx.settings.uploadMaxBytes, files: 1, fields: 4, fieldSize: 1024, parts: 6 },
  });
  r.post(
    '/api/upload',
    requireAuth(ctx),
    parts.single('file'),
    endpoint({ body: s.uploadFields, status: 201 }, ({ req, body }) => h.store(ctx, req, currentUser(req), body.folder, req.file)),
  );
  // Stored files, served back at the URL the upload answered with.
  r.use(
    '/uploads',
    express.static(ctx.settings.uploadsDir, {
      index: false,
      dotfiles: 'deny',
      fallthrough: true,
      setHeaders: (res) => {
        res.set('X-Content-Type-Options', 'nosniff');
        res.set('Cache-Control', 'public, max-age=3600');
      },
    }),
  );
  return r;
}
