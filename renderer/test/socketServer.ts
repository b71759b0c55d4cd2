import http from 'node:http';
import type { AddressInfo } from 'node:net';
import { Server, type Socket } from 'socket.io';
import { sendJson } from './httpServer';

export interface RealtimeTestServer {
  url: string;
  io: Server;
  /** Tokens issued by GET /api/socket-token, in order. */
  issued: string[];
  /** Handshake tokens of the connections the server accepted. */
  connections: Array<{ token: unknown; socket: Socket }>;
  /** Events received from clients, in order. */
  received: Array<{ event: string; args: unknown[] }>;
  tokenRequests: number;
  /** Holds the next token answers until released (to race a disconnect against a connect). */
  holdTokens(): () => void;
  failTokens: boolean;
  close(): Promise<void>;
}

/** One HTTP server that answers the token request and hosts a real Socket.IO server. */
export async function startRealtimeServer(): Promise<RealtimeTestServer> {
  let counter = 0;
  let gate: Promise<void> | null = null;
  const state = {
    issued: [] as string[],
    connections: [] as Array<{ token: unknown; socket: Socket }>,
    received: [] as Array<{ event: string; args: unknown[] }>,
    tokenRequests: 0,
    failTokens: false,
  };
  const httpServer = http.createServer(async (req, res) => {
    if (req.url?.startsWith('/socket.io')) return; // handled by Socket.IO
    res.setHeader('Access-Control-Allow-Origin', req.headers.origin ?? '*');
    res.setHeader('Access-Control-Allow-Credentials', 'true');
    res.setHeader('Access-Control-Allow-Headers', 'Authorization, Content-Type, Accept-Language');
    if (req.method === 'OPTIONS') {
      res.writeHead(204);
      return res.end();
    }
    if (req.url === '/api/socket-token') {
      state.tokenRequests += 1;
      if (gate) await gate;
      if (state.failTokens) return sendJson(res, 500, { error: 'no token' });
      const token = `sock-${++counter}`;
      state.issued.push(token);
      return sendJson(res, 200, { token });
    }
    sendJson(res, 404, { error: 'not found' });
  });
  const io = new Server(httpServer, { cors: { origin: true, credentials: true } });
  io.use((socket, next) => {
    const token = socket.handshake.auth?.token;
    if (typeof token === 'string' && state.issued.includes(token)) next();
    else next(new Error('unauthorized'));
  });
  io.on('connection', (socket) => {
    state.connections.push({ token: socket.handshake.auth?.token, socket });
    socket.onAny((event, ...args) => state.received.push({ event, args }));
  });
  await new Promise<void>((resolve) => httpServer.listen(0, '127.0.0.1', resolve));
  const port = (httpServer.address() as AddressInfo).port;

  return Object.assign(state, {
    url: `http://127.0.0.1:${port}`,
    io,
    holdTokens() {
      let release!: () => void;
      gate = new Promise<void>((r) => (release = r));
      return () => {
        gate = null;
        release();
      };
    },
    close: () =>
      new Promise<void>((resolve) => {
        io.close();
        httpServer.closeAllConnections?.();
        httpServer.close(() => resolve());
      }),
  });
}
