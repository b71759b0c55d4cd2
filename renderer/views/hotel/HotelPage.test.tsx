import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { HotelPage } from './HotelPage';

let server: TestServer;
let stays: Record<string, unknown>[];
let refuse: number | null;

const today = new Date().toISOString().slice(0, 10);

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/businesses/otel') {
      return sendJson(res, 200, { business: { businessTypeConfig: { rooms: [{ id: 'r1', name: 'Oda 1' }, { id: 'r2', name: 'Oda 2' }] } } });
    }
    if (req.method === 'GET' && path === '/api/businesses/otel/stays') {
      const list = req.url.includes('status=active') ? stays.filter((s) => s.status === 'active') : stays;
      return sendJson(res, 200, { stays: list });
    }
    if (req.method === 'POST' && path === '/api/businesses/otel/stays') {
      if (refuse) return sendJson(res, refuse, { error: 'Sunucu reddetti' });
      const body = JSON.parse(req.body);
      stays.push({ _id: 'new', status: 'active', ...body });
      return sendJson(res, 201, { stay: {} });
    }
    if (req.method === 'GET' && path === '/api/businesses/otel/stays/s1/folio') {
      const s = stays.find((x) => x._id === 's1')!;
      const open = s.status === 'active';
      return sendJson(res, 200, { stay: s, folio: { total: 450.5, balance: open ? 450.5 : 0, orders: [{ _id: 'abcdef123456', totalAmount: 450.5 }] } });
    }
    if (req.method === 'POST' && path === '/api/businesses/otel/stays/s1/folio') {
      stays.find((x) => x._id === 's1')!.status = 'checked_out';
      return sendJson(res, 200, {});
    }
    sendJson(res, 404, { error: 'yok' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  refuse = null;
  server.requests.length = 0;
  stays = [{ _id: 's1', roomId: 'r1', guestName: 'Kemal Aydın', guestPhone: '0532', checkInDate: today, checkOutDate: today, status: 'active' }];
  useAppStore.setState({
    apiBaseUrl: server.url,
    token: 't',
    language: 'tr',
    businessSlug: 'otel',
    businessType: 'hotel',
    modules: { rooms: true, housekeeping: true },
    businessPermissions: null,
    managerRole: null,
  });
});

const tabs = () => screen.getAllByRole('tab').map((t) => t.textContent?.trim());

