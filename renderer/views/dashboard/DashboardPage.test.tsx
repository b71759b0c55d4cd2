import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { DashboardPage } from './DashboardPage';
import { watchShown } from '@/test/watchShown';

let server: TestServer;
let appointmentStatus = 'pending';
let failSummary = false;
let failPatch = false;
let subscription: unknown = { status: 'active', endDate: new Date(Date.now() + 36 * 3_600_000).toISOString() };

beforeAll(async () => {
  server = await startServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    switch (url.pathname) {
      case '/api/vendor/dashboard':
        if (failSummary) return sendJson(res, 500, { error: 'boom' });
        return sendJson(res, 200, {
          stats: {
            todayAppointments: 3, pendingOrders: 2, dailyRevenue: 1234.5, totalCustomers: 40,
            recentAppointments: [{ _id: 'a1', customerName: 'Selin', service: 'Fön', time: '10:30', status: appointmentStatus }],
            recentOrders: [
              { _id: 'o1', orderNumber: '1001', customerName: 'Ayşe', itemCount: 0, total: 99.9, status: 'pending' },
              { _id: 'o2', orderNumber: '1002', customerName: 'Ali', itemCount: 3, total: 250, status: 'waiting', createdAt: new Date().toISOString() },
            ],
          },
        });
      case '/api/vendor/businesses':
        return sendJson(res, 200, [{ id: 'b1', name: 'Salon Işık' }]);
      case '/api/vendor/subscription':
        return sendJson(res, 200, { subscription });
      case '/api/vendor/appointments':
        if (failPatch) return sendJson(res, 500, { error: 'no' });
        appointmentStatus = JSON.parse(req.body).status;
        return sendJson(res, 200, { ok: true });
      default:
        return sendJson(res, 404, { error: 'yok' });
    }
  });
});
afterAll(() => server.close());

beforeEach(() => {
  server.requests.length = 0;
  appointmentStatus = 'pending';
  failSummary = false;
  failPatch = false;
  subscription = { status: 'active', endDate: new Date(Date.now() + 36 * 3_600_000).toISOString() };
  sessionStorage.clear();
  useAppStore.setState({
    apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'b1', activePage: 'dashboard',
    businessFeatures: { qrMenu: false, order: true },
  });
});

// Lets the page's loads land inside act, as they would between two user actions.
const settle = () =>
  act(async () => {
    let seen = -1;
    while (seen !== server.requests.length) {
      seen = server.requests.length;
      await new Promise((r) => setTimeout(r, 100));
    }
  });

describe('DashboardPage', () => {
  it('asks for a business when none is selected and requests nothing', async () => {
    useAppStore.setState({ businessId: null });
    render(<DashboardPage />);
    await settle();
    expect(screen.getByText("Panel için sidebar'dan bir işletme seçin.")).toBeTruthy();
    expect(server.calls().length).toBe(0);
  });

  it('shows the loader, never the error text, until the first answer', async () => {
    const container = document.body.appendChild(document.createElement('div'));
    const error = watchShown(container, 'Veriler yüklenemedi.');
    render(<DashboardPage />, { container });
    await eventually(() => expect(screen.getByTestId('dashboard-title')).toBeTruthy());
    expect(error.ever()).toBe(false);
    error.stop();
  });

  it('shows the figures, the warning with days left, the tiles by feature and both lists', async () => {
    render(<DashboardPage />);
    await settle();
    expect(await screen.findByTestId('dashboard-title')).toHaveProperty('textContent', 'Salon Işık');
    expect(screen.getByText('1.234,5 ₺')).toBeTruthy();
    const warning = await screen.findByTestId('subscription-warning');
    expect(warning.textContent).toContain('Seçili işletmenin aboneliği 2 gün içinde bitecek.');
    // qrMenu false hides table management; appointment (no key) still shows, without any add-on.
    const management = screen.getByTestId('shortcuts-management');
    expect(management.querySelector('[data-page="qr-menu"]')).toBeNull();
    expect(management.querySelector('[data-page="randevular"]')).not.toBeNull();
    const lines = screen.getAllByTestId('order-line').map((l) => l.textContent);
    expect(lines).toEqual(['99,9 ₺', '3 ürün · 250 ₺']);
    expect(within(screen.getByTestId('recent-orders')).getByText('waiting')).toBeTruthy();
    expect(within(screen.getByTestId('appointment-row')).getByText('Fön · 10:30')).toBeTruthy();

    fireEvent.click(within(warning).getByRole('button'));

    await settle();
    expect(sessionStorage.getItem('quelto-settings-tab')).toBe('subscription');
    expect(useAppStore.getState().activePage).toBe('ayarlar');
  });

  it('an expired subscription warns; tiles switched off by feature go', async () => {
    useAppStore.setState({ businessFeatures: { order: false, qrMenu: false, appointment: false } });
    subscription = { status: 'expired' };
    render(<DashboardPage />);
    await settle();
    const warning = await screen.findByTestId('subscription-warning');
    expect(warning.textContent).toContain('Abonelik süresi doldu');
    const management = screen.getByTestId('shortcuts-management');
    expect(management.querySelectorAll('button').length).toBe(3);
  });

  it('confirming a pending appointment sends the change and reloads the summary', async () => {
    render(<DashboardPage />);
    await settle();
    const row = await screen.findByTestId('appointment-row');
    fireEvent.click(within(row).getByRole('button', { name: 'Onayla' }));
    await settle();
    await eventually(() => expect(within(screen.getByTestId('appointment-row')).queryByText('Onaylandı')).not.toBeNull());
    expect(within(screen.getByTestId('appointment-row')).queryByRole('button', { name: 'Onayla' })).toBeNull();
    const patch = server.calls('/api/vendor/appointments')[0];
    expect(patch.method).toBe('PATCH');
    expect(JSON.parse(patch.body)).toEqual({ appointmentId: 'a1', status: 'confirmed', businessId: 'b1' });
    expect(server.calls('/api/vendor/dashboard').length).toBe(2);
  });

  it('a failed quick action changes nothing and shows nothing', async () => {
    failPatch = true;
    render(<DashboardPage />);
    await settle();
    const row = await screen.findByTestId('appointment-row');
    fireEvent.click(within(row).getByRole('button', { name: 'İptal' }));
    await settle();
    await eventually(() => expect(server.calls('/api/vendor/appointments').length).toBe(1));
    await eventually(() => expect((within(screen.getByTestId('appointment-row')).getByRole('button', { name: 'İptal' }) as HTMLButtonElement).disabled).toBe(false));
    expect(within(screen.getByTestId('appointment-row')).getByText('Bekliyor')).toBeTruthy();
    expect(server.calls('/api/vendor/dashboard').length).toBe(1);
  });

  it('a failed load shows the error with a retry that loads again', async () => {
    failSummary = true;
    render(<DashboardPage />);
    await settle();
    await screen.findByText('Veriler yüklenemedi.');
    failSummary = false;
    fireEvent.click(screen.getByRole('button', { name: 'Tekrar Dene' }));
    await settle();
    await screen.findByTestId('dashboard');
  });
});
