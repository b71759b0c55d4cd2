import type { ErrorRequestHandler, RequestHandler } from 'express';
import { localise } from './messages.js';

/** The one error type of the server; becomes `{ "error": message }` with `status` (and "Retry-After" when given, in seconds). */
export class HttpError extends Error {
  constructor(
    readonly status: number,
    message: string,
    readonly retryAfter?: number,
  ) {
    super(message);
    this.name = 'HttpError';
  }
}

export const badRequest = (m: string) => new HttpError(400, m);
export const unauthorized = (m = 'Oturum açmanız gerekiyor') => new HttpError(401, m);
export const forbidden = (m = 'Bu işletmeye erişim yetkiniz yok') => new HttpError(403, m);
export const notFound = (m = 'Kayıt bulunamadı') => new HttpError(404, m);
export const conflict = (m: string) => new HttpError(409, m);
export const gone = (m: string) => new HttpError(410, m);
export const tooManyRequests = (m: string, retryAfter: number) => new HttpError(429, m, retryAfter);

export const notFoundHandler: RequestHandler = (_req, _res, next) => {
  next(new HttpError(404, 'Bulunamadı'));
};

/** Maps everything thrown in a route to the error envelope; never leaks internals. */
export const errorHandler: ErrorRequestHandler = (err, req, res, _next) => {
  let status = 500;
  let message = 'Sunucu hatası';
  if (err instanceof HttpError) {
    status = err.status;
    message = err.message;
    if (err.retryAfter !== undefined && !res.headersSent) res.set('Retry-After', String(err.retryAfter));
  } else if (err && typeof err === 'object' && typeof (err as { status?: unknown }).status === 'number') {
    // Errors raised by the body parsers and multer carry a status or a code.
    const e = err as { status: number; type?: string };
    status = e.status >= 400 && e.status < 600 ? e.status : 400;
    if (e.type === 'entity.too.large') message = 'İstek gövdesi çok büyük';
    else if (e.type === 'entity.parse.failed') message = 'Geçersiz JSON gövdesi';
    else if (status < 500) message = 'Geçersiz istek';
  } else if (err && typeof err === 'object' && (err as { name?: string }).name === 'MulterError') {
    const code = (err as { code?: string }).code;
    status = code === 'LIMIT_FILE_SIZE' ? 413 : 400;
    message = code === 'LIMIT_FILE_SIZE' ? 'Dosya çok büyük' : 'Geçersiz dosya yükleme isteği';
  }
  if (status >= 500) console.error('[marketplace]', err);
  if (res.headersSent) return;
  res.status(status).json({ error: localise(message, req.get('accept-language')) });
};
