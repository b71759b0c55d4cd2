import { allowedFamilies, refusalText } from '../../core/permissions.js';
import fs from 'node:fs';
import path from 'node:path';
import type { Request } from 'express';
import type { AppContext } from '../../core/context.js';
import { HttpError, badRequest, forbidden } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, findBusinessBySlug, resolveAccess } from '../businesses/queries.js';
import { FILE_KINDS } from './schema.js';
import { insertUpload } from './queries.js';

/** The business a folder belongs to: its first segment is "biz_" + the business id, the business id, or its slug. */
function folderBusiness(ctx: AppContext, user: UserRow, folder: string) {
  const first = folder.split('/')[0];
  const id = first.startsWith('biz_') ? first.slice(4) : (findBusiness(ctx.db, first)?.id ?? findBusinessBySlug(ctx.db, first)?.id);
  const access = id ? resolveAccess(ctx.db, user, id) : null;
  if (!access) throw forbidden('Klasör size ait bir işletmeyle başlamalı');
  // Pictures only serve writes; a role that writes nothing has nothing to upload.
  if (allowedFamilies(access).length === 0) throw forbidden(refusalText(access, 'daily'));
  return access.business;
}

/** Public origin of returned URLs: the setting, else the loopback address the client used. */
export function publicBase(ctx: AppContext, req: Request): string {
  if (ctx.settings.publicUrl) return ctx.settings.publicUrl;
  const host = req.get('host') ?? '';
  if (/^(127\.0\.0\.1|localhost)(:\d{1,5})?$/.test(host)) return `http://${host}`;
  return `http://127.0.0.1:${ctx.settings.port}`;
}

export function store(ctx: AppContext, req: Request, user: UserRow, folder: string, file: Express.Multer.File | undefined) {
  if (!file) throw badRequest('Eksik veya geçersiz alan: file');
  const business = folderBusiness(ctx, user, folder);
  const kind = FILE_KINDS.find((k) => k.test(file.buffer));
  if (!kind) throw new HttpError(415, 'Desteklenmeyen dosya türü (JPEG, PNG, GIF, WebP veya PDF)');
  const name = `${newId()}.${kind.ext}`;
  const rel = `${folder}/${name}`;
  const abs = path.resolve(ctx.settings.uploadsDir, rel);
  // The folder pattern already forbids climbing out; this keeps the promise even if the pattern changes.
  if (!abs.startsWith(path.resolve(ctx.settings.uploadsDir) + path.sep)) throw badRequest('Geçersiz klasör');
  fs.mkdirSync(path.dirname(abs), { recursive: true });
  fs.writeFileSync(abs, file.buffer, { flag: 'wx' });
  try {
    insertUpload(ctx.db, {
      id: newId(),
      businessId: business.id,
      userId: user.id,
      path: rel,
      mimeType: kind.mime,
      size: file.size,
      createdAt: ctx.clock.now().toISOString(),
    });
  } catch (e) {
    fs.rmSync(abs, { force: true });
    throw e;
  }
  return { url: `${publicBase(ctx, req)}/uploads/${rel}`, path: rel, size: file.size, mimeType: kind.mime };
}
