import { io, type Socket } from 'socket.io-client';
import api from './api';
import { apiBaseUrlSetting, socketUrlSetting } from './env';

const TAG = '[Socket.IO Desktop]';
export const NO_SOCKET_URL_MESSAGE =
  `${TAG} NEXT_PUBLIC_SOCKET_URL tanimli degil. Uretim derlemesinde localhost varsayilanina dusulmuyor; gercek zamanli baglanti kurulmadi.`;

// eslint-disable-next-line @typescript-eslint/no-explicit-any
export type SocketHandler = (...args: any[]) => void;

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
  private business: string | null = null;

  async connect(_userId?: string, _role?: string): Promise<void> {
    if (this.socket?.connected) return;
    const generation = this.generation;

    let token: string | undefined;
    try {
      const response = await api.get('/api/socket-token');
      const value = (response.data as { token?: unknown } | null)?.token;
      if (typeof value === 'string' && value !== '') token = value;
    } catch {
      console.warn(`${TAG} Could not fetch socket token`);
    }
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

    const socket = io(url, {
      auth: { token },
      transports: ['polling', 'websocket'],
      reconnection: true,
      reconnectionDelay: 1000,
      reconnectionDelayMax: 5000,
      reconnectionAttempts: 10,
      timeout: 10000,
    });
    this.socket = socket;

    socket.on('connect', () => {
      this.failures = 0;
      // A business room joined before the connection was up (or before a reconnect) is joined again.
      if (this.business) socket.emit('business:join', this.business);
    });
    socket.on('connect_error', (error: Error) => {
      this.failures += 1;
      if (this.failures <= 3) console.warn(`${TAG} Connecting... (${this.failures})`);
      else console.error(`${TAG} Connection error:`, error?.message);
    });
    socket.on('disconnect', () => undefined);

    for (const [event, set] of this.handlers) {
      for (const handler of set) socket.on(event, handler);
    }
  }

  disconnect(): void {
    this.generation += 1;
    this.business = null;
    if (this.socket) this.closeSocket();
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
    this.business = id;
    if (this.socket?.connected) this.socket.emit('business:join', id);
  }

  leaveBusiness(id: string): void {
    if (this.business === id) this.business = null;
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
