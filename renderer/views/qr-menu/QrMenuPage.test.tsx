import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { QrMenuPage } from './QrMenuPage';
import type { QrOrder, QrTable } from './model';

const minutesAgo = (m: number) => new Date(Date.now() - m * 60_000).toISOString();

let server: TestServer;
let tables: QrTable[];
let orders: QrOrder[];
let slug: string | undefined;
// The server's count of table changes; a whole-list save made on another count is refused.
let version: number;
const writeText = vi.fn(async (_text: string) => undefined);

const business = () => ({
  businesses: [
    { id: 'other', slug: 'baska', branches: [] },
    {
      id: 'biz-1',
      slug,
      branches: [
        { id: 'b1', qrTables: tables, qrAutoReleaseMinutes: 45, qrTablesVersion: version },
        { id: 'b2', qrTables: [{ id: 'z', name: 'Teras', status: 'empty', occupiedAt: null }] },
      ],
    },
  ],
});

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/businesses') return sendJson(res, 200, business());
    if (req.method === 'GET' && path === '/api/vendor/orders') return sendJson(res, 200, { orders });
    if (req.method === 'PATCH' && path === '/api/vendor/businesses/branches') {
      const body = JSON.parse(req.body);
      if (body.qrTablesVersion !== version) return sendJson(res, 409, { error: 'Masalar bu arada değişti' });
      tables = body.qrTables;
      version += 1;
      return sendJson(res, 200, {});
    }
    if (req.method === 'PATCH' && path === '/api/vendor/orders') {
      const body = JSON.parse(req.body);
      orders = orders.map((o) => (o._id === body.orderId ? { ...o, status: body.status } : o));
      return sendJson(res, 200, {});
    }
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});
afterAll(() => server.close());

beforeEach(() => {
  slug = 'lezzet-duragi';
  version = 7;
  tables = [
    { id: 't1', name: 'Masa 1', status: 'empty', occupiedAt: null },
    { id: 't2', name: 'Masa 2', status: 'occupied', occupiedAt: minutesAgo(10) },
  ];
  orders = [
    { _id: 'o1', orderNumber: '1012', orderSource: 'qr', branchId: 'b1', tableId: 't2', status: 'pending', paymentStatus: 'pending', createdAt: minutesAgo(9) },
  ];
  server.requests.length = 0;
  writeText.mockClear();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', selectedBranchId: 'b1' });
  window.__QUELTO_ENV__ = { NEXT_PUBLIC_WEB_BASE_URL: 'https://web.example/' };
});

const card = (name: string) => screen.getAllByTestId('qr-table').find((c) => within(c).queryByText(name))!;

