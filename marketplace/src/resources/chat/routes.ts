import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, parseOr400, requireAuth } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/**
 * Chat for both sides under /api/chat: the vendor's inbox names its business in the query and is checked like a
 * vendor route; every conversation call checks that the caller is its customer or its business's staff.
 */
export function chatRoutes(ctx: AppContext): Router {
  const r = Router();
  r.use('/api/chat', requireAuth(ctx));
  const idOf = (params: unknown) => parseOr400(s.conversationParam, params).id;
  r.get(
    '/api/chat/conversations',
    endpoint({ query: s.listQuery }, ({ req, query }) => h.list(ctx, currentUser(req), query)),
  );
  r.post(
    '/api/chat/conversations',
    endpoint({ body: s.startBody, status: 201 }, ({ req, body }) => h.start(ctx, currentUser(req), body)),
  );
  r.get(
    '/api/chat/conversations/:id/messages',
    endpoint({ query: s.messagesQuery }, ({ req, query }) => h.messages(ctx, currentUser(req), idOf(req.params), query.limit)),
  );
  r.post(
    '/api/chat/conversations/:id/messages',
    endpoint({ body: s.sendBody, status: 201 }, ({ req, body }) => h.send(ctx, currentUser(req), idOf(req.params), body)),
  );
  r.post(
    '/api/chat/conversations/:id/read',
    endpoint({}, ({ req }) => h.read(ctx, currentUser(req), idOf(req.params))),
  );
  return r;
}
