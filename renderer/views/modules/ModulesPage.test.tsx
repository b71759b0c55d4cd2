import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { ModulesPage } from './ModulesPage';

let server: TestServer;
let refuse = false;

beforeAll(async () => {
  server = await startServer((req, res) => {
    if (refuse) return sendJson(res, 403, { error: 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık' });
    sendJson(res, 200, { modules: { ...JSON.parse(req.body).modules, fromServer: true } });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  refuse = false;
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', businessSlug: 'bogaz otel', businessType: 'hotel', modules: {} });
});

const rows = () => screen.queryAllByTestId('module-row').map((r) => r.textContent);

describe('modules page', () => {
  it('a hotel without settings lists what the platform offers, all off; saving replaces the store map with the answer', async () => {
    render(<ModulesPage />);
    expect(screen.getByText('İşletme tipiniz: hotel')).toBeTruthy();
    expect(rows()).toEqual(['Oda / KonaklamaPasif', 'HousekeepingPasif', 'Oda Hesabı (Room Charge)Pasif']);
    fireEvent.click(screen.getByRole('switch', { name: 'Oda / Konaklama' }));
    expect(rows()[0]).toBe('Oda / KonaklamaAktif');
    expect(useAppStore.getState().modules).toEqual({}); // nothing changes before saving
    fireEvent.click(screen.getByTestId('modules-save'));
    await eventually(() => expect(useAppStore.getState().modules).toEqual({ rooms: true, fromServer: true }));
    expect(server.calls()[0].url).toBe('/api/businesses/bogaz%20otel/modules');
    expect(JSON.parse(server.calls()[0].body)).toEqual({ modules: { rooms: true } });
    expect(screen.getByText('Kaydedildi.')).toBeTruthy();
  });

  it('a refused save shows the server text; other types list their own modules or none', async () => {
    refuse = true;
    const { unmount } = render(<ModulesPage />);
    fireEvent.click(screen.getByTestId('modules-save'));
    await screen.findByText('Bu işlem yalnızca işletme sahibine ve yöneticilerine açık');
    unmount();
    for (const [type, expected] of [
      ['market', ['POS / AdisyonPasif']],
      ['taxi_station', []],
    ] as const) {
      useAppStore.setState({ businessType: type });
      const view = render(<ModulesPage />);
      expect(rows()).toEqual(expected);
      if (expected.length === 0) expect(screen.getByTestId('modules-empty').textContent).toBe('Bu işletme tipi için modül tanımlı değil.');
      view.unmount();
    }
  });
});
