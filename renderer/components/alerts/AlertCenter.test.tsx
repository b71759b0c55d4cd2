import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { AlertCenter, RING_INTERVAL_MS, resetAlertLedgerForTests } from './AlertCenter';
import { DEFAULT_PREFS, writePrefs } from '@/lib/notificationPrefs';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { useAppStore } from '@/store/appStore';
import { installFakeShell } from '@/test/fakeShell';
import { eventually, sendJson, startServer } from '@/test/httpServer';
import { localDay } from './dailySummary';

let chimes: number;
let notifications: Array<{ title: string; body?: string; tag?: string; instance: { onclick: null | (() => void) } }>;
let focused: boolean;
let hidden: boolean;

class FakeAudioContext {
  currentTime = 0;
  destination = {};
  constructor() {
    chimes += 1;
  }
  createGain() {
    return { connect() {}, gain: { setValueAtTime() {}, linearRampToValueAtTime() {}, exponentialRampToValueAtTime() {} } };
  }
  createOscillator() {
    return { type: 'sine', frequency: { setValueAtTime() {} }, connect() {}, start() {}, stop() {} };
  }
  close() {
    return Promise.resolve();
  }
}

class FakeNotification {
  static permission = 'granted';
  onclick: null | (() => void) = null;
  constructor(title: string, options: NotificationOptions) {
    notifications.push({ title, body: options.body, tag: options.tag, instance: this });
  }
  close() {}
}

const order = (id: string, over: Record<string, unknown> = {}) => ({
  businessId: 'b1',
  order: { _id: id, orderNumber: 1042, status: 'pending', total: 245.5, customerName: 'Ayşe Yılmaz', ...over },
});
const deliver = (event: string, payload: unknown) => act(() => void window.dispatchEvent(new CustomEvent(`socket:${event}`, { detail: payload })));
const setView = (view: { focused?: boolean; hidden?: boolean }) =>
  act(() => {
    focused = view.focused ?? focused;
    hidden = view.hidden ?? hidden;
    window.dispatchEvent(new Event('focus'));
  });

beforeEach(() => {
  chimes = 0;
  notifications = [];
  focused = true;
  hidden = false;
  localStorage.clear();
  resetAlertLedgerForTests();
  vi.stubGlobal('AudioContext', FakeAudioContext);
  vi.stubGlobal('Notification', FakeNotification);
  vi.spyOn(document, 'hasFocus').mockImplementation(() => focused);
  vi.spyOn(document, 'hidden', 'get').mockImplementation(() => hidden);
  useAppStore.setState({ user: { _id: 'me', role: 'vendor' }, isAuthenticated: true, activePage: 'dashboard', businessId: 'b1', businessObjectId: 'b1', language: 'tr' });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__QUELTO__;
  useUnsavedChangesStore.getState().reset();
  useAppStore.setState({ user: null, isAuthenticated: false, activePage: 'dashboard' });
});

