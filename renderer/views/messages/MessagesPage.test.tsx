import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { MessagesPage } from './MessagesPage';

let server: TestServer;
let conversations: Record<string, unknown>[];
let businesses: Record<string, unknown>[];
let sendAnswer: (text: string) => [number, unknown];

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/vendor/businesses') return sendJson(res, 200, { businesses });
    if (path === '/api/chat/conversations') return sendJson(res, 200, { conversations });
    if (/^\/api\/chat\/conversations\/c1\/messages$/.test(path) && req.method === 'GET')
      return sendJson(res, 200, { messages: [{ _id: 'm1', senderId: 'cust', text: 'Merhaba', createdAt: '2026-03-10T10:00:00Z' }] });
    if (/\/messages$/.test(path) && req.method === 'POST') {
      const [status, body] = sendAnswer(JSON.parse(req.body).text);
      return sendJson(res, status, body);
    }
    if (/\/read$/.test(path)) return sendJson(res, 200, { ok: true });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  conversations = [
    { _id: 'c1', other: { name: 'Ayşe' }, unreadCount: 2, lastMessagePreview: 'Merhaba' },
    { _id: 'c2', other: { name: 'Mehmet' }, unreadCount: 0, lastMessagePreview: 'Tamam' },
  ];
  businesses = [{ id: 'b1', name: 'Lezzet', branches: [] }];
  sendAnswer = (text) => [201, { message: { _id: `sent-${text}`, senderId: 'me', text } }];
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'b1', user: { _id: 'me' } });
});

const row = (id: string) => screen.getAllByTestId('conversation-row').find((r) => r.dataset.conversationId === id)!;
const badge = (id: string) => within(row(id)).queryByTestId('unread-badge')?.textContent ?? null;
const live = (name: string, detail: unknown) => act(() => void window.dispatchEvent(new CustomEvent(`socket:${name}`, { detail })));
const reads = () => server.calls().filter((r) => r.url.endsWith('/read')).length;

