export interface Conversation {
  _id: string;
  title?: string;
  other?: { name?: string; avatar?: string };
  lastMessagePreview?: string;
  lastMessageAt?: string;
  updatedAt?: string;
  unreadCount?: number;
  businessInfo?: { branchInactive?: boolean; businessClosed?: boolean };
}

export interface ChatMessage {
  _id?: string;
  id?: string;
  senderId?: string;
  senderName?: string;
  text?: string;
  createdAt?: string;
}

export interface LiveMessagePayload {
  conversationId?: string;
  message?: ChatMessage;
  preview?: string;
  lastMessageAt?: string;
}

export const conversationTitle = (c: Conversation) => c.title || c.other?.name || `Konuşma ${c._id.slice(0, 6)}`;

/** The other party's picture, else a generated one seeded with their name. */
export function avatarUrl(c: Conversation): string {
  const avatar = c.other?.avatar;
  if (avatar && avatar.trim() !== '') return avatar;
  const seed = encodeURIComponent(c.other?.name || 'quelto');
  return `https://api.dicebear.com/9.x/initials/svg?seed=${seed}`;
}

/**
 * Whether the title (else the other party's name) contains the search text, ignoring case the Turkish way
 * ("I" → "ı", "İ" → "i") or the plain way ("I" → "i"): customers' names come in both.
 */
export function matchesSearch(c: Conversation, search: string): boolean {
  const needle = search.trim();
  if (!needle) return true;
  const title = c.title || c.other?.name || '';
  return (
    title.toLocaleLowerCase('tr').includes(needle.toLocaleLowerCase('tr')) || title.toLowerCase().includes(needle.toLowerCase())
  );
}

export const isOwnMessage = (m: ChatMessage, userId: string | undefined) =>
  !!userId && m.senderId !== undefined && m.senderId !== null && String(m.senderId) === String(userId);

/** True when the list already shows this message (by `_id`, or an `id` equal to its `_id`). */
export function alreadyShown(messages: readonly ChatMessage[], m: ChatMessage): boolean {
  const key = m._id ?? m.id;
  if (key === undefined) return false;
  return messages.some((shown) => (shown._id !== undefined && shown._id === key) || (shown.id !== undefined && shown.id === m._id));
}

export const appendUnique = (messages: ChatMessage[], m: ChatMessage) => (alreadyShown(messages, m) ? messages : [...messages, m]);

const nonEmpty = (text: string | undefined) => (typeof text === 'string' && text !== '' ? text : undefined);

/**
 * A live message's effect on the conversation list: preview, time and unread count of a listed conversation;
 * `missing` when the conversation is not listed (the list reloads).
 */
export function applyLiveToList(
  list: readonly Conversation[],
  payload: LiveMessagePayload,
  openId: string | null,
): { list: Conversation[]; missing: boolean } {
  const id = payload.conversationId;
  const index = list.findIndex((c) => c._id === id);
  if (index < 0) return { list: [...list], missing: true };
  const c = list[index];
  const next: Conversation = {
    ...c,
    // An empty preview is no preview: the message's own text is shown instead.
    lastMessagePreview: nonEmpty(payload.preview) ?? nonEmpty(payload.message?.text) ?? c.lastMessagePreview,
    lastMessageAt: payload.lastMessageAt ?? payload.message?.createdAt,
    unreadCount: id === openId ? 0 : (Number(c.unreadCount) || 0) + 1,
  };
  const out = [...list];
  out[index] = next;
  return { list: out, missing: false };
}

export const clearUnread = (list: readonly Conversation[], id: string) =>
  list.map((c) => (c._id === id && c.unreadCount ? { ...c, unreadCount: 0 } : c));

/** The platform's default date and time text; empty for a missing or bad time. */
export function defaultTime(iso: string | undefined): string {
  if (!iso) return '';
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleString();
}
