import type http from 'node:http';
import { Server, type Socket } from 'socket.io';
import type { AppContext, EventSink } from '../core/context.js';
import { digest } from '../core/ids.js';
import { findTokenSession, findUserById, type UserRow } from '../resources/auth/queries.js';
import { memberBusinessIds, reachesBranch, resolveAccess, type BusinessAccess } from '../resources/businesses/queries.js';
import { findConversation } from '../resources/chat/queries.js';

export const businessRoom = (id: string) => `business:${id}`;
/** A branch manager's room: they get the events of their branch's records only, as their REST reads do. */
export const branchRoom = (businessId: string, branchId: string) => `business:${businessId}:branch:${branchId}`;
/** The rooms an event about a record of that business and branch goes to (a record without a branch: full access only). */
export const businessRooms = (businessId: string, branchId: string | null | undefined) =>
  branchId ? [businessRoom(businessId), branchRoom(businessId, branchId)] : [businessRoom(businessId)];
/** The one room a connection with that access sits in for the business. */
const accessRoom = (a: BusinessAccess) => (a.branchId ? branchRoom(a.business.id, a.branchId) : businessRoom(a.business.id));
export const userRoom = (id: string) => `user:${id}`;
export const chatRoom = (id: string) => `chat:${id}`;

type Ack = ((answer: { ok: boolean; error?: string }) => void) | undefined;

const validId = (v: unknown): v is string => typeof v === 'string' && v.length > 0 && v.length <= 64;

interface SocketData {
  userId: string;
  familyId: string | null;
  tokenHash: string;
  expiresAt: string;
  expiry?: ReturnType<typeof setTimeout>;
}

/**
 * The realtime server. A connection authenticates with a token from GET /api/socket-token in `auth.token`,
 * sits in its account's room, starts in the rooms of the businesses it owns or works for (so a join sent
 * before the connection was up is not lost), and may join only rooms it is entitled to. A branch manager's
 * business room is their branch's room.
 *
 * Connections do not outlive their right to listen: one is closed when its token expires, when its sign-in
 * ends, and (checked every `socketRecheckMs`, or at once through `disconnectUser`) when its account is
 * deactivated or a room it sits in is no longer its. The panel then reconnects with a fresh token if it may.
 */
