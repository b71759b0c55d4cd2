import { CHAT_LIMITED, spend } from '../../core/limits.js';
import { requireCan } from '../../core/permissions.js';
import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { badRequest, forbidden, notFound } from '../../core/errors.js';
import { newId } from '../../core/ids.js';
import type { UserRow } from '../auth/queries.js';
import { findBusiness, listBranches, reachesBranch, resolveAccess, type BusinessAccess } from '../businesses/queries.js';
import { businessRooms, chatRoom, userRoom } from '../../realtime/index.js';
import * as q from './queries.js';
import type { listQuery, sendBody, startBody } from './schema.js';

type Side = 'business' | 'customer';

/**
 * Which side of a conversation the caller is on: the business's staff (a branch manager only for their branch's
 * conversations) or its customer. Anyone else gets the same 404 as for an unknown id.
 */
function sideOf(ctx: AppContext, user: UserRow, conversationId: string): { conv: q.ConversationRow; side: Side; access?: BusinessAccess } {
  const conv = q.findConversation(ctx.db, conversationId);
  if (conv) {
    const access = resolveAccess(ctx.db, user, conv.business_id);
    if (access && reachesBranch(access, conv.branch_id)) return { conv, side: 'business', access };
    if (conv.customer_user_id === user.id) return { conv, side: 'customer' };
  }
  throw notFound('Konuşma bulunamadı');
}

export function list(ctx: AppContext, user: UserRow, query: z.infer<typeof listQuery>) {
  if (query.inbox !== 'business' && !query.businessId) return { conversations: q.listCustomerInbox(ctx.db, user.id) };
  if (!query.businessId) throw badRequest('Eksik veya geçersiz alan: businessId');
  const access = resolveAccess(ctx.db, user, query.businessId);
  if (!access) throw forbidden();
  if (access.branchId && query.branchId && query.branchId !== access.branchId) throw forbidden();
  return { conversations: q.listBusinessInbox(ctx.db, access.business.id, access.branchId ?? query.branchId ?? null) };
}

export function messages(ctx: AppContext, user: UserRow, id: string, limit: number) {
  const { conv } = sideOf(ctx, user, id);
  return { messages: q.listMessages(ctx.db, conv.id, limit) };
}

const previewOf = (text: string) => {
  const line = text.replace(/\s+/g, ' ').trim();
  return line.length > 120 ? `${line.slice(0, 119)}…` : line;
};

function post(ctx: AppContext, user: UserRow, conv: q.ConversationRow, side: Side, raw: string) {
  const text = raw.trim();
  if (!text) throw badRequest('Mesaj boş olamaz');
  const createdAt = ctx.clock.now().toISOString();
  const preview = previewOf(text);
  const message = q.insertMessage(ctx.db, {
    id: newId(),
    conversationId: conv.id,
    senderId: user.id,
    fromBusiness: side === 'business',
    text,
    createdAt,
    preview,
  });
  // The open conversation's room, the business's inbox (every staff window that may see the conversation) and the
  // customer's own connections.
  const rooms = [chatRoom(conv.id), ...businessRooms(conv.business_id, conv.branch_id), userRoom(conv.customer_user_id)];
  ctx.events.toRooms(rooms, 'chat-message', {
    conversationId: conv.id,
    businessId: conv.business_id,
    message,
    preview,
    lastMessageAt: createdAt,
  });
  return message;
}

export function send(ctx: AppContext, user: UserRow, id: string, body: z.infer<typeof sendBody>) {
  const { conv, side, access } = sideOf(ctx, user, id);
  // Answering customers is daily work; a view-only manager reads (and marks read) but does not write.
  if (access) requireCan(access, 'daily');
  if (side === 'customer') spend(ctx.limits.chatByAccount, user.id, CHAT_LIMITED);
  return { message: post(ctx, user, conv, side, body.text) };
}

export function read(ctx: AppContext, user: UserRow, id: string) {
  const { conv, side } = sideOf(ctx, user, id);
  q.markRead(ctx.db, conv.id, side);
  // A business read clears the badge in every staff window; a customer read reaches the customer's other windows
  // and whoever has the conversation open.
  const rooms =
    side === 'business'
      ? [...businessRooms(conv.business_id, conv.branch_id), chatRoom(conv.id)]
      : [userRoom(conv.customer_user_id), chatRoom(conv.id)];
  ctx.events.toRooms(rooms, 'chat-read', { conversationId: conv.id, businessId: conv.business_id, side, readerId: user.id });
  return { ok: true };
}

/** Customer side: opens the account's conversation with a business (one per business), optionally writing at once. */
export function start(ctx: AppContext, user: UserRow, body: z.infer<typeof startBody>) {
  const business = findBusiness(ctx.db, body.businessId);
  if (!business || business.is_active !== 1) throw notFound('İşletme bulunamadı');
  if (body.branchId && !listBranches(ctx.db, business.id).some((b) => b.id === body.branchId)) {
    throw badRequest('Şube bu işletmeye ait değil');
  }
  if (body.text !== undefined && !body.text.trim()) throw badRequest('Mesaj boş olamaz');
  spend(ctx.limits.chatByAccount, user.id, CHAT_LIMITED);
  let conv = q.findCustomerConversation(ctx.db, business.id, user.id);
  if (!conv) {
    const id = newId();
    q.insertConversation(ctx.db, {
      id,
      businessId: business.id,
      customerUserId: user.id,
      branchId: body.branchId ?? null,
      createdAt: ctx.clock.now().toISOString(),
    });
    conv = q.findConversation(ctx.db, id)!;
  }
  const message = body.text !== undefined ? post(ctx, user, conv, 'customer', body.text) : undefined;
  return { conversation: q.findListedConversation(ctx.db, conv.id, 'customer'), ...(message ? { message } : {}) };
}
