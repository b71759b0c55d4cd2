import express, { Router, type Request, type Response } from 'express';
import type { AppContext } from '../../core/context.js';
import { clientAddress, endpoint, parseOr400, requireAuth, currentUser } from '../../core/http.js';
import { HttpError } from '../../core/errors.js';
import * as s from './schema.js';
import * as h from './handlers.js';
import { BRIDGE_PAGE_CSP, bridgeDonePage, bridgeErrorPage, bridgeFormPage } from './bridge-page.js';

const noStore = (res: Response) => res.set('Cache-Control', 'no-store');

const LOOPBACK_NAMES = new Set(['127.0.0.1', 'localhost', '[::1]']);

/**
 * Whether a form post comes from this server's own pages: no "Origin" (not a browser), or an "Origin" equal to
 * the loopback address the request was sent to (a rebound outside name is refused), or the public URL.
 */
function postedFromHere(req: Request, publicUrl: string): boolean {
  const origin = req.get('origin');
  if (origin === undefined) return true;
  if (publicUrl && origin === publicUrl) return true;
  const host = req.get('host') ?? '';
  let hostname: string;
  try {
    hostname = new URL(`http://${host}`).hostname;
  } catch {
    return false;
  }
  return LOOPBACK_NAMES.has(hostname) && origin === `http://${host}`;
}

export function authRoutes(ctx: AppContext): Router {
  const r = Router();

  r.post(
    '/api/auth/login',
    endpoint({ body: s.loginBody }, ({ body, req }) => h.login(ctx, body, clientAddress(req))),
  );
  r.post(
    '/api/auth/register',
    endpoint({ body: s.registerBody, status: 201 }, ({ body }) => h.register(ctx, body)),
  );
  r.post(
    '/api/auth/forgot-password',
    endpoint({ body: s.forgotPasswordBody }, ({ body, req }) => h.forgotPassword(ctx, body, clientAddress(req))),
  );
  r.post(
    '/api/auth/refresh',
    endpoint({ body: s.refreshBody }, ({ body }) => h.refresh(ctx, body)),
  );
  r.post(
    '/api/auth/logout',
    endpoint({ body: s.logoutBody }, ({ body }) => h.logout(ctx, body)),
  );
  r.get(
    '/api/auth/desktop-bridge/poll',
    endpoint({ query: s.bridgePollQuery }, ({ query, res }) => {
      noStore(res);
      return h.pollBridge(ctx, query.bridgeId);
    }),
  );

  r.get(
    '/api/socket-token',
    requireAuth(ctx),
    endpoint({}, ({ req }) => h.socketToken(ctx, currentUser(req), req.signInFamily ?? null)),
  );

  // The browser page of the sign-in bridge (HTML, not JSON).
  const html = (res: Response, status: number, body: string) =>
    res.status(status).set('Content-Security-Policy', BRIDGE_PAGE_CSP).set('Cache-Control', 'no-store').type('html').send(body);

  r.get('/auth/desktop-bridge', (req: Request, res: Response) => {
    const parsed = s.bridgePageQuery.safeParse(req.query);
    if (!parsed.success) return html(res, 400, bridgeErrorPage('Geçersiz giriş bağlantısı.'));
    html(res, 200, bridgeFormPage(parsed.data.bridgeId, { google: ctx.settings.seed }));
  });

  r.post(
    '/auth/desktop-bridge',
    (req: Request, res: Response, next) => {
      // Another web site's page may post this form too (a plain form post needs no permission): only the
      // sign-in page of this server may.
      if (!postedFromHere(req, ctx.settings.publicUrl))
        return html(res, 403, bridgeErrorPage('Bu form yalnızca giriş sayfasından gönderilebilir.'));
      next();
    },
    express.urlencoded({ extended: false, limit: '8kb', parameterLimit: 10 }),
    async (req: Request, res: Response) => {
      let form;
      try {
        form = parseOr400(s.bridgeFormBody, req.body);
      } catch {
        return html(res, 400, bridgeErrorPage('Geçersiz giriş isteği.'));
      }
      try {
        const user =
          form.provider === 'google'
            ? h.demoGoogleUser(ctx)
            : await h.checkCredentials(ctx, form.email ?? '', form.password ?? '', clientAddress(req));
        h.completeBridge(ctx, form.bridgeId, user);
        html(res, 200, bridgeDonePage(user.name));
      } catch (e) {
        if (!(e instanceof HttpError)) throw e;
        if (e.status === 401 || e.status === 429 || (e.status === 403 && form.provider === 'password')) {
          if (e.retryAfter !== undefined) res.set('Retry-After', String(e.retryAfter));
          return html(res, e.status, bridgeFormPage(form.bridgeId, { error: e.message, email: form.email, google: ctx.settings.seed }));
        }
        html(res, e.status, bridgeErrorPage(e.message));
      }
    },
  );

  return r;
}
