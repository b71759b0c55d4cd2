import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { ParkingPage } from './ParkingPage';

let server: TestServer;
let slots: Record<string, unknown>[];
let reservations: Record<string, unknown>[];
const today = new Date().toISOString().slice(0, 10);

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path !== '/api/vendor/parking') return sendJson(res, 404, { error: 'yok' });
    if (req.method === 'GET') return sendJson(res, 200, { parkingSlots: slots, reservations, blockedTimes: [{ _id: 'b1', date: today, startTime: null, endTime: null, reason: 'Etkinlik', allSlots: true, slotId: null }] });
    if (req.method === 'PATCH') {
      slots = JSON.parse(req.body).parkingSlots;
      return sendJson(res, 200, { parkingSlots: slots });
    }
    if (req.method === 'POST') {
      if (JSON.parse(req.body).customerName === 'Çakışma') return sendJson(res, 409, { error: 'Bu park alanı seçilen saatlerde dolu' });
      return sendJson(res, 201, {});
    }
    if (req.method === 'DELETE') return sendJson(res, 200, { ok: true });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  server.requests.length = 0;
  slots = [
    { id: 's1', name: 'A-1', type: 'normal', status: 'available' },
    { id: 's2', name: 'A-2', type: 'disabled', status: 'occupied' },
    { id: 's3', name: 'B-1', type: 'ev', status: 'blocked' },
  ];
  reservations = [
    { _id: 'r1', slotName: 'A-2', customerName: 'Ali', customerPhone: '0555', plateNumber: '34 AB 1', date: today, startTime: '09:00', endTime: '11:00', status: 'active' },
    { _id: 'r2', slotName: 'A-1', customerName: 'Veli', date: today, startTime: '12:00', endTime: '13:00', status: 'cancelled' },
    { _id: 'r3', slotName: 'A-1', customerName: 'Can', date: '2030-01-01', startTime: '12:00', endTime: '13:00', status: 'active' },
  ];
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'park1', businessPermissions: null, managerRole: null });
});

const posts = () => server.calls('/api/vendor/parking').filter((r) => r.method === 'POST').map((r) => ({ url: r.url, body: JSON.parse(r.body) }));

