import type { Request, RequestHandler, Response } from 'express';
import { z } from 'zod';
import { HttpError, forbidden, unauthorized, badRequest } from './errors.js';
import type { AppContext } from './context.js';
import type { UserRow } from '../resources/auth/queries.js';
import { findTokenSession } from '../resources/auth/queries.js';
import { digest } from './ids.js';
import { resolveAccess, type BusinessAccess } from '../resources/businesses/queries.js';

/**
 * Turns a schema problem into a message the panel can show: a schema's own clear text (a refinement with
 * `params: { clear: true }`) when there is one, else the first problem's field.
 */
export function parseOr400<S extends z.ZodTypeAny>(schema: S, value: unknown): z.infer<S> {
  const r = schema.safeParse(value ?? {});
  if (r.success) return r.data;
  const clear = r.error.issues.find((i) => i.code === 'custom' && (i.params as { clear?: boolean } | undefined)?.clear);
  if (clear) throw new HttpError(400, clear.message);
  const issue = r.error.issues[0];
  const field = issue?.path.join('.') || 'gövde';
  throw new HttpError(400, `Eksik veya geçersiz alan: ${field}`);
}

type Handler<Q, B> = (input: { query: Q; body: B; req: Request; res: Response }) => unknown | Promise<unknown>;

/**
 * One route's glue: validate query and body with their schemas, run the handler, send its answer as JSON.
 * A handler that already answered (files, HTML) returns undefined.
 */
export function endpoint<QS extends z.ZodTypeAny, BS extends z.ZodTypeAny>(
  schemas: { query?: QS; body?: BS; status?: number },
  handler: Handler<z.infer<QS>, z.infer<BS>>,
): RequestHandler {
  return async (req, res) => {
    const query = schemas.query ? parseOr400(schemas.query, req.query) : undefined;
    const body = schemas.body ? parseOr400(schemas.body, req.body) : undefined;
    const out = await handler({ query, body, req, res });
    if (out !== undefined && !res.headersSent) res.status(schemas.status ?? 200).json(out);
  };
}

export function bearerOf(req: Request): string | null {
  const h = req.get('authorization');
  if (!h) return null;
  const m = /^Bearer\s+(\S+)$/i.exec(h.trim());
  return m ? m[1] : null;
}

/** The client's address, as the socket has it (the server listens on loopback only; no proxy headers are trusted). */
export const clientAddress = (req: Request) => req.socket.remoteAddress ?? 'unknown';

/** Requires a valid, unexpired access token; 401 otherwise (which makes the panel renew). */
export function requireAuth(ctx: AppContext): RequestHandler {
  return (req, _res, next) => {
    const token = bearerOf(req);
    if (!token) return next(unauthorized());
    const session = findTokenSession(ctx.db, digest(token), 'access', ctx.clock.now().toISOString());
    if (!session) return next(unauthorized('Oturum süresi doldu veya geçersiz'));
    req.user = session.user;
    req.signInFamily = session.familyId;
    next();
  };
}

export const currentUser = (req: Request): UserRow => {
  if (!req.user) throw unauthorized();
  return req.user;
};

/**
 * Guards every vendor route: a `businessId` in the query or the JSON body must name a business the
 * signed-in account may manage. Unknown and foreign businesses get the same 403, so ids cannot be probed.
 */
export function businessGuard(ctx: AppContext): RequestHandler {
  return (req, _res, next) => {
    const user = currentUser(req);
    const fromQuery = (req.query as Record<string, unknown>).businessId;
    const body = req.body as unknown;
    const fromBody = body && typeof body === 'object' && !Array.isArray(body) ? (body as Record<string, unknown>).businessId : undefined;
    const ids: string[] = [];
    for (const v of [fromQuery, fromBody]) {
      if (v === undefined || v === null) continue;
      if (typeof v !== 'string' || v.trim() === '' || v.length > 64) return next(badRequest('Eksik veya geçersiz alan: businessId'));
      ids.push(v.trim());
    }
    if (ids.length === 2 && ids[0] !== ids[1]) return next(badRequest('businessId sorgu ve gövdede farklı'));
    if (ids.length === 0) return next();
    const access = resolveAccess(ctx.db, user, ids[0]);
    if (!access) return next(forbidden());
    req.access = access;
    next();
  };
}

/** The business this request works on, after the guard; 400 when the route needs one and none was named. */
export const requireBusiness = (req: Request): BusinessAccess => {
  if (!req.access) throw badRequest('Eksik veya geçersiz alan: businessId');
  return req.access;
};