describe('hotel page', () => {
  it('is only a notice without the rooms module; without housekeeping it has three tabs', async () => {
    useAppStore.setState({ modules: {} });
    const first = render(<HotelPage />);
    expect(screen.getByTestId('hotel-module-off').textContent).toContain('Bu sayfayı kullanmak için Ayarlar → Modüller bölümünden Oda modülünü açın.');
    expect(server.calls()).toHaveLength(0);
    first.unmount();
    useAppStore.setState({ modules: { rooms: true } });
    render(<HotelPage />);
    expect(tabs()).toEqual(['Genel', 'Misafirler', 'Folio']);
  });

  it("a branch manager is told the front desk is the owner's and business admins', and nothing is asked", async () => {
    useAppStore.setState({ businessPermissions: ['daily', 'branchCatalog', 'branchSettings'], managerRole: 'full' });
    render(<HotelPage />);
    expect(screen.getByTestId('role-notice').textContent).toBe('Bu işlem yalnızca işletme sahibine ve yöneticilerine açık');
    expect(screen.queryByTestId('new-stay')).toBeNull();
    expect(server.calls()).toHaveLength(0);
  });

  it('the board shows occupancy; a new stay offers only free rooms, checks its fields and reports an occupied room', async () => {
    render(<HotelPage />);
    await eventually(() => expect(screen.getAllByTestId('room-tile').map((t) => t.textContent)).toEqual(['Oda 1Dolu', 'Oda 2Boş']));
    expect(tabs()).toEqual(['Genel', 'Misafirler', 'Housekeeping', 'Folio']);
    fireEvent.click(screen.getByTestId('new-stay'));
    const dialog = screen.getByRole('dialog');
    const room = within(dialog).getByRole('combobox') as HTMLSelectElement;
    expect([...room.options].map((o) => o.text)).toEqual(['Seçin', 'Oda 2']);
    fireEvent.click(within(dialog).getByTestId('stay-save'));
    expect(within(dialog).getByRole('alert').textContent).toBe('Oda ve misafir adı zorunlu');
    expect(server.calls('/api/businesses/otel/stays').filter((r) => r.method === 'POST')).toHaveLength(0);

    fireEvent.change(room, { target: { value: 'r2' } });
    fireEvent.change(within(dialog).getAllByRole('textbox')[0], { target: { value: 'Elif' } });
    refuse = 409;
    fireEvent.click(within(dialog).getByTestId('stay-save'));
    await eventually(() => expect(within(dialog).getByRole('alert').textContent).toBe('Bu odada zaten aktif konaklama var.'));
    expect((within(dialog).getAllByRole('textbox')[0] as HTMLInputElement).value).toBe('Elif');
    refuse = 400;
    fireEvent.click(within(dialog).getByTestId('stay-save'));
    await eventually(() => expect(within(dialog).getByRole('alert').textContent).toBe('Sunucu reddetti'));
    refuse = null;
    fireEvent.click(within(dialog).getByTestId('stay-save'));
    await eventually(() => expect(screen.queryByRole('dialog')).toBeNull());
    const sent = JSON.parse(server.calls('/api/businesses/otel/stays').filter((r) => r.method === 'POST').at(-1)!.body);
    expect(sent).toMatchObject({ roomId: 'r2', guestName: 'Elif', guestPhone: '', notes: '', checkInDate: today });
    await eventually(() => expect(screen.getAllByTestId('room-tile').map((t) => t.textContent)).toEqual(['Oda 1Dolu', 'Oda 2Dolu']));
  });

  it('a guest opens the folio, closing it asks first and then shows the stay closed', async () => {
    render(<HotelPage />);
    await screen.findByTestId('room-board');
    fireEvent.click(screen.getByRole('tab', { name: 'Misafirler' }));
    fireEvent.change(screen.getByRole('textbox', { name: 'Misafir, telefon veya oda ara...' }), { target: { value: 'ODA 1' } });
    const row = screen.getByTestId('stay-row');
    expect(row.textContent).toContain('Oda: Oda 1');
    fireEvent.click(within(row).getByText('Folio →'));
    await screen.findByTestId('folio');
    expect(screen.getByTestId('folio-total').textContent).toBe('450,5 ₺');
    expect(screen.getByTestId('folio-orders').textContent).toContain('#123456');
    fireEvent.click(screen.getByTestId('close-folio'));
    expect(screen.getByRole('alertdialog').textContent).toContain('Folio kapatılsın mı? Bu işlem geri alınamaz.');
    fireEvent.click(within(screen.getByRole('alertdialog')).getByText('Kapat'));
    await eventually(() => expect(screen.getByTestId('folio-balance').textContent).toBe('0 ₺'));
    expect(screen.queryByTestId('close-folio')).toBeNull();
    expect(JSON.parse(server.calls('/api/businesses/otel/stays/s1/folio').find((r) => r.method === 'POST')!.body)).toEqual({ paymentMethod: 'cash' });
  });

  it('housekeeping pills cycle and a failed load shows the server text', async () => {
    render(<HotelPage />);
    await screen.findByTestId('room-board');
    fireEvent.click(screen.getByRole('tab', { name: 'Housekeeping' }));
    const pill = within(screen.getAllByTestId('housekeeping-row')[0]).getByRole('button');
    const seen = [pill.textContent];
    for (let i = 0; i < 3; i++) {
      fireEvent.click(pill);
      seen.push(pill.textContent);
    }
    expect(seen).toEqual(['Temizlik Bekliyor', 'Temizleniyor', 'Hazır', 'Temizlik Bekliyor']);
    useAppStore.setState({ businessSlug: 'baska' });
    await eventually(() => expect(screen.getByTestId('hotel-error').textContent).toBe('yok'));
  });
});
