import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { installFakeShell } from '@/test/fakeShell';
import { AppFrame } from './AppRoot';

// A small marketplace: two businesses (the second without branches), a subscription, notifications.
const BUSINESSES = [
  {
    _id: 'b1', id: 'b1', name: 'Lokanta', slug: 'lokanta', businessType: 'restaurant', features: { order: true, delivery: true, qrMenu: true },
    modules: { pos: true }, branches: [{ id: 'br1', name: 'Merkez' }, { id: 'br2', name: 'Sahil', features: { delivery: false } }],
  },
  { _id: 'b2', id: 'b2', name: 'Durak', businessType: 'taxi_station', features: { order: false }, modules: { rides: true }, branches: [] },
];
let unread = 12;
let notifications: { _id: string; title: string; isRead: boolean; type: string }[] = [];

let server: TestServer;
beforeAll(async () => {
  server = await startServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    switch (url.pathname) {
      case '/api/vendor/businesses':
        return sendJson(res, 200, { businesses: BUSINESSES });
      case '/api/admin/global-settings':
        return sendJson(res, 200, { settings: { suspendedProduct: true } });
      case '/api/vendor/subscription':
        return sendJson(res, 200, { subscription: url.searchParams.get('businessId') === 'b1' ? { status: 'active', activeAddons: ['delivery', 'qrMenu'] } : null });
      case '/api/vendor/dashboard':
        return sendJson(res, 200, { stats: { todayAppointments: 0, recentOrders: [], recentAppointments: [] } });
      case '/api/user/notifications':
        if (req.method === 'PUT') {
          const body = JSON.parse(req.body);
          if (body.markAll) notifications = notifications.map((n) => ({ ...n, isRead: true }));
          else notifications = notifications.map((n) => (n._id === body.notificationId ? { ...n, isRead: true } : n));
          return sendJson(res, 200, { ok: true });
        }
        return sendJson(res, 200, { notifications: notifications.slice(0, Number(url.searchParams.get('limit'))), unreadCount: unread });
      default:
        return sendJson(res, 404, { error: 'yok' });
    }
  });
});
afterAll(() => server.close());

beforeEach(() => {
  server.requests.length = 0;
  unread = 12;
  notifications = [
    { _id: 'n1', title: 'Yeni sipariş', isRead: false, type: 'order' },
    { _id: 'n2', title: 'Eski', isRead: true, type: 'other' },
  ];
  useUnsavedChangesStore.getState().reset();
  useAppStore.setState({
    apiBaseUrl: server.url, user: null, token: null, refreshToken: null, isAuthenticated: false, language: 'tr', theme: 'light',
    activePage: 'dashboard', businessId: null, businessSlug: null, businessObjectId: null, selectedBranchId: null,
    businessFeatures: {}, modules: {}, businessType: null, sidebarCollapsed: false,
  });
});
afterEach(() => {
  delete window.__QUELTO__;
});

// Lets the frame's background loads land inside act, as they would between two user actions.
const settle = () =>
  act(async () => {
    let seen = -1;
    while (seen !== server.requests.length) {
      seen = server.requests.length;
      await new Promise((r) => setTimeout(r, 150));
    }
  });

const signedIn = (role = 'vendor') =>
  useAppStore.setState({ user: { _id: 'u1', name: 'Demo Esnaf', role }, token: 't', refreshToken: 'r', isAuthenticated: true });