export function attachRealtime(server: http.Server, ctx: AppContext): { io: Server; sink: EventSink; recheck(): void; stop(): void } {
  const allowed = new Set(ctx.settings.allowedOrigins);
  const io = new Server(server, {
    serveClient: false,
    maxHttpBufferSize: 64 * 1024,
    cors: {
      origin: (origin, cb) => cb(null, origin === undefined || allowed.has(origin) ? (origin ?? false) : false),
      methods: ['GET', 'POST'],
    },
    allowRequest: (req, cb) => {
      const origin = req.headers.origin;
      cb(null, origin === undefined || allowed.has(origin));
    },
  });

  io.use((socket, next) => {
    const token = (socket.handshake.auth as { token?: unknown } | undefined)?.token;
    if (typeof token !== 'string' || token.length === 0 || token.length > 4096) return next(new Error('unauthorized'));
    const tokenHash = digest(token);
    const session = findTokenSession(ctx.db, tokenHash, 'socket', ctx.clock.now().toISOString());
    if (!session) return next(new Error('unauthorized'));
    const data: SocketData = { userId: session.user.id, familyId: session.familyId, tokenHash, expiresAt: session.expiresAt };
    socket.data = data;
    next();
  });

  const dataOf = (socket: Socket) => socket.data as SocketData;
  const userOf = (socket: Socket) => {
    const user = findUserById(ctx.db, dataOf(socket).userId);
    return user && user.is_active === 1 ? user : null;
  };

  /** The conversation's customer, or its business's staff as the REST side has it (a branch manager: their branch's). */
  const mayHearChat = (user: UserRow, conversationId: string) => {
    const conv = findConversation(ctx.db, conversationId);
    if (!conv) return false;
    if (conv.customer_user_id === user.id) return true;
    const access = resolveAccess(ctx.db, user, conv.business_id);
    return !!access && reachesBranch(access, conv.branch_id);
  };

  /** Whether the connection's token still holds and every room it sits in is still its own. */
  const stillEntitled = (socket: Socket) => {
    const data = dataOf(socket);
    const session = findTokenSession(ctx.db, data.tokenHash, 'socket', ctx.clock.now().toISOString());
    if (!session) return false;
    for (const room of socket.rooms) {
      if (room === socket.id || room === userRoom(data.userId)) continue;
      if (room.startsWith('chat:')) {
        if (!mayHearChat(session.user, room.slice('chat:'.length))) return false;
        continue;
      }
      const business = /^business:([^:]+)/.exec(room);
      const access = business ? resolveAccess(ctx.db, session.user, business[1]) : null;
      if (!access || accessRoom(access) !== room) return false;
    }
    return true;
  };

  const recheck = () => {
    for (const socket of io.of('/').sockets.values()) if (!stillEntitled(socket)) socket.disconnect(true);
  };
  const recheckTimer = setInterval(recheck, ctx.settings.socketRecheckMs);
  recheckTimer.unref();

  io.on('connection', (socket) => {
    const data = dataOf(socket);
    const userId = data.userId;
    data.expiry = setTimeout(() => socket.disconnect(true), Date.parse(data.expiresAt) - ctx.clock.now().getTime());
    data.expiry.unref();
    socket.on('disconnect', () => clearTimeout(data.expiry));
    void socket.join(userRoom(userId));
    const me = findUserById(ctx.db, userId);
    for (const id of me ? memberBusinessIds(ctx.db, userId) : []) {
      const access = resolveAccess(ctx.db, me!, id);
      if (access) void socket.join(accessRoom(access));
    }

    const answer = (ack: Ack, ok: boolean, error?: string) => {
      if (typeof ack === 'function') ack(ok ? { ok } : { ok, error });
      if (!ok) socket.emit('room-error', { error });
    };

    socket.on('business:join', (id: unknown, ack: Ack) => {
      const user = userOf(socket);
      const access = user && validId(id) ? resolveAccess(ctx.db, user, id) : null;
      if (!access) return answer(ack, false, 'Bu işletmenin odasına katılamazsınız');
      void socket.join(accessRoom(access));
      answer(ack, true);
    });
    socket.on('business:leave', (id: unknown, ack: Ack) => {
      if (validId(id)) {
        const branchPrefix = `${businessRoom(id)}:branch:`;
        for (const room of [...socket.rooms]) if (room === businessRoom(id) || room.startsWith(branchPrefix)) void socket.leave(room);
      }
      answer(ack, true);
    });
    socket.on('chat:join', (id: unknown, ack: Ack) => {
      const user = userOf(socket);
      if (!user || !validId(id) || !mayHearChat(user, id)) return answer(ack, false, 'Bu konuşmanın odasına katılamazsınız');
      void socket.join(chatRoom(id));
      answer(ack, true);
    });
    socket.on('chat:leave', (id: unknown, ack: Ack) => {
      if (validId(id)) void socket.leave(chatRoom(id));
      answer(ack, true);
    });
  });

  const sink: EventSink = {
    toBusiness: (id, branchId, event, payload) => void io.to(businessRooms(id, branchId)).emit(event, payload),
    toUser: (id, event, payload) => void io.to(userRoom(id)).emit(event, payload),
    toRooms: (rooms, event, payload) => void (rooms.length > 0 && io.to(rooms).emit(event, payload)),
    disconnectUser: (userId, familyId) => {
      for (const socket of io.of('/').sockets.values()) {
        const data = dataOf(socket);
        if (data.userId === userId && (familyId === undefined || data.familyId === familyId)) socket.disconnect(true);
      }
    },
  };
  return { io, sink, recheck, stop: () => clearInterval(recheckTimer) };
}
