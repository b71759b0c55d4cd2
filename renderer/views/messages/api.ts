import api from '@/lib/api';
import type { Business } from '@/store/types';
import type { ChatMessage, Conversation } from './model';

export interface InboxBusiness extends Business {
  isOpen?: boolean;
  branches?: (NonNullable<Business['branches']>[number] & { isActive?: boolean })[];
}

export async function fetchBusinesses(): Promise<InboxBusiness[]> {
  const { data } = await api.get('/api/vendor/businesses');
  return Array.isArray(data?.businesses) ? data.businesses : Array.isArray(data) ? data : [];
}

/** The business inbox (optionally one branch), or the account's own inbox without a business. */
export async function fetchConversations(businessId: string | null, branchId: string | null): Promise<Conversation[]> {
  let url = '/api/chat/conversations';
  if (businessId) {
    url += `?inbox=business&businessId=${encodeURIComponent(businessId)}`;
    if (branchId) url += `&branchId=${encodeURIComponent(branchId)}`;
  }
  const { data } = await api.get(url);
  return Array.isArray(data?.conversations) ? data.conversations : [];
}

export async function fetchMessages(conversationId: string): Promise<ChatMessage[]> {
  const { data } = await api.get(`/api/chat/conversations/${encodeURIComponent(conversationId)}/messages?limit=50`);
  return Array.isArray(data?.messages) ? data.messages : [];
}

export async function markRead(conversationId: string): Promise<void> {
  await api.post(`/api/chat/conversations/${encodeURIComponent(conversationId)}/read`);
}

export async function sendMessage(conversationId: string, text: string): Promise<ChatMessage | null> {
  const { data } = await api.post(`/api/chat/conversations/${encodeURIComponent(conversationId)}/messages`, { text });
  return data?.message && typeof data.message === 'object' ? data.message : null;
}
