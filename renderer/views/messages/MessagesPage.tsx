import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { LoaderCircle, MessageSquare, RefreshCw, Send } from 'lucide-react';
import { BrandLoader } from '@/components/ui/BrandLoader';
import { EmptyState } from '@/components/ui/EmptyState';
import { pick, useTranslation } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { apiErrorMessage } from '@/lib/api';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import { fetchBusinesses, fetchConversations, fetchMessages, markRead, sendMessage, type InboxBusiness } from './api';
import {
  appendUnique,
  applyLiveToList,
  avatarUrl,
  clearUnread,
  conversationTitle,
  defaultTime,
  isOwnMessage,
  matchesSearch,
  type ChatMessage,
  type Conversation,
  type LiveMessagePayload,
} from './model';

const keyOf = (b: { id?: unknown; _id?: unknown }) => (b.id !== undefined && b.id !== null && b.id !== '' ? String(b.id) : String(b._id ?? ''));

// The realtime client is a separate chunk loaded after sign-in; the page only asks it to join and leave rooms.
function withSocket(run: (client: { joinConversation(id: string): void; leaveConversation(id: string): void }) => void) {
  import('@/lib/socket')
    .then(({ getSocketClient }) => run(getSocketClient()))
    .catch(() => undefined);
}

export function MessagesPage() {
  const { t, language } = useTranslation();
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');
  const selectBusiness = useAppStore((s) => s.selectBusiness);
  const userId = useAppStore((s) => s.user?._id);

  const [loading, setLoading] = useState(true);
  const [listError, setListError] = useState<string | null>(null);
  const [conversations, setConversations] = useState<Conversation[]>([]);
  const [businesses, setBusinesses] = useState<InboxBusiness[]>([]);
  const [branchFilter, setBranchFilter] = useState('all');
  const [openId, setOpenId] = useState<string | null>(null);
  const [messagesLoading, setMessagesLoading] = useState(false);
  const [messageError, setMessageError] = useState<string | null>(null);
  const [messages, setMessages] = useState<ChatMessage[]>([]);
  const [draft, setDraft] = useState('');
  const [sending, setSending] = useState(false);
  const [search, setSearch] = useState('');

  const openRef = useRef<string | null>(null);
  openRef.current = openId;
  const listSeq = useRef(0);
  const messageSeq = useRef(0);
  const messageArea = useRef<HTMLDivElement>(null);

  const scrollToEnd = useCallback(() => {
    requestAnimationFrame(() => {
      const el = messageArea.current;
      if (el) el.scrollTop = el.scrollHeight;
    });
  }, []);

  const openConversation = useCallback(
    async (id: string, quiet = false) => {
      const seq = ++messageSeq.current;
      setOpenId(id);
      setMessageError(null);
      if (!quiet) setMessagesLoading(true);
      try {
        const list = await fetchMessages(id);
        if (seq !== messageSeq.current) return;
        setMessages(list);
        markRead(id).catch(() => undefined);
        setConversations((cs) => clearUnread(cs, id));
      } catch (error) {
        if (seq !== messageSeq.current) return;
        setMessages([]);
        setMessageError(apiErrorMessage(error, 'Hata', { allowRawMessage: true }));
      } finally {
        if (seq === messageSeq.current) setMessagesLoading(false);
        scrollToEnd();
      }
    },
    [scrollToEnd],
  );

  const loadList = useCallback(async () => {
    const seq = ++listSeq.current;
    setListError(null);
    setLoading(true);
    try {
      const list = await fetchConversations(businessId, branchFilter === 'all' ? null : branchFilter);
      if (seq !== listSeq.current) return;
      setConversations(list);
      if (!openRef.current && list.length > 0) void openConversation(list[0]._id);
    } catch (error) {
      if (seq === listSeq.current) setListError(apiErrorMessage(error, 'Hata', { allowRawMessage: true }));
    } finally {
      if (seq === listSeq.current) setLoading(false);
    }
  }, [businessId, branchFilter, openConversation]);

  useEffect(() => {
    void loadList();
  }, [loadList]);

  useEffect(() => {
    let live = true;
    fetchBusinesses()
      .then((list) => {
        if (live) setBusinesses(list);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, []);

  // The open conversation's room: joined while it is open, left before another opens or the page goes.
  useEffect(() => {
    if (!openId) return;
    withSocket((c) => c.joinConversation(openId));
    return () => withSocket((c) => c.leaveConversation(openId));
  }, [openId]);

  useEffect(() => {
    scrollToEnd();
  }, [messages.length, scrollToEnd]);

  // The open conversation as last listed: a change of business or branch keeps it open but out of the list.
  const [lastOpen, setLastOpen] = useState<Conversation | null>(null);
  const listedOpen = conversations.find((c) => c._id === openId);
  useEffect(() => {
    if (listedOpen) setLastOpen(listedOpen);
  }, [listedOpen]);

  const listRef = useRef(conversations);
  listRef.current = conversations;
  const reloadList = useRef(loadList);
  reloadList.current = loadList;

  useEffect(() => {
    const onMessage = (event: Event) => {
      const payload = (event as CustomEvent<LiveMessagePayload>).detail;
      if (!payload || typeof payload !== 'object' || !payload.conversationId) return;
      const open = openRef.current;
      if (payload.conversationId === open && payload.message) {
        setMessages((ms) => appendUnique(ms, payload.message!));
        markRead(open).catch(() => undefined);
      }
      // A conversation the list does not show yet (a new customer) makes the list reload instead.
      if (!listRef.current.some((c) => c._id === payload.conversationId)) {
        void reloadList.current();
        return;
      }
      setConversations((cs) => {
        const next = applyLiveToList(cs, payload, open);
        return next.missing ? cs : next.list;
      });
    };
    const onRead = (event: Event) => {
      const id = (event as CustomEvent<{ conversationId?: string }>).detail?.conversationId;
      if (id) setConversations((cs) => clearUnread(cs, id));
    };
    window.addEventListener('socket:chat-message', onMessage);
    window.addEventListener('socket:chat-read', onRead);
    return () => {
      window.removeEventListener('socket:chat-message', onMessage);
      window.removeEventListener('socket:chat-read', onRead);
    };
  }, []);

  const send = async () => {
    const id = openId;
    const text = draft.trim();
    if (!id || !text || sending) return;
    setSending(true);
    setMessageError(null);
    try {
      const message = await sendMessage(id, text);
      if (message) setMessages((ms) => appendUnique(ms, message));
      else await openConversation(id, true);
      setDraft('');
      scrollToEnd();
      void loadList();
    } catch (error) {
      setMessageError(refusalText(error, 'tr', 'Mesaj gönderilemedi'));
    } finally {
      setSending(false);
    }
  };

  const onComposerKey = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      void send();
    }
  };

  const selected = businesses.find((b) => keyOf(b) === businessId);
  const branches = selected?.branches ?? [];
  const shown = conversations.filter((c) => matchesSearch(c, search));
  const open = listedOpen ?? (lastOpen?._id === openId ? lastOpen : undefined);
  // While a conversation is open its header names it, even when the list no longer shows it.
  const openTitle = open ? conversationTitle(open) : openId ? conversationTitle({ _id: openId }) : 'Mesajlar';

  return (
    <div className="flex flex-col gap-4" data-testid="messages-page">
      <div className="flex items-center justify-between gap-3">
        <h2 className="flex items-center gap-2 text-2xl font-bold">
          <MessageSquare className="size-6" aria-hidden="true" />
          {t.nav.mesajlar}
        </h2>
        <button type="button" className="btn-secondary" disabled={loading} onClick={() => void loadList()} data-testid="messages-refresh">
          {loading ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : <RefreshCw className="size-4" aria-hidden="true" />}
          {loading ? t.header.loading : 'Yenile'}
        </button>
      </div>

      {businesses.length > 1 || branches.length > 0 ? (
        <div className="flex flex-wrap gap-3">
          {businesses.length > 1 ? (
            <select
              className="input w-auto"
              value={businessId ?? ''}
              onChange={(e) => {
                // The whole selection, as the sidebar makes it: the frame, the dashboard and the live room follow.
                const business = businesses.find((b) => keyOf(b) === e.target.value);
                if (business) selectBusiness(business, 'first');
                setBranchFilter('all');
              }}
              data-testid="business-select"
              aria-label={pick(language, 'İşletme', 'Business')}
            >
              {businesses.map((b) => (
                <option key={keyOf(b)} value={keyOf(b)}>
                  {b.name}
                  {b.isOpen === false ? ` ${t.mesajlarPage.closedLabel}` : ''}
                </option>
              ))}
            </select>
          ) : null}
          {branches.length > 0 ? (
            <select className="input w-auto" value={branchFilter} onChange={(e) => setBranchFilter(e.target.value)} data-testid="branch-select" aria-label={pick(language, 'Şube', 'Branch')}>
              <option value="all">{t.mesajlarPage.allBranches}</option>
              {branches.map((b) => (
                <option key={keyOf(b)} value={keyOf(b)}>
                  {b.name}
                  {b.isActive === false ? ` ${t.mesajlarPage.inactiveLabel}` : ''}
                </option>
              ))}
            </select>
          ) : null}
        </div>
      ) : null}

      {listError ? (
        <div className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-700 dark:border-red-500/40 dark:bg-red-500/10 dark:text-red-300" data-testid="list-error">
          {listError}
        </div>
      ) : null}

      <div className="grid grid-cols-1 gap-4 md:grid-cols-3">
        <section className="card flex flex-col p-3 md:col-span-1">
          <input className="input" placeholder="Konuşma ara..." value={search} onChange={(e) => setSearch(e.target.value)} />
          <div className="mt-3 h-[70vh] overflow-y-auto" data-testid="conversation-list">
            {loading ? (
              <div className="flex justify-center py-8">
                <BrandLoader size={80} label={t.header.loading} />
              </div>
            ) : shown.length === 0 ? (
              <EmptyState compact icon={MessageSquare} title="Henüz mesaj yok." />
            ) : (
              shown.map((c) => (
                <button
                  key={c._id}
                  type="button"
                  className={cn('flex w-full items-start gap-3 rounded-lg p-2 text-left hover:bg-accent', c._id === openId && 'bg-primary/10')}
                  onClick={() => void openConversation(c._id)}
                  data-testid="conversation-row"
                  data-conversation-id={c._id}
                >
                  <img src={avatarUrl(c)} alt="" className="size-9 shrink-0 rounded-full bg-muted object-cover" />
                  <span className="min-w-0 flex-1">
                    <span className="flex items-center gap-2">
                      <span className="truncate font-medium">{conversationTitle(c)}</span>
                      {c.businessInfo?.branchInactive ? (
                        <span className="text-xs text-muted-foreground">(Pasif)</span>
                      ) : c.businessInfo?.businessClosed ? (
                        <span className="text-xs text-muted-foreground">(Kapalı)</span>
                      ) : null}
                      {(c.unreadCount ?? 0) > 0 ? (
                        <span className="rounded-full bg-primary px-1.5 text-xs text-primary-foreground" data-testid="unread-badge">
                          {c.unreadCount}
                        </span>
                      ) : null}
                    </span>
                    <span className="block truncate text-xs text-muted-foreground">{c.lastMessagePreview || '—'}</span>
                  </span>
                  <span className="shrink-0 text-[10px] text-muted-foreground">{defaultTime(c.lastMessageAt || c.updatedAt)}</span>
                </button>
              ))
            )}
          </div>
        </section>

        <section className="card flex h-[70vh] flex-col md:col-span-2">
          <div className="border-b border-border p-3">
            <p className="font-semibold" data-testid="conversation-title">
              {openTitle}
            </p>
            {businessId ? <p className="text-xs text-muted-foreground">İşletme gelen kutusu: {businessId}</p> : null}
          </div>
          {messageError ? (
            <div className="m-3 rounded-lg border border-red-300 bg-red-50 p-2 text-sm text-red-700 dark:border-red-500/40 dark:bg-red-500/10 dark:text-red-300" data-testid="message-error">
              {messageError}
            </div>
          ) : null}
          <div ref={messageArea} className="flex-1 overflow-y-auto bg-muted/40 p-3" data-testid="message-area">
            {messagesLoading ? (
              <div className="flex h-full items-center justify-center">
                <BrandLoader size={80} label={t.header.loading} />
              </div>
            ) : !openId ? (
              <p className="py-8 text-center text-sm text-muted-foreground">Bir konuşma seçin.</p>
            ) : messages.length === 0 ? (
              <EmptyState compact icon={MessageSquare} title="Bu konuşmada henüz mesaj yok." />
            ) : (
              <div className="flex flex-col gap-2">
                {messages.map((m, i) => {
                  const own = isOwnMessage(m, userId);
                  return (
                    <div key={m._id ?? m.id ?? i} className={cn('flex', own ? 'justify-end' : 'justify-start')} data-testid="message" data-own={own}>
                      <div
                        className={cn(
                          'max-w-[85%] rounded-2xl px-3 py-2 text-sm break-words whitespace-pre-wrap',
                          own ? 'bg-primary text-primary-foreground' : 'border border-border bg-white text-gray-900 dark:bg-card dark:text-card-foreground',
                        )}
                      >
                        {m.text}
                        <span className={cn('mt-1 block text-[10px]', own ? 'text-primary-foreground' : 'text-muted-foreground')}>{defaultTime(m.createdAt)}</span>
                      </div>
                    </div>
                  );
                })}
              </div>
            )}
          </div>
          <div className="border-t border-border p-3">
            {daily.allowed ? (
              <>
                <div className="flex items-end gap-2">
                  <textarea
                    className="input h-auto flex-1 resize-none py-2"
                    rows={2}
                    placeholder="Mesaj yaz..."
                    value={draft}
                    disabled={!openId || sending}
                    onChange={(e) => setDraft(e.target.value)}
                    onKeyDown={onComposerKey}
                    data-testid="composer"
                  />
                  <button type="button" className="btn-primary" disabled={!openId || sending || draft.trim() === ''} onClick={() => void send()} data-testid="send">
                    {sending ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : <Send className="size-4" aria-hidden="true" />}
                    Gönder
                  </button>
                </div>
                <p className="mt-1 text-xs text-muted-foreground">Enter: gönder, Shift+Enter: yeni satır</p>
              </>
            ) : (
              <RoleNotice can={daily} />
            )}
          </div>
        </section>
      </div>
    </div>
  );
}