describe('Frame with the page registry', () => {
  it('restores the session from the shell; a role outside the panel keeps the landing screen', async () => {
    installFakeShell({ auth_get: () => ({ user: { _id: 'c1', name: 'Müşteri', role: 'user' }, token: 'tok', refreshToken: null }) });
    render(<AppFrame />);
    await settle();
    await eventually(() => expect(useAppStore.getState().isAuthenticated).toBe(true));
    expect(useAppStore.getState().token).toBe('tok');
    expect(document.querySelector('[data-screen="landing"]')).not.toBeNull();
    expect(document.querySelector('[data-frame="workspace"]')).toBeNull();
  });

  it('restores a vendor into the workspace on the first business and its first branch', async () => {
    installFakeShell({ auth_get: () => ({ user: { _id: 'u1', name: 'Demo Esnaf', role: 'vendor' }, token: 'tok', refreshToken: 'r' }) });
    useAppStore.setState({ businessId: 'stale-from-last-run' });
    render(<AppFrame />);
    await settle();
    await eventually(() => expect(useAppStore.getState()).toMatchObject({ businessId: 'b1', selectedBranchId: 'br1', businessType: 'restaurant', businessSlug: 'lokanta' }));
    // The workspace is its own chunk, loaded after sign-in.
    expect((await screen.findByTestId('user-name')).textContent).toBe('Demo Esnaf');
    expect(document.querySelector('[data-frame="workspace"]')).not.toBeNull();
  });

  it('shows the dashboard for an unknown page key, titled with the key', async () => {
    signedIn();
    useAppStore.setState({ activePage: 'abc' });
    render(<AppFrame />);
    await settle();
    expect((await screen.findByTestId('page-title')).textContent).toBe('abc');
    await screen.findByTestId('dashboard');
  });

  it('opens a page in its own chunk under its sidebar title', async () => {
    signedIn();
    useAppStore.setState({ activePage: 'kampanyalar' });
    render(<AppFrame />);
    await settle();
    await screen.findByTestId('campaigns-page');
    expect(screen.getByTestId('page-title').textContent).toBe('Kampanyalar');
  });

  it('switching to a business without branches empties and disables the branch selector', async () => {
    signedIn();
    render(<AppFrame />);
    await settle();
    await eventually(() => expect(useAppStore.getState().businessId).toBe('b1'));
    const business = await screen.findByTestId('business-select');
    await eventually(() => expect((business as HTMLSelectElement).disabled).toBe(false));
    // Delivery is a paid add-on here and on for the business: shown until a branch switches it off.
    await eventually(() => expect(document.querySelector('[data-page="teslimat-bolgeleri"]')).not.toBeNull());
    fireEvent.change(screen.getByTestId('branch-select'), { target: { value: 'br2' } });
    await settle();
    expect(useAppStore.getState().businessFeatures).toEqual({ order: true, delivery: false, qrMenu: true });
    expect(document.querySelector('[data-page="teslimat-bolgeleri"]')).toBeNull();

    fireEvent.change(business, { target: { value: 'b2' } });

    await settle();
    const branch = screen.getByTestId('branch-select') as HTMLSelectElement;
    expect(useAppStore.getState()).toMatchObject({ businessId: 'b2', selectedBranchId: null, businessType: 'taxi_station' });
    expect(branch.disabled).toBe(true);
    expect(branch.options.length).toBe(0);
    expect(document.querySelector('[data-page="taksi"]')).not.toBeNull();
    expect(document.querySelector('[data-page="siparisler"]')).toBeNull();
  });

  it('a page that changed the branches makes the sidebar read the list again; a deleted selected branch gives way', async () => {
    signedIn();
    render(<AppFrame />);
    await settle();
    await eventually(() => expect(useAppStore.getState().selectedBranchId).toBe('br1'));
    const saved = BUSINESSES[0].branches;
    BUSINESSES[0].branches = [saved[1], { id: 'br3', name: 'Moda' }];
    try {
      act(() => useAppStore.getState().businessesChanged());
      await settle();
      const branch = screen.getByTestId('branch-select') as HTMLSelectElement;
      expect([...branch.options].map((o) => o.textContent)).toEqual(['Sahil', 'Moda']);
      expect(useAppStore.getState().selectedBranchId).toBe('br2');
    } finally {
      BUSINESSES[0].branches = saved;
    }
  });

  it('asks the unsaved-changes guard before switching business or page', async () => {
    signedIn();
    render(<AppFrame />);
    await settle();
    await eventually(() => expect(useAppStore.getState().businessId).toBe('b1'));
    const business = await screen.findByTestId('business-select');
    await eventually(() => expect((business as HTMLSelectElement).disabled).toBe(false));
    act(() => useUnsavedChangesStore.getState().setDirty(true));
    fireEvent.change(business, { target: { value: 'b2' } });
    await settle();
    expect(useAppStore.getState().businessId).toBe('b1');
    expect(useUnsavedChangesStore.getState().pendingAction).toMatchObject({ type: 'navigate', target: 'business-switch' });
    expect(screen.getByText('Kaydedilmemiş Değişiklikler')).toBeTruthy();
    act(() => useUnsavedChangesStore.getState().cancelAction());
    fireEvent.click(document.querySelector('[data-page="musteriler"]')!);
    await settle();
    expect(useAppStore.getState().activePage).toBe('dashboard');
    expect(useUnsavedChangesStore.getState().pendingAction).toMatchObject({ type: 'navigate', target: 'musteriler' });
    // A page that armed the guard carries the action out after the user discards.
    act(() => {
      const guard = useUnsavedChangesStore.getState();
      guard.registerCallbacks(() => undefined, () => undefined, (action) => action.run?.());
      guard.confirmDiscard();
    });
    expect(useAppStore.getState().activePage).toBe('musteriler');
  });

  it('notifications: "9+" badge, the panel, mark one, mark all', async () => {
    signedIn();
    render(<AppFrame />);
    await settle();
    const badge = await screen.findByTestId('notification-badge');
    expect(badge.textContent).toBe('9+');
    expect(server.calls('/api/user/notifications')[0].url).toBe('/api/user/notifications?limit=1');
    fireEvent.click(screen.getByTestId('notification-bell'));
    await settle();
    await screen.findByText('Yeni sipariş');
    expect(server.calls('/api/user/notifications').some((r) => r.url === '/api/user/notifications?limit=20')).toBe(true);
    fireEvent.click(screen.getAllByTestId('notification-row')[1]); // already read: nothing sent
    fireEvent.click(screen.getAllByTestId('notification-row')[0]);
    await settle();
    await eventually(() => expect(screen.getByTestId('notification-badge').textContent).toBe('9+'));
    await eventually(() => expect(screen.getAllByTestId('notification-row')[0].dataset.read).toBe('true'));
    expect(server.calls('/api/user/notifications').filter((r) => r.method === 'PUT').map((r) => JSON.parse(r.body))).toEqual([{ notificationId: 'n1' }]);
    fireEvent.click(screen.getByText('Tümünü okundu say'));
    await settle();
    await eventually(() => expect(screen.queryByTestId('notification-badge')).toBeNull());
  });

  it('sign-out from the header returns to the signed-out screens at once', async () => {
    signedIn();
    render(<AppFrame />);
    await settle();
    fireEvent.click(screen.getByTestId('logout'));
    await settle();
    expect(useAppStore.getState().isAuthenticated).toBe(false);
    expect(document.querySelector('[data-screen]')).not.toBeNull();
  });
});
