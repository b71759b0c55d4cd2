import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export interface ConversationRow {
  id: string;
  business_id: string;
  customer_user_id: string;
  branch_id: string | null;
  title: string | null;
  last_message_at: string | null;
  last_message_preview: string | null;
  business_read_seq: number;
  customer_read_seq: number;
  created_at: string;
}

interface ListedRow extends ConversationRow {
  customer_name: string;
  customer_avatar: string | null;
  business_name: string;
  business_active: number;
  unread_business: number;
  unread_customer: number;
}

interface MessageRow {
  seq: number;
  id: string;
  conversation_id: string;
  sender_id: string;
  sender_name: string;
  from_business: number;
  text: string;
  created_at: string;
}

export const findConversation = (db: Db, id: string) =>
  prep(db, 'SELECT * FROM conversations WHERE id = ?').get(id) as ConversationRow | undefined;

export const findCustomerConversation = (db: Db, businessId: string, customerUserId: string) =>
  prep(db, 'SELECT * FROM conversations WHERE business_id = ? AND customer_user_id = ? ORDER BY created_at LIMIT 1').get(
    businessId,
    customerUserId,
  ) as ConversationRow | undefined;

export const insertConversation = (
  db: Db,
  c: { id: string; businessId: string; customerUserId: string; createdAt: string; branchId?: string | null; title?: string | null },
) =>
  prep(db, 'INSERT INTO conversations (id, business_id, customer_user_id, branch_id, title, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
    c.id,
    c.businessId,
    c.customerUserId,
    c.branchId ?? null,
    c.title ?? null,
    c.createdAt,
  );

// Unread counts: the other side's messages after the reader's mark.
const LIST = `
  SELECT c.*, u.name AS customer_name, u.avatar AS customer_avatar, b.name AS business_name, b.is_active AS business_active,
         (SELECT COUNT(*) FROM chat_messages m WHERE m.conversation_id = c.id AND m.from_business = 0 AND m.seq > c.business_read_seq)
           AS unread_business,
         (SELECT COUNT(*) FROM chat_messages m WHERE m.conversation_id = c.id AND m.from_business = 1 AND m.seq > c.customer_read_seq)
           AS unread_customer
    FROM conversations c JOIN users u ON u.id = c.customer_user_id JOIN businesses b ON b.id = c.business_id`;

const ORDER = 'ORDER BY COALESCE(c.last_message_at, c.created_at) DESC, c.id DESC LIMIT 500';

export function toConversation(r: ListedRow, side: 'business' | 'customer') {
  const other = side === 'business' ? { name: r.customer_name, avatar: r.customer_avatar ?? undefined } : { name: r.business_name };
  return {
    _id: r.id,
    id: r.id,
    businessId: r.business_id,
    branchId: r.branch_id ?? undefined,
    customerId: r.customer_user_id,
    title: r.title ?? undefined,
    other,
    lastMessagePreview: r.last_message_preview ?? undefined,
    lastMessageAt: r.last_message_at ?? undefined,
    updatedAt: r.last_message_at ?? r.created_at,
    createdAt: r.created_at,
    unreadCount: side === 'business' ? r.unread_business : r.unread_customer,
    businessInfo: { branchInactive: false, businessClosed: r.business_active !== 1 },
  };
}

export const listBusinessInbox = (db: Db, businessId: string, branchId: string | null) =>
  (
    prep(db, `${LIST} WHERE c.business_id = ? AND (? IS NULL OR c.branch_id = ?) ${ORDER}`).all(
      businessId,
      branchId,
      branchId,
    ) as ListedRow[]
  ).map((r) => toConversation(r, 'business'));

export const listCustomerInbox = (db: Db, userId: string) =>
  (prep(db, `${LIST} WHERE c.customer_user_id = ? ${ORDER}`).all(userId) as ListedRow[]).map((r) => toConversation(r, 'customer'));

export const findListedConversation = (db: Db, id: string, side: 'business' | 'customer') => {
  const row = prep(db, `${LIST} WHERE c.id = ?`).get(id) as ListedRow | undefined;
  return row ? toConversation(row, side) : null;
};

export const toMessage = (m: MessageRow) => ({
  _id: m.id,
  id: m.id,
  conversationId: m.conversation_id,
  senderId: m.sender_id,
  senderName: m.sender_name,
  fromBusiness: m.from_business === 1,
  text: m.text,
  createdAt: m.created_at,
});

const MESSAGE = 'SELECT m.*, u.name AS sender_name FROM chat_messages m JOIN users u ON u.id = m.sender_id';

/** The last `limit` messages, oldest first. */
export const listMessages = (db: Db, conversationId: string, limit: number) =>
  (prep(db, `${MESSAGE} WHERE m.conversation_id = ? ORDER BY m.seq DESC LIMIT ?`).all(conversationId, limit) as MessageRow[])
    .reverse()
    .map(toMessage);

export function insertMessage(
  db: Db,
  m: { id: string; conversationId: string; senderId: string; fromBusiness: boolean; text: string; createdAt: string; preview: string },
) {
  const seq = Number(
    prep(db, 'INSERT INTO chat_messages (id, conversation_id, sender_id, from_business, text, created_at) VALUES (?, ?, ?, ?, ?, ?)').run(
      m.id,
      m.conversationId,
      m.senderId,
      m.fromBusiness ? 1 : 0,
      m.text,
      m.createdAt,
    ).lastInsertRowid,
  );
  // The writer has read everything up to their own message.
  prep(
    db,
    `UPDATE conversations SET last_message_at = ?, last_message_preview = ?,
       business_read_seq = CASE WHEN ? THEN ? ELSE business_read_seq END,
       customer_read_seq = CASE WHEN ? THEN customer_read_seq ELSE ? END
     WHERE id = ?`,
  ).run(m.createdAt, m.preview, m.fromBusiness ? 1 : 0, seq, m.fromBusiness ? 1 : 0, seq, m.conversationId);
  return toMessage(prep(db, `${MESSAGE} WHERE m.seq = ?`).get(seq) as MessageRow);
}

/** Marks everything in the conversation read for one side. */
export function markRead(db: Db, conversationId: string, side: 'business' | 'customer') {
  const last = (
    prep(db, 'SELECT COALESCE(MAX(seq), 0) AS s FROM chat_messages WHERE conversation_id = ?').get(conversationId) as { s: number }
  ).s;
  const sql =
    side === 'business'
      ? 'UPDATE conversations SET business_read_seq = MAX(business_read_seq, ?) WHERE id = ?'
      : 'UPDATE conversations SET customer_read_seq = MAX(customer_read_seq, ?) WHERE id = ?';
  prep(db, sql).run(last, conversationId);
}