describe('AlertCenter', () => {
  it('a new order while the window is hidden: one chime, one notification naming it, however often it is delivered', () => {
    setView({ hidden: true, focused: false });
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    deliver('new-order', order('o1')); // a reconnect's replay
    expect(chimes).toBe(1);
    expect(notifications.map(({ title, body, tag }) => ({ title, body, tag }))).toEqual([
      { title: 'Yeni sipariş #1042', body: '245,5 ₺ · Ayşe Yılmaz', tag: 'order:o1' },
    ]);
    expect(screen.getByTestId('alert-waiting').textContent).toContain('1 sipariş onay bekliyor');
  });

  it('a second window of the program stays quiet for an event the first one alerted', () => {
    setView({ hidden: true });
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    cleanup();
    resetAlertLedgerForTests(); // a fresh window: its own memory, the shared storage
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    expect(chimes).toBe(1);
    expect(notifications).toHaveLength(1);
  });

  it('never takes the focus from what the vendor is typing', () => {
    const field = document.createElement('input');
    document.body.append(field);
    field.focus();
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    expect(screen.getByTestId('alert-waiting')).toBeTruthy();
    expect(chimes).toBe(1);
    expect(document.activeElement).toBe(field);
    field.remove();
  });

  it('quiet on the orders page with the focus; the switch and the business decide the rest', () => {
    render(<AlertCenter />);
    act(() => useAppStore.setState({ activePage: 'siparisler' }));
    deliver('new-order', order('o1'));
    expect(chimes).toBe(0);

    act(() => useAppStore.setState({ activePage: 'dashboard' }));
    deliver('new-order', { ...order('o2'), businessId: 'b2' });
    deliver('new-order', { businessId: 'b2', order: { _id: 'o3', status: 'pending' } });
    expect(chimes).toBe(0);

    act(() => writePrefs({ ...DEFAULT_PREFS, newOrder: false }));
    deliver('new-order', order('o4'));
    deliver('new-appointment', { businessId: 'b1', appointment: { _id: 'a1', customerName: 'Mehmet' } });
    expect(chimes).toBe(1);
    expect(notifications).toHaveLength(0); // focused on another page: the chime alone
    expect(screen.queryByTestId('alert-waiting')).toBeNull();
  });

  it('clicking the notification opens the page that handles it, through the unsaved-changes guard', () => {
    setView({ focused: false });
    render(<AlertCenter />);
    deliver('new-order', order('t1', { orderSource: 'qr', tableId: 'x', tableName: 'Masa 4' }));
    expect(notifications[0].title).toBe('Yeni masa siparişi: Masa 4');
    // A page with unsaved edits armed the guard; it carries the action out once the vendor decides.
    act(() => {
      useUnsavedChangesStore.getState().registerCallbacks(() => undefined, () => undefined, (action) => action.run?.());
      useUnsavedChangesStore.getState().setDirty(true);
    });
    act(() => notifications[0].instance.onclick!());
    expect(useAppStore.getState().activePage).toBe('dashboard');
    expect(useUnsavedChangesStore.getState().dialogOpen).toBe(true);
    act(() => useUnsavedChangesStore.getState().confirmDiscard());
    expect(useAppStore.getState().activePage).toBe('qr-menu');
    // A booking opens the appointments page on the booking's day.
    deliver('new-appointment', { businessId: 'b1', appointment: { _id: 'a9', customerName: 'Mehmet', date: '2026-12-19', time: '14:30', status: 'pending' } });
    act(() => notifications[1].instance.onclick!());
    expect([useAppStore.getState().activePage, useAppStore.getState().pendingAppointmentDay]).toEqual(['randevular', '2026-12-19']);
  });

  it('rings every few seconds until the orders are seen, when the vendor chose so', () => {
    vi.useFakeTimers();
    writePrefs({ ...DEFAULT_PREFS, ringUntilSeen: true });
    setView({ focused: false });
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    expect(chimes).toBe(1);
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS * 3));
    expect(chimes).toBe(4);
    // The orders page alone is not seeing them while another program has the focus.
    act(() => useAppStore.setState({ activePage: 'siparisler' }));
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS));
    expect(chimes).toBe(5);
    setView({ focused: true });
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS * 3));
    expect(chimes).toBe(5);
    expect(screen.queryByTestId('alert-waiting')).toBeNull();
  });

  it('stops ringing when acknowledged, or when the order is answered elsewhere; off by default', () => {
    vi.useFakeTimers();
    setView({ focused: false });
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS * 2));
    expect(chimes).toBe(1);

    act(() => writePrefs({ ...DEFAULT_PREFS, ringUntilSeen: true }));
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS));
    expect(chimes).toBe(2);
    fireEvent.click(screen.getByTestId('alert-acknowledge'));
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS * 2));
    expect(chimes).toBe(2);

    deliver('new-order', order('o2'));
    deliver('order-status', { businessId: 'b1', orderId: 'o2', status: 'confirmed', previousStatus: 'pending' });
    act(() => void vi.advanceTimersByTime(RING_INTERVAL_MS * 2));
    expect(chimes).toBe(3);
    expect(screen.queryByTestId('alert-waiting')).toBeNull();
  });

  it('tells the tray how many orders wait and opens the orders page from it', async () => {
    const shell = installFakeShell({ 'tray|set_waiting': () => null });
    setView({ hidden: true });
    render(<AlertCenter />);
    deliver('new-order', order('o1'));
    deliver('new-order', order('o2'));
    await act(async () => undefined);
    expect(shell.calls.filter((c) => c.command === 'tray|set_waiting').map((c) => c.args)).toEqual([{ count: 0 }, { count: 1 }, { count: 2 }]);
    setView({ hidden: false, focused: true });
    await act(async () => shell.emit('tray:open-orders', {}));
    expect(useAppStore.getState().activePage).toBe('siparisler');
    await act(async () => undefined);
    expect(shell.calls.at(-1)).toEqual({ command: 'tray|set_waiting', args: { count: 0 } });
  });

  it('another running instance of the program had the order first: no second chime or notification, the tray still counts it', async () => {
    const shell = installFakeShell({ 'tray|set_waiting': () => null, 'alerts|claim': (args) => (args as { key: string }).key !== 'order:theirs' });
    setView({ hidden: true, focused: false });
    render(<AlertCenter />);
    deliver('new-order', order('theirs'));
    deliver('new-order', order('mine'));
    await eventually(() => expect(chimes).toBe(1));
    expect(notifications.map((n) => n.tag)).toEqual(['order:mine']);
    expect(shell.calls.filter((c) => c.command === 'alerts|claim').map((c) => c.args)).toEqual([{ key: 'order:theirs' }, { key: 'order:mine' }]);
    await eventually(() => expect(shell.calls.filter((c) => c.command === 'tray|set_waiting').at(-1)!.args).toEqual({ count: 2 }));
  });

  it('orders already waiting at sign-in are counted on the tray without a chime, until answered or seen', async () => {
    const server = await startServer((req, res) => {
      if (req.url.startsWith('/api/vendor/orders')) return sendJson(res, 200, { orders: [{ _id: 'w1', status: 'pending' }, { _id: 'w2', status: 'pending' }] });
      sendJson(res, 404, { error: 'x' });
    });
    try {
      useAppStore.setState({ apiBaseUrl: server.url, token: 't' });
      const shell = installFakeShell({ 'tray|set_waiting': () => null });
      setView({ hidden: true, focused: false });
      render(<AlertCenter />);
      const counts = () => shell.calls.filter((c) => c.command === 'tray|set_waiting').map((c) => (c.args as { count: number }).count);
      await eventually(() => expect(counts().at(-1)).toBe(2));
      expect(server.calls('/api/vendor/orders')[0].url).toBe('/api/vendor/orders?businessId=b1&status=pending');
      expect([chimes, notifications.length, screen.queryByTestId('alert-waiting')]).toEqual([0, 0, null]);
      // A replay of a waiting order is not news; an answer elsewhere takes it off.
      deliver('new-order', order('w1'));
      expect(chimes).toBe(0);
      deliver('order-status', { businessId: 'b1', orderId: 'w1', status: 'confirmed' });
      await eventually(() => expect(counts().at(-1)).toBe(1));
      setView({ hidden: false, focused: true });
      act(() => useAppStore.getState().setActivePage('siparisler'));
      await eventually(() => expect(counts().at(-1)).toBe(0));
    } finally {
      await server.close();
    }
  });

  it('the daily summary: yesterday\'s figures once a day, only when chosen', async () => {
    const server = await startServer((req, res) => {
      if (req.url.startsWith('/api/vendor/businesses')) return sendJson(res, 200, { businesses: [{ id: 'b1', workingHours: [] }] });
      sendJson(res, 200, { summary: { totalOrders: 12, totalRevenue: 1840.5, totalAppointments: 3 } });
    });
    try {
      useAppStore.setState({ apiBaseUrl: server.url, token: 't' });
      const first = render(<AlertCenter />);
      await new Promise((r) => setTimeout(r, 200));
      expect(server.calls().filter((c) => !c.url.startsWith('/api/vendor/orders'))).toHaveLength(0); // off by default

      first.unmount();
      writePrefs({ ...DEFAULT_PREFS, dailySummary: true });
      const second = render(<AlertCenter />);
      await eventually(() => expect(notifications).toHaveLength(1));
      expect(notifications[0]).toMatchObject({ title: 'Dünün özeti', body: '12 sipariş · 1.840,5 ₺ ciro · 3 randevu' });
      const now = new Date();
      const yesterday = localDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1, 12));
      const query = new URL(server.calls('/api/vendor/analytics')[0].url, server.url).searchParams;
      expect(Object.fromEntries(query)).toEqual({ businessId: 'b1', period: 'custom', startDate: yesterday, endDate: yesterday });

      // The next start the same day stays quiet.
      second.unmount();
      render(<AlertCenter />);
      await new Promise((r) => setTimeout(r, 200));
      expect(notifications).toHaveLength(1);
      expect(server.calls('/api/vendor/analytics')).toHaveLength(1);
    } finally {
      await server.close();
    }
  });
});
