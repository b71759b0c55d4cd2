import { io, type Socket } from 'socket.io-client';
import api from './api';
import { useAppStore } from '@/store/appStore';
import { apiBaseUrlSetting, socketUrlSetting } from './env';

const TAG = '[Socket.IO Desktop]';
export const NO_SOCKET_URL_MESSAGE =
  `${TAG} NEXT_PUBLIC_SOCKET_URL tanimli degil. Uretim derlemesinde localhost varsayilanina dusulmuyor; gercek zamanli baglanti kurulmadi.`;

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type SocketHandler = (...args: any[]) => void;

/** Library reconnection for dropped transports, and our own for refused handshakes and server-side closes. */
const RECONNECT_ATTEMPTS = 10;
const RECONNECT_DELAY_MS = 1000;
const RECONNECT_DELAY_MAX_MS = 5000;

function serverUrl(): string | undefined {
  const configured = socketUrlSetting();
  if (configured) return configured;
  // Development builds talk to the local marketplace; a release build never guesses an address.
  return process.env.NODE_ENV === 'development' ? apiBaseUrlSetting() : undefined;
}

export class SocketClient {
  private socket: Socket | null = null;
  private readonly handlers = new Map<string, Set<SocketHandler>>();
  private failures = 0;
  // Bumped by disconnect so that a connect still waiting for its token gives up.
  private generation = 0;
  // Our own reconnections since the last successful connection, and the one waiting to run.
  private retries = 0;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;

  private async fetchToken(): Promise<string | undefined> {
    try {
      const response = await api.get('/api/socket-token');
      const value = (response.data as { token?: unknown } | null)?.token;
      if (typeof value === 'string' && value !== '') return value;
    } catch {
      console.warn(`${TAG} Could not fetch socket token`);
    }
    return undefined;
  }

  async connect(_userId?: string, _role?: string): Promise<void> {
    if (this.socket?.connected) return;
    const generation = this.generation;

    const token = await this.fetchToken();
    if (generation !== this.generation) return;
    if (this.socket?.connected) return;

    if (!token) {
      console.error(`${TAG} No socket token — connection aborted`);
      return;
    }
    const url = serverUrl();
    if (!url) {
      console.error(NO_SOCKET_URL_MESSAGE);
      return;
    }

    if (this.socket) this.closeSocket();

    // A socket token is short-lived and the server closes a connection when it runs out, so every attempt
    // after the first asks for a fresh one (a failed request sends none, and the refusal is retried later).
    let first: string | undefined = token;
    const socket = io(url, {
      auth: (cb: (data: { token: string }) => void) => {
        const ready = first;
        first = undefined;
        if (ready) cb({ token: ready });
        else void this.fetchToken().then((fresh) => cb({ token: fresh ?? '' }));
      },
      transports: ['polling', 'websocket'],
      reconnection: true,
      reconnectionDelay: RECONNECT_DELAY_MS,
      reconnectionDelayMax: RECONNECT_DELAY_MAX_MS,
      reconnectionAttempts: RECONNECT_ATTEMPTS,
      timeout: 10000,
    });
    this.socket = socket;

    socket.on('connect', () => {
      this.failures = 0;
      this.retries = 0;
      // Every connection (first, reconnect, or a new one after a change of user) joins the room of the business
      // selected now; a join sent while disconnected was dropped.
      const business = useAppStore.getState().businessObjectId;
      if (business) socket.emit('business:join', business);
    });
    socket.on('connect_error', (error: Error) => {
      this.failures += 1;
      if (this.failures <= 3) console.warn(`${TAG} Connecting... (${this.failures})`);
      else console.error(`${TAG} Connection error:`, error?.message);
      // The library retries a failed transport itself, but not a handshake the server refused.
      if (!socket.active) this.retryLater(socket);
    });
    socket.on('disconnect', (reason: string) => {
      // Closed by the server (token run out, rights changed): try again with a fresh token.
      if (reason === 'io server disconnect') this.retryLater(socket);
    });

    for (const [event, set] of this.handlers) {
      for (const handler of set) socket.on(event, handler);
    }
  }

  disconnect(): void {
    this.generation += 1;
    if (this.socket) this.closeSocket();
  }

  private retryLater(socket: Socket): void {
    if (this.socket !== socket || this.retryTimer || this.retries >= RECONNECT_ATTEMPTS) return;
    // The first try is at once (a connection closed at its token's end should miss as few events as possible),
    // then 1 s doubling up to 5 s.
    const delay = this.retries === 0 ? 0 : Math.min(RECONNECT_DELAY_MS * 2 ** (this.retries - 1), RECONNECT_DELAY_MAX_MS);
    this.retries += 1;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      if (this.socket === socket && !socket.connected) socket.connect();
    }, delay);
  }

  isConnected(): boolean {
    return !!this.socket?.connected;
  }

  on(event: string, handler: SocketHandler): () => void {
    let set = this.handlers.get(event);
    if (!set) {
      set = new Set();
      this.handlers.set(event, set);
    }
    set.add(handler);
    this.socket?.on(event, handler);
    return () => this.off(event, handler);
  }

  off(event: string, handler: SocketHandler): void {
    const set = this.handlers.get(event);
    if (set) {
      set.delete(handler);
      if (set.size === 0) this.handlers.delete(event);
    }
    this.socket?.off(event, handler);
  }

  emit(event: string, data?: unknown, ack?: SocketHandler): void {
    if (!this.socket) return;
    if (ack) this.socket.emit(event, data, ack);
    else this.socket.emit(event, data);
  }

  joinBusiness(id: string): void {
    if (this.socket?.connected) this.socket.emit('business:join', id);
  }

  leaveBusiness(id: string): void {
    this.emit('business:leave', id);
  }

  joinConversation(id: string): void {
    this.emit('chat:join', id);
  }

  leaveConversation(id: string): void {
    this.emit('chat:leave', id);
  }

  private closeSocket() {
    const socket = this.socket!;
    this.socket = null;
    if (this.retryTimer) clearTimeout(this.retryTimer);
    this.retryTimer = null;
    this.retries = 0;
    socket.removeAllListeners();
    socket.disconnect();
  }
}

let instance: SocketClient | null = null;

/** The one realtime client of the window. */
export function getSocketClient(): SocketClient {
  if (!instance) instance = new SocketClient();
  return instance;
}
