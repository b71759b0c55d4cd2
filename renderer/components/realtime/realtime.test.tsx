import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { RealtimeProvider } from './RealtimeProvider';
import { ChatNotifier, resetChatNotifierForTests } from './ChatNotifier';
import { getSocketClient } from '@/lib/socket';
import { useAppStore } from '@/store/appStore';
import { eventually } from '@/test/httpServer';
import { startRealtimeServer, type RealtimeTestServer } from '@/test/socketServer';

let server: RealtimeTestServer;

beforeAll(async () => {
  server = await startRealtimeServer();
});
afterAll(() => server.close());

function signIn(id: string, role = 'vendor') {
  act(() => useAppStore.setState({ user: { _id: id, role }, token: `access-${id}`, isAuthenticated: true }));
}

describe('RealtimeProvider', () => {
  beforeEach(() => {
    server.issued.length = 0;
    server.connections.length = 0;
    server.received.length = 0;
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_SOCKET_URL: server.url };
    useAppStore.setState({ apiBaseUrl: server.url, user: null, token: null, refreshToken: null, isAuthenticated: false, businessObjectId: null });
  });
  afterEach(() => {
    cleanup();
    getSocketClient().disconnect();
    delete window.__QUELTO_ENV__;
  });

  it('re-broadcasts server events as "socket:" window events with the payload as detail', async () => {
    const seen: Array<[string, unknown]> = [];
    const names = ['chat-message', 'table-status', 'new-business-service-booking'];
    const listeners = names.map((name) => {
      const l = (e: Event) => seen.push([name, (e as CustomEvent).detail]);
      window.addEventListener(`socket:${name}`, l);
      return () => window.removeEventListener(`socket:${name}`, l);
    });
    render(<RealtimeProvider />);
    signIn('u1');
    await eventually(() => expect(server.connections).toHaveLength(1));
    await eventually(() => expect(getSocketClient().isConnected()).toBe(true));
    server.io.emit('table-status', { table: 3 });
    server.io.emit('unknown-event', { ignored: true });
    server.io.emit('chat-message', { message: { text: 'selam' } });
    await eventually(() =>
      expect(seen).toEqual([
        ['table-status', { table: 3 }],
        ['chat-message', { message: { text: 'selam' } }],
      ]),
    );
    listeners.forEach((off) => off());
  });

  it('closes on sign-out and opens a new connection with a fresh token for another user', async () => {
    render(<RealtimeProvider />);
    signIn('u1');
    await eventually(() => expect(server.connections).toHaveLength(1));
    const first = server.connections[0].socket;
    act(() => useAppStore.getState().logout());
    await eventually(() => expect(first.connected).toBe(false));
    signIn('u2');
    await eventually(() => expect(server.connections).toHaveLength(2));
    const [before, after] = server.connections.map((c) => c.token);
    expect(after).not.toBe(before);
    expect(server.issued.slice(-2)).toEqual([before, after]);
  });

  it('joins the business room and leaves it when the business changes', async () => {
    render(<RealtimeProvider />);
    signIn('u1');
    act(() => useAppStore.setState({ businessObjectId: 'biz-a' }));
    await eventually(() => expect(server.received).toContainEqual({ event: 'business:join', args: ['biz-a'] }));
    act(() => useAppStore.setState({ businessObjectId: 'biz-b' }));
    await eventually(() =>
      expect(server.received.filter((r) => r.event.startsWith('business:'))).toEqual([
        { event: 'business:join', args: ['biz-a'] },
        { event: 'business:leave', args: ['biz-a'] },
        { event: 'business:join', args: ['biz-b'] },
      ]),
    );
  });

  it('a new connection after a change of role joins the selected business again', async () => {
    render(<RealtimeProvider />);
    act(() => useAppStore.setState({ businessObjectId: 'biz-a' }));
    signIn('u1');
    await eventually(() => expect(server.received).toContainEqual({ event: 'business:join', args: ['biz-a'] }));
    signIn('u1', 'businessAdmin');
    await eventually(() => expect(server.connections).toHaveLength(2));
    await eventually(() => expect(server.received.filter((r) => r.event === 'business:join')).toHaveLength(2));
    // The server learns of the old socket's close a moment after the new one is up.
    await eventually(() => expect(server.connections[0].socket.connected).toBe(false));
  });

  it('dispatches nothing once unmounted', async () => {
    const seen: unknown[] = [];
    const listener = (e: Event) => seen.push((e as CustomEvent).detail);
    window.addEventListener('socket:notification', listener);
    const view = render(<RealtimeProvider />);
    signIn('u1');
    await eventually(() => expect(server.connections).toHaveLength(1));
    view.unmount();
    await eventually(() => expect(server.connections[0].socket.connected).toBe(false));
    server.io.emit('notification', { late: true });
    await new Promise((r) => setTimeout(r, 100));
    expect(seen).toEqual([]);
    window.removeEventListener('socket:notification', listener);
  });
});

