import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { RoomCatalogue } from './RoomCatalogue';

let server: TestServer;
let rooms: Record<string, unknown>[];
let failPut = false;
let n = 0;

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/vendor/resources' && req.method === 'GET') return sendJson(res, 200, { resources: rooms });
    if (path === '/api/vendor/resources' && req.method === 'PUT') {
      if (failPut) return sendJson(res, 400, { error: 'Eksik veya geçersiz alan: resources.0.name' });
      rooms = JSON.parse(req.body).resources.map((r: { id: string }) => ({ ...r, id: r.id || `new${++n}` }));
      return sendJson(res, 200, { resources: rooms });
    }
    if (path === '/api/vendor/hotel-reservation-settings' && req.method === 'GET')
      return sendJson(res, 200, { reservationDepositAmount: 100, reservationDepositPercent: 20, checkInTime: '15:00', checkOutTime: '11:00', facilities: ['spa'] });
    if (path === '/api/vendor/hotel-reservation-settings' && req.method === 'PATCH') return sendJson(res, 200, {});
    sendJson(res, 404, { error: 'yok' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  failPut = false;
  server.requests.length = 0;
  rooms = [{ id: 'r1', name: 'Oda 1', pricePerNight: 1500, capacity: 2, status: 'maintenance', bedType: 'king', amenities: ['wifi'], vendorTag: 7 }];
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', businessId: 'h1' });
});

const lastPut = () => JSON.parse(server.calls('/api/vendor/resources').filter((r) => r.method === 'PUT').at(-1)!.body).resources;

describe('room catalogue', () => {
  it('lists rooms, adds one with normalised amenities, keeps unknown members, and deletes after asking', async () => {
    render(<RoomCatalogue compact />);
    expect(screen.getByText('Oda envanteri ve giriş-çıkış ayarları.')).toBeTruthy();
    const card = await screen.findByTestId('room-card');
    expect(card.textContent).toContain('Bakım');
    expect(card.textContent).toContain('King Yatak');
    expect(card.textContent).toContain('1.500 TL');

    fireEvent.click(screen.getByTestId('new-room'));
    let dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByTestId('room-save'));
    expect(screen.getByRole('alert').textContent).toBe('Oda adı gerekli');
    fireEvent.change(within(dialog).getByPlaceholderText('Standart çift oda'), { target: { value: ' Suit ' } });
    fireEvent.change(within(dialog).getByLabelText('Kapasite (kişi)'), { target: { value: '0' } });
    const custom = within(dialog).getByRole('textbox', { name: 'Özel olanak ekle...' });
    for (const text of ['  wi-fi ', 'Dus', 'Duş']) {
      fireEvent.change(custom, { target: { value: text } });
      fireEvent.keyDown(custom, { key: 'Enter' });
    }
    expect(within(dialog).getAllByTestId('amenity-chip').map((c) => c.textContent)).toEqual(['WiFi', 'Duş']);
    fireEvent.click(within(dialog).getByText('Fotoğraf ekle'));
    fireEvent.change(within(dialog).getByLabelText('Fotoğraf 1'), { target: { value: 'https://x/a.jpg' } });
    fireEvent.click(within(dialog).getByTestId('room-save'));
    await eventually(() => expect(screen.getAllByTestId('room-card')).toHaveLength(2));
    expect(screen.getByRole('status').textContent).toBe('Oda kataloğu güncellendi.');
    const sent = lastPut();
    expect(sent[0]).toMatchObject({ id: 'r1', vendorTag: 7, pricePerUnit: 1500 });
    expect(sent[1]).toMatchObject({ id: '', name: 'Suit', capacity: 1, amenities: ['WiFi', 'Duş'], image: 'https://x/a.jpg', images: ['https://x/a.jpg'] });

    fireEvent.click(within(screen.getAllByTestId('room-card')[0]).getByText('Sil'));
    fireEvent.click(within(screen.getByRole('alertdialog')).getByText('Sil'));
    await eventually(() => expect(lastPut().map((r: { id: string }) => r.id)).toEqual(['new1']));

    // A refused save shows the server's text inside the dialog, which stays open with what was typed.
    failPut = true;
    fireEvent.click(within(screen.getAllByTestId('room-card')[0]).getByText('Düzenle'));
    dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByTestId('room-save'));
    await eventually(() => expect(screen.getByTestId('room-catalogue').textContent).toContain('Eksik veya geçersiz alan: resources.0.name'), 8000);
    expect(within(screen.getByRole('dialog')).getByRole('alert').textContent).toBe('Eksik veya geçersiz alan: resources.0.name');
  });

  it('settings open in fixed mode when both deposits are set and save the percent as 0', async () => {
    render(<RoomCatalogue />);
    await screen.findByTestId('room-card');
    fireEvent.click(screen.getByRole('tab', { name: 'Otel ayarları' }));
    expect((screen.getByRole('radio', { name: 'Sabit tutar (TL)' }) as HTMLInputElement).checked).toBe(true);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Asansör' }));
    fireEvent.click(screen.getByTestId('hotel-settings-save'));
    await screen.findByText('Otel ayarları kaydedildi');
    const body = JSON.parse(server.calls('/api/vendor/hotel-reservation-settings').find((r) => r.method === 'PATCH')!.body);
    expect(body).toEqual({ reservationDepositAmount: 100, reservationDepositPercent: 0, checkInTime: '15:00', checkOutTime: '11:00', facilities: ['spa', 'elevator'] });
  });
});
