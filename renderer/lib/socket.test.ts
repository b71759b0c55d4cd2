import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { NO_SOCKET_URL_MESSAGE, SocketClient } from './socket';
import { useAppStore } from '@/store/appStore';
import { eventually } from '@/test/httpServer';
import { startRealtimeServer, type RealtimeTestServer } from '@/test/socketServer';
import type { Socket as ServerSocket } from 'socket.io';

let server: RealtimeTestServer;
let client: SocketClient;

beforeAll(async () => {
  server = await startRealtimeServer();
});
afterAll(() => server.close());

beforeEach(() => {
  server.issued.length = 0;
  server.connections.length = 0;
  server.received.length = 0;
  server.tokenRequests = 0;
  server.failTokens = false;
  useAppStore.setState({ apiBaseUrl: server.url, token: 'access', refreshToken: null, businessObjectId: null });
  window.__QUELTO_ENV__ = { NEXT_PUBLIC_SOCKET_URL: server.url };
  client = new SocketClient();
});

afterEach(() => {
  client.disconnect();
  delete window.__QUELTO_ENV__;
  vi.restoreAllMocks();
});

describe('SocketClient', () => {
  it('connects with a fresh token and attaches handlers registered before the connection', async () => {
    const seen: unknown[] = [];
    client.on('new-order', (payload) => seen.push(payload));
    await client.connect('u1', 'vendor');
    await eventually(() => expect(client.isConnected()).toBe(true));
    expect(server.connections.map((c) => c.token)).toEqual(['sock-1']);

    server.io.emit('new-order', { id: 7 });
    await eventually(() => expect(seen).toEqual([{ id: 7 }]));

    // A second connect while connected does nothing.
    await client.connect('u1', 'vendor');
    expect(server.tokenRequests).toBe(1);
  });

  it('off removes a handler from the registry and the live connection', async () => {
    const seen: unknown[] = [];
    const off = client.on('chat-read', (p) => seen.push(p));
    await client.connect();
    await eventually(() => expect(client.isConnected()).toBe(true));
    off();
    server.io.emit('chat-read', 1);
    await new Promise((r) => setTimeout(r, 100));
    expect(seen).toEqual([]);
  });

  it('sends room joins and leaves; a business joined before the connection is joined once connected', async () => {
    client.emit('dropped', 1); // no connection object: dropped
    useAppStore.setState({ businessObjectId: 'biz-1' });
    client.joinBusiness('biz-1');
    await client.connect();
    await eventually(() => expect(server.received.map((r) => r.event)).toContain('business:join'));
    client.joinConversation('conv-9');
    client.leaveConversation('conv-9');
    client.leaveBusiness('biz-1');
    await eventually(() =>
      expect(server.received).toEqual([
        { event: 'business:join', args: ['biz-1'] },
        { event: 'chat:join', args: ['conv-9'] },
        { event: 'chat:leave', args: ['conv-9'] },
        { event: 'business:leave', args: ['biz-1'] },
      ]),
    );
  });

  it.each<[string, (socket: ServerSocket) => void]>([
    ['the server closes the connection', (socket) => socket.disconnect(true)],
    ['the transport drops (a server restart) and the old token is refused', (socket) => socket.conn.close()],
  ])('takes a fresh token and reconnects when %s; the selected business is joined on every connect', async (_name, drop) => {
    useAppStore.setState({ businessObjectId: 'biz-7' });
    const seen: unknown[] = [];
    client.on('new-order', (payload) => seen.push(payload));
    await client.connect();
    const joins = () => server.received.filter((r) => r.event === 'business:join').map((r) => r.args[0]);
    await eventually(() => expect(joins()).toEqual(['biz-7']));
    const firstToken = server.connections[0].token;
    server.issued.length = 0; // the first token has run out
    drop(server.connections[0].socket);

    await eventually(() => expect(server.connections).toHaveLength(2), 8000);
    expect(server.connections[1].token).toBe(server.issued[0]);
    expect(server.connections[1].token).not.toBe(firstToken);
    await eventually(() => expect(joins()).toEqual(['biz-7', 'biz-7']));
    server.io.emit('new-order', { id: 8 });
    await eventually(() => expect(seen).toEqual([{ id: 8 }]));
  });

  it('passes an acknowledgement callback through emit', async () => {
    server.io.once('connection', (socket) => socket.on('ping-me', (_d: unknown, ack: (v: string) => void) => ack('pong')));
    await client.connect();
    const answer = await new Promise((resolve) => client.emit('ping-me', {}, resolve));
    expect(answer).toBe('pong');
  });

  it('a disconnect while the token is still on its way cancels the connect', async () => {
    const release = server.holdTokens();
    const pending = client.connect('u1', 'vendor');
    await eventually(() => expect(server.tokenRequests).toBe(1));
    client.disconnect();
    release();
    await pending;
    await new Promise((r) => setTimeout(r, 200));
    expect(server.connections).toHaveLength(0);
    expect(client.isConnected()).toBe(false);
  });

  it('without a server address the token is still requested, then the connection is given up', async () => {
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_SOCKET_URL: '' };
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await client.connect();
    expect(server.tokenRequests).toBe(1);
    expect(error).toHaveBeenCalledWith(NO_SOCKET_URL_MESSAGE);
    expect(client.isConnected()).toBe(false);
  });

  it('without a token it warns, then aborts', async () => {
    server.failTokens = true;
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await client.connect();
    expect(warn).toHaveBeenCalledWith('[Socket.IO Desktop] Could not fetch socket token');
    expect(error).toHaveBeenCalledWith('[Socket.IO Desktop] No socket token — connection aborted');
    expect(server.connections).toHaveLength(0);
  });

  it('counts refused connection attempts in its warnings', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    // From here on the server refuses every connection (this test runs last in the file).
    server.io.use((_socket, next) => next(new Error('refused')));
    await client.connect();
    await eventually(() => expect(warn).toHaveBeenCalledWith('[Socket.IO Desktop] Connecting... (1)'));
    expect(client.isConnected()).toBe(false);
  });
});
