import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { TaxiPage } from './TaxiPage';

let server: TestServer;
let requests: Record<string, unknown>[];
let failRequests = false;
let busyDriver = '';

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/vendor/rides/requests') return failRequests ? sendJson(res, 500, { error: 'x' }) : sendJson(res, 200, { requests });
    if (path === '/api/vendor/rides/drivers')
      return sendJson(res, 200, {
        profiles: [{ _id: 'p1', displayName: 'Hasan', userId: { _id: 'u1', name: 'Hasan Y' } }, { _id: 'p2', userId: { _id: 'u2', name: 'Murat' } }],
        vehicles: [{ _id: 'v1', plate: '34 T 1', brand: 'Fiat', assignedDriverId: 'u1' }, { _id: 'v2', plate: '34 T 2', assignedDriverId: 'u1' }, { _id: 'v3', plate: '34 T 3' }],
      });
    if (req.method === 'POST' && busyDriver && req.body.includes(busyDriver)) return sendJson(res, 409, { error: 'Sürücü başka bir yolculukta' });
    if (req.method === 'POST') {
      requests = requests.filter((r) => !req.url.includes(String(r._id)));
      return sendJson(res, 200, {});
    }
    sendJson(res, 404, { error: 'yok' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  failRequests = false;
  busyDriver = '';
  server.requests.length = 0;
  requests = [
    { _id: 'r1', customerName: 'Ayşe', status: 'searching', fareSnapshot: { distanceKm: 12.5, durationMinutes: 24, estimatedFareMin: 420, estimatedFareMax: 510, currency: 'TRY' }, pickup: { city: 'İstanbul', district: 'Kadıköy' }, dropoff: {} },
    { _id: 'r2', status: 'searching', fareSnapshot: { distanceKm: 3, durationMinutes: 9, estimatedFareMin: 100, estimatedFareMax: 130, currency: 'TRY' }, pickup: { address: 'Moda' }, dropoff: { address: 'İskele' } },
  ];
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', businessObjectId: 'taxi1', businessPermissions: null, managerRole: null });
});

describe('taxi page', () => {
  it('lists waiting requests; the chosen driver narrows the vehicles; assigning without a vehicle sends none and reloads', async () => {
    render(<TaxiPage />);
    const first = (await screen.findAllByTestId('ride-request'))[0];
    expect(first.textContent).toContain('Sürücü aranıyor');
    expect(within(first).getByTestId('fare-line').textContent).toBe('12,5 km · 24 dk · 420 - 510 TRY');
    expect([within(first).getByTestId('pickup').textContent, within(first).getByTestId('dropoff').textContent]).toEqual(['İstanbul / Kadıköy', 'Konum seçildi']);
    expect(screen.getAllByTestId('ride-request')[1].textContent).toContain('Müşteri');
    expect(server.calls('/api/vendor/rides/drivers')[0].url).toBe('/api/vendor/rides/drivers?businessId=taxi1');

    const [driver, vehicle] = within(first).getAllByRole('combobox') as HTMLSelectElement[];
    const button = within(first).getByRole('button', { name: 'Sürücüye Ata' }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    expect([...vehicle.options].map((o) => o.text)).toEqual(['Araç seç', '34 T 1 · Fiat', '34 T 2', '34 T 3']);
    fireEvent.change(driver, { target: { value: 'p1' } });
    expect([...vehicle.options].map((o) => o.text)).toEqual(['Araç seç', '34 T 1 · Fiat', '34 T 2']);
    fireEvent.change(driver, { target: { value: 'p2' } });
    expect(vehicle.options).toHaveLength(4); // Murat has none of his own: every vehicle
    fireEvent.click(button);
    await eventually(() => expect(screen.getAllByTestId('ride-request')).toHaveLength(1));
    const sent = server.calls('/api/vendor/rides/r1/assign')[0];
    expect(JSON.parse(sent.body)).toEqual({ businessId: 'taxi1', profileId: 'p2' });
  });

  it('a view-only manager sees the requests but cannot assign, and is told why', async () => {
    useAppStore.setState({ businessPermissions: [], managerRole: 'readonly', language: 'tr' });
    render(<TaxiPage />);
    const first = (await screen.findAllByTestId('ride-request'))[0];
    fireEvent.change(within(first).getAllByRole('combobox')[0], { target: { value: 'p1' } });
    const button = within(first).getByRole('button', { name: 'Sürücüye Ata' }) as HTMLButtonElement;
    expect([button.disabled, button.title]).toEqual([true, 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")']);
    expect(screen.getByTestId('role-notice')).toBeTruthy();
  });

  it('a failed load shows the empty list text; without a business the drivers are asked without a query and nothing is assigned', async () => {
    failRequests = true;
    useAppStore.setState({ businessObjectId: null });
    render(<TaxiPage />);
    await screen.findByText('Bekleyen taksi çağrısı yok.');
    expect(server.calls('/api/vendor/rides/drivers')[0].url).toBe('/api/vendor/rides/drivers');
    failRequests = false;
    fireEvent.click(screen.getByRole('button', { name: 'Yenile' }));
    const first = (await screen.findAllByTestId('ride-request'))[0];
    fireEvent.change(within(first).getAllByRole('combobox')[0], { target: { value: 'p1' } });
    fireEvent.click(within(first).getByRole('button', { name: 'Sürücüye Ata' }));
    await new Promise((r) => setTimeout(r, 100));
    expect(server.calls().filter((r) => r.method === 'POST')).toHaveLength(0);
  });

  it('an assignment refused for a busy driver says so on its request, which stays with the choice made', async () => {
    busyDriver = 'p1';
    render(<TaxiPage />);
    const first = (await screen.findAllByTestId('ride-request'))[0];
    const [driver] = within(first).getAllByRole('combobox') as HTMLSelectElement[];
    fireEvent.change(driver, { target: { value: 'p1' } });
    fireEvent.click(within(first).getByRole('button', { name: 'Sürücüye Ata' }));
    await eventually(() => expect(within(first).getByRole('alert').textContent).toBe('Sürücü başka bir yolculukta'), 10_000);
    expect(screen.getAllByTestId('ride-request')).toHaveLength(2);
    expect(driver.value).toBe('p1');
    expect(within(screen.getAllByTestId('ride-request')[1]).queryByRole('alert')).toBeNull();
  });
});