describe('parking page', () => {
  it('loads without a day and then with the UTC day; shows figures, tiles and the day in the reservations tab', async () => {
    render(<ParkingPage />);
    await screen.findByTestId('slot-grid');
    const gets = server.calls('/api/vendor/parking').map((r) => r.url);
    expect(gets).toContain('/api/vendor/parking?businessId=park1');
    expect(gets).toContain(`/api/vendor/parking?businessId=park1&date=${today}`);
    expect(screen.getAllByTestId('slot-tile').map((t) => t.getAttribute('title'))).toEqual(['A-1 — Boş', 'A-2 — Dolu', 'B-1 — Bloke']);
    expect(screen.getByText('Bugün Rezervasyon').parentElement!.textContent).toContain('2');
    fireEvent.click(screen.getByRole('tab', { name: 'Rezervasyonlar' }));
    expect(screen.getByTestId('day-count').textContent).toBe('2 rezervasyonlar');
    expect(screen.getAllByTestId('reservation-row').map((r) => within(r).getAllByRole('cell')[4].textContent)).toEqual(['Aktif', 'Tamamlandı']);
    fireEvent.change(screen.getByTestId('day-field'), { target: { value: '2030-01-01' } });
    await eventually(() => expect(server.calls().some((r) => r.url.endsWith('date=2030-01-01'))).toBe(true));
    await eventually(() => expect(screen.getByTestId('day-count').textContent).toBe('1 rezervasyonlar'));
    fireEvent.click(within(screen.getAllByTestId('reservation-row')[0]).getByRole('button'));
    await eventually(() => expect(server.calls().find((r) => r.method === 'DELETE')!.url).toBe('/api/vendor/parking?id=r3&type=reservation&businessId=park1'));
    fireEvent.click(screen.getByRole('tab', { name: 'Bloke Zamanlar' }));
    expect((await screen.findByTestId('blocked-row')).textContent).toContain('Tüm GünTüm AlanlarEtkinlik');
  });

  it('a reservation offers only free spaces and is not sent without a phone; a block is not sent without a reason', async () => {
    render(<ParkingPage />);
    await screen.findByTestId('slot-grid');
    fireEvent.click(screen.getByTestId('reservation-button'));
    let dialog = screen.getByRole('dialog');
    const [slot] = within(dialog).getAllByRole('combobox') as HTMLSelectElement[];
    expect([...slot.options].map((o) => o.text)).toEqual(['Alan seçin...', 'A-1 — Normal']);
    fireEvent.change(slot, { target: { value: 's1' } });
    fireEvent.change(within(dialog).getByPlaceholderText('Müşteri Adı'), { target: { value: 'Deniz' } });
    fireEvent.click(within(dialog).getByTestId('reservation-save'));
    expect(posts()).toHaveLength(0);
    fireEvent.change(within(dialog).getByPlaceholderText('+90 5XX XXX XXXX'), { target: { value: '0555' } });
    fireEvent.click(within(dialog).getByTestId('reservation-save'));
    await eventually(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(posts()[0]).toEqual({
      url: '/api/vendor/parking?businessId=park1',
      body: { businessId: 'park1', type: 'reservation', slotId: 's1', slotName: 'A-1', customerName: 'Deniz', customerPhone: '0555', plateNumber: '', date: today, startTime: '09:00', endTime: '18:00' },
    });

    fireEvent.click(screen.getByTestId('block-button'));
    dialog = screen.getByRole('dialog');
    fireEvent.click(within(dialog).getByRole('checkbox', { name: 'Tüm Alanlar' }));
    expect([...(within(dialog).getAllByRole('combobox').at(-1) as HTMLSelectElement).options].map((o) => o.text)).toEqual(['Alan seçin...', 'A-1', 'A-2', 'B-1']);
    fireEvent.click(within(dialog).getByTestId('block-save'));
    expect(posts()).toHaveLength(1);
    fireEvent.click(within(dialog).getByRole('checkbox', { name: 'Tüm Gün' }));
    fireEvent.change(within(dialog).getByPlaceholderText('Bakım, etkinlik vb.'), { target: { value: 'Bakım' } });
    fireEvent.change(within(dialog).getAllByRole('combobox').at(-1)!, { target: { value: 's3' } });
    fireEvent.click(within(dialog).getByTestId('block-save'));
    await eventually(() => expect(posts()).toHaveLength(2));
    expect(posts()[1]).toEqual({ url: '/api/vendor/parking', body: { businessId: 'park1', type: 'block', date: today, startTime: null, endTime: null, reason: 'Bakım', allSlots: false, slotId: 's3' } });
  });

  it.each([
    ['a view-only manager', [], 'readonly', true, 'Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")'],
    ['a manager with daily work', ['daily'], 'full', false, null],
  ])('%s: what their role does not allow is shown disabled with the reason', async (_who, permissions, role, locked, notice) => {
    useAppStore.setState({ businessPermissions: permissions, managerRole: role });
    render(<ParkingPage />);
    await screen.findByTestId('slot-grid');
    expect(screen.queryByTestId('role-notice')?.textContent ?? null).toBe(notice);
    expect(screen.getByTestId('reservation-button').matches(':disabled')).toBe(locked);
    expect(screen.getByTestId('block-button').matches(':disabled')).toBe(locked);
    fireEvent.click(screen.getByRole('tab', { name: 'Rezervasyonlar' }));
    expect(within(screen.getAllByTestId('reservation-row')[0]).getByRole('button').matches(':disabled')).toBe(locked);
  });

  it('laying out the car park is not offered to a branch manager', async () => {
    slots = [];
    useAppStore.setState({ businessPermissions: ['daily', 'branchSettings'], managerRole: 'full' });
    render(<ParkingPage />);
    expect((await screen.findByRole('button', { name: 'Park Alanlarını Tanımla' })).matches(':disabled')).toBe(true);
    expect(screen.getByTestId('role-notice').textContent).toBe('Bu işlem yalnızca işletme sahibine ve yöneticilerine açık');
  });

  it('without spaces shows the set-up; two named rows become two spaces numbered 0 and 1', async () => {
    slots = [];
    render(<ParkingPage />);
    fireEvent.click(await screen.findByRole('button', { name: 'Park Alanlarını Tanımla' }));
    const dialog = screen.getByRole('dialog');
    const name = (i: number) => within(dialog).getAllByPlaceholderText('ör. A1')[i];
    fireEvent.change(name(0), { target: { value: '  ' } });
    expect((within(dialog).getByTestId('setup-save') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(name(0), { target: { value: 'P1' } });
    fireEvent.click(within(dialog).getByText('Alan Ekle'));
    fireEvent.click(within(dialog).getByText('Alan Ekle'));
    fireEvent.change(name(2), { target: { value: 'P2' } });
    fireEvent.click(within(dialog).getByTestId('setup-save'));
    await eventually(() => expect(screen.getAllByTestId('slot-tile')).toHaveLength(2));
    const sent = JSON.parse(server.calls().find((r) => r.method === 'PATCH')!.body);
    expect(sent.parkingHourlyRate).toBe(20);
    expect(sent.parkingSlots.map((s: { id: string; name: string }) => [s.id.replace(/^slot_\d+_/, '_'), s.name])).toEqual([['_0', 'P1'], ['_1', 'P2']]);
  });

  it("a refused reservation keeps the dialog and what was typed, and shows the server's reason", async () => {
    render(<ParkingPage />);
    await screen.findByTestId('slot-grid');
    fireEvent.click(screen.getByTestId('reservation-button'));
    const dialog = screen.getByRole('dialog');
    fireEvent.change(within(dialog).getAllByRole('combobox')[0], { target: { value: 's1' } });
    fireEvent.change(within(dialog).getByPlaceholderText('Müşteri Adı'), { target: { value: 'Çakışma' } });
    fireEvent.change(within(dialog).getByPlaceholderText('+90 5XX XXX XXXX'), { target: { value: '0555' } });
    fireEvent.click(within(dialog).getByTestId('reservation-save'));
    await eventually(() => expect(within(dialog).getByRole('alert').textContent).toBe('Bu park alanı seçilen saatlerde dolu'), 10_000);
    expect((within(dialog).getByPlaceholderText('Müşteri Adı') as HTMLInputElement).value).toBe('Çakışma');
  });
});