describe('QR menu page', () => {
  it("shows the selected branch's tables of the named business, the time left and the waiting order, which is accepted", async () => {
    render(<QrMenuPage />);
    await screen.findByText('Masa 2');
    expect(within(card('Masa 1')).getByTestId('qr-table-status').textContent).toBe('Boş');
    expect(within(card('Masa 2')).getByTestId('qr-table-status').textContent).toBe('Dolu');
    expect(within(card('Masa 2')).getByTestId('qr-table-release').textContent).toBe('35 dk sonra boşalacak');
    expect(within(card('Masa 1')).getByRole('button', { name: /Boşalt/ })).toHaveProperty('disabled', true);
    await eventually(() => expect(within(card('Masa 2')).getByTestId('qr-pending-order').textContent).toContain('Bekleyen Sipariş #1012'));
    expect(within(card('Masa 1')).getByRole('button', { name: /Sipariş Ver/ })).toHaveProperty('disabled', false);

    fireEvent.click(within(card('Masa 2')).getByRole('button', { name: /Onayla/ }));
    await eventually(() => expect(within(card('Masa 2')).queryByTestId('qr-pending-order')).toBeNull());
    const patch = server.calls('/api/vendor/orders').find((r) => r.method === 'PATCH')!;
    expect(JSON.parse(patch.body)).toEqual({ businessId: 'biz-1', orderId: 'o1', status: 'confirmed' });
  });

  it('rejecting sends the reason; freeing a table clears its time; a new table is added by Enter', async () => {
    render(<QrMenuPage />);
    await screen.findByText('Masa 2');
    await eventually(() => within(card('Masa 2')).getByRole('button', { name: /Reddet/ }));
    fireEvent.click(within(card('Masa 2')).getByRole('button', { name: /Reddet/ }));
    await eventually(() => expect(server.calls('/api/vendor/orders').some((r) => r.method === 'PATCH')).toBe(true));
    expect(JSON.parse(server.calls('/api/vendor/orders').find((r) => r.method === 'PATCH')!.body)).toEqual({
      businessId: 'biz-1',
      orderId: 'o1',
      status: 'cancelled',
      cancelReason: 'Vendor rejected from QR menu',
    });

    fireEvent.click(within(card('Masa 2')).getByRole('button', { name: /Boşalt/ }));
    await eventually(() => expect(within(card('Masa 2')).getByTestId('qr-table-status').textContent).toBe('Boş'));
    const freed = JSON.parse(server.calls('/api/vendor/businesses/branches')[0].body);
    expect(freed).toEqual({ id: 'b1', qrTables: [tables[0], { id: 't2', name: 'Masa 2', status: 'empty', occupiedAt: null }], qrTablesVersion: 7 });
    expect(server.calls('/api/vendor/businesses/branches')[0].url).toBe('/api/vendor/businesses/branches?businessId=biz-1');

    const field = screen.getByPlaceholderText('Masa adı (ör. Masa 1)');
    fireEvent.change(field, { target: { value: '  Bahçe 3 ' } });
    fireEvent.submit(field.closest('form')!);
    await screen.findByText('Bahçe 3');
    const added = JSON.parse(server.calls('/api/vendor/businesses/branches')[1].body).qrTables;
    expect(added).toHaveLength(3);
    expect(added[2]).toMatchObject({ name: 'Bahçe 3', status: 'empty', occupiedAt: null });
    expect(added[2].id).toMatch(/^table_\d+_[0-9a-f]{8}$/);
    expect((field as HTMLInputElement).value).toBe('');
  });

  it('a save made on tables that changed meanwhile is refused, undoes nothing and shows the tables as they are; the next save names the new count', async () => {
    render(<QrMenuPage />);
    await screen.findByText('Masa 2');
    // A guest's order takes Masa 1 on the server; this page has not heard of it.
    tables = [{ ...tables[0], status: 'occupied', occupiedAt: minutesAgo(1) }, tables[1]];
    version += 1;
    fireEvent.click(within(card('Masa 2')).getByRole('button', { name: /Boşalt/ }));
    await eventually(() => expect(within(card('Masa 1')).getByTestId('qr-table-status').textContent).toBe('Dolu'));
    expect(tables[0].status).toBe('occupied');
    expect(within(card('Masa 2')).getByTestId('qr-table-status').textContent).toBe('Dolu');
    fireEvent.click(within(card('Masa 2')).getByRole('button', { name: /Boşalt/ }));
    await eventually(() => expect(within(card('Masa 2')).getByTestId('qr-table-status').textContent).toBe('Boş'));
    expect(JSON.parse(server.calls('/api/vendor/businesses/branches').at(-1)!.body).qrTablesVersion).toBe(8);
    expect(tables.map((t) => t.status)).toEqual(['occupied', 'empty']);
  });

  it('follows live table changes of its branch without a request; another branch changes nothing on screen', async () => {
    render(<QrMenuPage />);
    await screen.findByText('Masa 2');
    const before = server.calls().length;
    act(() => {
      window.dispatchEvent(new CustomEvent('socket:table-status', { detail: { branchId: 'b2', qrTables: [] } }));
    });
    expect(screen.getAllByTestId('qr-table')).toHaveLength(2);
    act(() => {
      window.dispatchEvent(
        new CustomEvent('socket:table-status', {
          detail: { branchId: 'b1', qrTables: [{ id: 't1', name: 'Masa 1', status: 'occupied', occupiedAt: new Date().toISOString() }], qrTablesVersion: 9 },
        }),
      );
    });
    expect(screen.getAllByTestId('qr-table')).toHaveLength(1);
    expect(within(card('Masa 1')).getByTestId('qr-table-release').textContent).toBe('45 dk sonra boşalacak');
    expect(server.calls().length).toBe(before);
    // The event's count is what the next save names.
    version = 9;
    fireEvent.click(within(card('Masa 1')).getByRole('button', { name: /Boşalt/ }));
    await eventually(() => expect(within(card('Masa 1')).getByTestId('qr-table-status').textContent).toBe('Boş'));
    expect(JSON.parse(server.calls('/api/vendor/businesses/branches').at(-1)!.body).qrTablesVersion).toBe(9);
    // An order event reads the business and the orders again.
    act(() => void window.dispatchEvent(new CustomEvent('socket:new-order', { detail: {} })));
    await eventually(() => expect(server.calls('/api/vendor/orders').length).toBeGreaterThan(1));
  });

  it('copies the link; without a slug "Sipariş Ver" is disabled, the copy does nothing and the code area stays empty', async () => {
    const view = render(<QrMenuPage />);
    await screen.findByText('Masa 1');
    fireEvent.click(within(card('Masa 1')).getByRole('button', { name: /^Link$/ }));
    await eventually(() => expect(writeText).toHaveBeenCalledWith('https://web.example/siparis/lezzet-duragi?branch=b1&table=t1&tableName=Masa%201'));
    view.unmount();

    slug = undefined;
    writeText.mockClear();
    render(<QrMenuPage />);
    await screen.findByText('Masa 1');
    expect(within(card('Masa 1')).getByRole('button', { name: /Sipariş Ver/ })).toHaveProperty('disabled', true);
    fireEvent.click(within(card('Masa 1')).getByRole('button', { name: /^Link$/ }));
    fireEvent.click(within(card('Masa 1')).getByRole('button', { name: /QR Göster/ }));
    const dialog = screen.getByTestId('qr-dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Masa 1 - QR Kod');
    await new Promise((r) => setTimeout(r, 50));
    expect(within(dialog).getByTestId('qr-area').childElementCount).toBe(0);
    expect(within(dialog).queryByTestId('qr-failure')).toBeNull();
    expect(writeText).not.toHaveBeenCalled();
  });

  it('no business: the not-found text; a business without a selected branch asks for one', async () => {
    useAppStore.setState({ businessId: null });
    const view = render(<QrMenuPage />);
    await screen.findByText('İşletme bulunamadı.');
    view.unmount();
    useAppStore.setState({ businessId: 'biz-1', selectedBranchId: null });
    render(<QrMenuPage />);
    await screen.findByText('Lütfen bir şube seçin');
  });
});