describe('ChatNotifier', () => {
  interface Recorded { oscillators: Array<{ freq: number; start: number; stop: number }>; gain: string[]; closed: boolean }
  let audio: Recorded[];
  let notifications: Array<{ title: string; options: NotificationOptions }>;
  let permission: NotificationPermission;
  let permissionRequests: number;

  class FakeAudioContext {
    currentTime = 10;
    destination = {};
    rec: Recorded = { oscillators: [], gain: [], closed: false };
    constructor() {
      audio.push(this.rec);
    }
    createGain() {
      const rec = this.rec;
      return {
        connect() {},
        gain: {
          setValueAtTime: (v: number, t: number) => rec.gain.push(`set ${v}@${t}`),
          linearRampToValueAtTime: (v: number, t: number) => rec.gain.push(`linear ${v}@${t}`),
          exponentialRampToValueAtTime: (v: number, t: number) => rec.gain.push(`exp ${v}@${t}`),
        },
      };
    }
    createOscillator() {
      const o = { freq: 0, start: -1, stop: -1 };
      this.rec.oscillators.push(o);
      return {
        type: 'square',
        frequency: { setValueAtTime: (v: number) => (o.freq = v) },
        connect() {},
        start: (t: number) => (o.start = t),
        stop: (t: number) => (o.stop = t),
      };
    }
    close() {
      this.rec.closed = true;
      return Promise.resolve();
    }
  }

  class FakeNotification {
    static get permission() {
      return permission;
    }
    static requestPermission() {
      permissionRequests += 1;
      return Promise.resolve('denied');
    }
    constructor(title: string, options: NotificationOptions) {
      notifications.push({ title, options });
    }
  }

  let focused: boolean;

  beforeEach(() => {
    audio = [];
    notifications = [];
    permission = 'granted';
    permissionRequests = 0;
    focused = true;
    resetChatNotifierForTests();
    vi.stubGlobal('AudioContext', FakeAudioContext);
    vi.stubGlobal('Notification', FakeNotification);
    vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
    useAppStore.setState({ user: { _id: 'me' }, isAuthenticated: true, activePage: 'dashboard' });
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    useAppStore.setState({ user: null, isAuthenticated: false });
  });

  const deliver = (payload: unknown) => act(() => void window.dispatchEvent(new CustomEvent('socket:chat-message', { detail: payload })));

  it.each([
    ['a message from the own account', { message: { senderId: 'me', text: 'x' } }, 'dashboard', false, 0, 0],
    ['a numeric id equal to the user id as text', { message: { senderId: 42, text: 'x' } }, 'dashboard', false, 0, 0, '42'],
    ['the messages page focused', { message: { senderId: 'c1', text: 'x' } }, 'mesajlar', true, 0, 0],
    ['the messages page while another program has the focus', { message: { senderId: 'c1', text: 'x' } }, 'mesajlar', false, 1, 1],
    ['another page, focused', { message: { senderId: 'c1', text: 'x' } }, 'siparisler', true, 1, 0],
    ['a payload without a message', { preview: 'x' }, 'dashboard', false, 0, 0],
  ])('%s', (_name, payload, page, hasFocus, chimes, shown, userId = 'me') => {
    useAppStore.setState({ activePage: page, user: { _id: userId } });
    focused = hasFocus;
    render(<ChatNotifier />);
    deliver(payload);
    expect(audio).toHaveLength(chimes);
    expect(notifications).toHaveLength(shown);
  });

  it('rings two sine notes through one envelope and closes the context after 600 ms', () => {
    vi.useFakeTimers();
    render(<ChatNotifier />);
    deliver({ message: { senderId: 'c1' } });
    const [rec] = audio;
    expect(rec.oscillators).toEqual([
      { freq: 880, start: 10, stop: 10.09 },
      { freq: 660, start: 10.08, stop: 10.45 },
    ]);
    expect(rec.gain).toEqual(['set 0@10', 'linear 0.35@10.01', 'exp 0.001@10.45']);
    vi.advanceTimersByTime(599);
    expect(rec.closed).toBe(false);
    vi.advanceTimersByTime(1);
    expect(rec.closed).toBe(true);
    vi.useRealTimers();
  });

  it.each([
    [{ message: { senderId: 'c1', senderName: 'Ali', text: 'metin' }, preview: 'önizleme' }, 'Ali', 'önizleme'],
    [{ message: { senderId: 'c1', text: 'metin' } }, 'Yeni mesaj', 'metin'],
    [{ message: { senderId: 'c1' } }, 'Yeni mesaj', ''],
  ])('notifies with title and body from %j', (payload, title, body) => {
    focused = false;
    render(<ChatNotifier />);
    deliver(payload);
    expect(notifications).toEqual([{ title, options: { body, icon: '/logo.png', tag: 'chat-message' } }]);
  });

  it('with permission denied the chime still plays and nothing is shown', () => {
    permission = 'denied';
    focused = false;
    render(<ChatNotifier />);
    deliver({ message: { senderId: 'c1' } });
    expect(audio).toHaveLength(1);
    expect(notifications).toHaveLength(0);
  });

  it('asks for permission once per run, only while undecided, and survives a missing audio API', () => {
    permission = 'default';
    vi.stubGlobal('AudioContext', undefined);
    const first = render(<ChatNotifier />);
    first.unmount();
    render(<ChatNotifier />);
    expect(permissionRequests).toBe(1);
    focused = false;
    deliver({ message: { senderId: 'c1' } });
    expect(notifications).toHaveLength(0);
  });

  it('stays quiet while signed out', () => {
    useAppStore.setState({ user: null, isAuthenticated: false });
    permission = 'default';
    render(<ChatNotifier />);
    deliver({ message: { senderId: 'c1' } });
    expect(audio).toHaveLength(0);
    expect(permissionRequests).toBe(0);
  });
});