describe('messages page', () => {
  it('opens the first conversation, marks it read and clears its badge', async () => {
    const readsAtStart = server.calls('/api/chat/conversations/c1/read').length;
    render(<MessagesPage />);
    await eventually(() => expect(screen.getAllByTestId('message')).toHaveLength(1));
    expect(server.calls('/api/chat/conversations').at(-1)!.url).toBe('/api/chat/conversations?inbox=business&businessId=b1');
    await eventually(() => expect(server.calls('/api/chat/conversations/c1/read')).toHaveLength(readsAtStart + 1));
    expect(badge('c1')).toBeNull();
    expect(screen.getByTestId('conversation-title').textContent).toBe('Ayşe');
    expect(screen.getByText('İşletme gelen kutusu: b1')).toBeTruthy();
  });

  it('live messages: a duplicate is shown once but updates the preview; others raise a badge that a read event clears; an unlisted one reloads', async () => {
    const atStart = reads();
    render(<MessagesPage />);
    await eventually(() => expect(screen.getAllByTestId('message')).toHaveLength(1));
    // The read mark of opening the first conversation, then one more per live message for it.
    await eventually(() => expect(reads()).toBe(atStart + 1));
    const readsBefore = reads();
    live('chat-message', { conversationId: 'c1', message: { _id: 'm1', text: 'Merhaba' }, preview: 'Merhaba!' });
    expect(screen.getAllByTestId('message')).toHaveLength(1);
    expect(within(row('c1')).getByText('Merhaba!')).toBeTruthy();
    await eventually(() => expect(reads()).toBe(readsBefore + 1));
    live('chat-message', { conversationId: 'c1', message: { _id: 'm5', senderId: 'cust', text: 'Yeni' } });
    expect(screen.getAllByTestId('message')).toHaveLength(2);
    expect(badge('c1')).toBeNull();

    live('chat-message', { conversationId: 'c2', message: { _id: 'm6', text: 'Selam' }, preview: 'Selam' });
    live('chat-message', { conversationId: 'c2', message: { _id: 'm7', text: 'Orada mısınız?' } });
    expect(badge('c2')).toBe('2');
    expect(screen.getAllByTestId('message')).toHaveLength(2);
    live('chat-read', { conversationId: 'c2' });
    expect(badge('c2')).toBeNull();

    const listLoads = server.calls('/api/chat/conversations').length;
    conversations = [...conversations, { _id: 'c3', other: { name: 'Zeynep' }, unreadCount: 1 }];
    live('chat-message', { conversationId: 'c3', message: { _id: 'm8', text: 'Ben yeniyim' } });
    await eventually(() => expect(row('c3')).toBeTruthy());
    expect(server.calls('/api/chat/conversations').length).toBe(listLoads + 1);
    expect(badge('c3')).toBe('1');
  });

  it('the business selector selects the whole business in one store change; the open conversation keeps its title', async () => {
    businesses = [
      { id: 'b1', _id: 'o1', name: 'Lezzet', slug: 'lezzet', businessType: 'restaurant', features: { order: true }, branches: [] },
      {
        id: 'b2',
        _id: 'o2',
        name: 'Işıltı',
        slug: 'isilti',
        businessType: 'beauty',
        features: { appointment: true },
        modules: { pos: true },
        branches: [{ id: 'br1', name: 'Moda' }],
      },
    ];
    act(() => useAppStore.getState().selectBusiness(businesses[0] as never));
    render(<MessagesPage />);
    await eventually(() => expect(screen.getAllByTestId('message')).toHaveLength(1));
    await eventually(() => expect(screen.getByTestId('business-select')).toBeTruthy());
    expect(screen.getByTestId('conversation-title').textContent).toBe('Ayşe');

    conversations = [{ _id: 'c9', other: { name: 'Zeynep' } }];
    let changes = 0;
    const unsubscribe = useAppStore.subscribe(() => (changes += 1));
    fireEvent.change(screen.getByTestId('business-select'), { target: { value: 'b2' } });
    unsubscribe();
    expect(changes).toBe(1);
    expect(useAppStore.getState()).toMatchObject({
      businessId: 'b2',
      businessObjectId: 'o2',
      businessSlug: 'isilti',
      businessType: 'beauty',
      businessFeatures: { appointment: true },
      modules: { pos: true },
      selectedBranchId: 'br1',
    });
    await eventually(() => expect(row('c9')).toBeTruthy());
    expect(server.calls('/api/chat/conversations').at(-1)!.url).toBe('/api/chat/conversations?inbox=business&businessId=b2');
    // Still open, though the new list does not show it.
    expect(screen.getAllByTestId('message')).toHaveLength(1);
    expect(screen.getByTestId('conversation-title').textContent).toBe('Ayşe');
  });

  it('Shift+Enter sends nothing, Enter sends the trimmed draft; a failure keeps the draft and shows the text', async () => {
    render(<MessagesPage />);
    await eventually(() => expect(screen.getAllByTestId('message')).toHaveLength(1));
    const composer = screen.getByTestId('composer') as HTMLTextAreaElement;
    fireEvent.change(composer, { target: { value: '  Siparişiniz yolda ' } });
    fireEvent.keyDown(composer, { key: 'Enter', shiftKey: true });
    await new Promise((r) => setTimeout(r, 50));
    expect(server.calls('/api/chat/conversations/c1/messages').filter((r) => r.method === 'POST')).toHaveLength(0);
    fireEvent.keyDown(composer, { key: 'Enter' });
    await eventually(() => expect(screen.getAllByTestId('message')).toHaveLength(2));
    const posted = server.calls('/api/chat/conversations/c1/messages').filter((r) => r.method === 'POST');
    expect(JSON.parse(posted[0].body)).toEqual({ text: 'Siparişiniz yolda' });
    expect(composer.value).toBe('');
    expect(screen.getAllByTestId('message')[1].dataset.own).toBe('true');
    // The same message arriving live afterwards is not shown twice.
    live('chat-message', { conversationId: 'c1', message: { _id: 'sent-Siparişiniz yolda', senderId: 'me' } });
    expect(screen.getAllByTestId('message')).toHaveLength(2);

    sendAnswer = () => [500, { error: 'Sunucu hatası' }];
    fireEvent.change(composer, { target: { value: 'tekrar' } });
    fireEvent.click(screen.getByTestId('send'));
    await eventually(() => expect(screen.getByTestId('message-error').textContent).toBe('Sunucu hatası'));
    expect(composer.value).toBe('tekrar');

    // An answer without the message reloads the conversation's messages.
    sendAnswer = () => [201, {}];
    const loads = server.calls('/api/chat/conversations/c1/messages').filter((r) => r.method === 'GET').length;
    fireEvent.click(screen.getByTestId('send'));
    await eventually(() =>
      expect(server.calls('/api/chat/conversations/c1/messages').filter((r) => r.method === 'GET').length).toBe(loads + 1),
    );
  });
});
