import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { CARDS_PER_STEP, OrdersPage } from './OrdersPage';
import type { Order } from './model';
import { watchShown } from '@/test/watchShown';

const fixture = (): Order[] => [
  { _id: 'o-pending-000001', orderNumber: 1001, status: 'pending', deliveryType: 'delivery', total: 200, items: [{ productName: 'Pide', quantity: 1, unitPrice: 200 }] },
  {
    _id: 'o-table-0000002',
    orderNumber: 1002,
    status: 'confirmed',
    orderSource: 'qr',
    tableName: 'Masa 4',
    total: 780,
    lastConfirmedAt: '2026-03-10T10:00:00.000Z',
    items: [
      { productName: 'Kuzu Tandır', quantity: 1, unitPrice: 520 },
      { productName: 'Şalgam', quantity: 2, unitPrice: 40 },
      { productName: 'Baklava', quantity: 1, unitPrice: 180, addedAt: '2026-03-10T10:30:00.000Z' },
    ],
  },
  { _id: 'o-cargo-0000003', status: 'delivering', deliveryType: 'cargo', paymentStatus: 'paid', total: 900, items: [] },
  { _id: 'o-done-00000004', orderNumber: 1004, status: 'completed', total: 10, items: [] },
];

let server: TestServer;
let orders: Order[];
let patches: Record<string, unknown>[];
let holdPatch: Promise<void> | null = null;
const writeText = vi.fn(async (_text: string) => undefined);

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/orders') return sendJson(res, 200, { orders });
    if (req.method === 'PATCH' && path === '/api/vendor/orders') {
      if (holdPatch) await holdPatch;
      const body = JSON.parse(req.body);
      patches.push(body);
      if (body.status === 'delivered') return sendJson(res, 409, { error: 'Sipariş bu aşamaya geçirilemez' });
      orders = orders.map((o) => (o._id === body.orderId ? { ...o, ...(body.status ? { status: body.status } : {}) } : o));
      return sendJson(res, 200, { order: {} });
    }
    if (req.method === 'POST' && path === '/api/orders/generate-payment-link') return sendJson(res, 200, { paymentLink: 'http://127.0.0.1/pay/abc' });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});
afterAll(() => server.close());

beforeEach(() => {
  orders = fixture();
  patches = [];
  writeText.mockClear();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});
afterEach(() => vi.useRealTimers());

const card = (id: string) => screen.getAllByTestId('order-card').find((c) => c.dataset.orderId === id)!;
const tabButton = (key: string) => document.querySelector(`[data-tab="${key}"]`) as HTMLElement;

describe('orders page', () => {
  it("a view-only manager sees the orders with the reason and no action on any card or in the detail", async () => {
    useAppStore.setState({ businessPermissions: [], managerRole: 'readonly' });
    render(<OrdersPage />);
    await eventually(() => expect(screen.getAllByTestId('order-card')).toHaveLength(1));
    expect(screen.getByTestId('role-notice').textContent).toBe('Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")');
    fireEvent.click(tabButton('active'));
    await eventually(() => expect(screen.getAllByTestId('order-card')).toHaveLength(2));
    expect(screen.queryAllByTestId('action-row')).toEqual([]);
    // The cargo order has no tracking code: opening it offers neither the tracking dialog nor its link.
    fireEvent.click(card('o-cargo-0000003'));
    expect(screen.getByTestId('order-detail')).toBeTruthy();
    expect(screen.queryByTestId('cargo-dialog')).toBeNull();
    expect(within(screen.getByTestId('tracking')).queryByRole('button')).toBeNull();
    expect(patches).toEqual([]);
  });

  it('loads the business, counts the tabs (completed only in the total), and advances a pending order then reloads', async () => {
    render(<OrdersPage />);
    await eventually(() => expect(screen.getAllByTestId('order-card')).toHaveLength(1));
    expect(server.calls('/api/vendor/orders')[0].url).toBe('/api/vendor/orders?businessId=biz-1');
    const counters = Object.fromEntries(['scheduled', 'pending', 'active', 'completed'].map((k) => [k, within(tabButton(k)).getByTestId('tab-counter').textContent]));
    expect(counters).toEqual({ scheduled: '0', pending: '1', active: '2', completed: '0' });
    expect(screen.getByText('Toplam').parentElement!.textContent).toContain('4');

    fireEvent.click(within(card('o-pending-000001')).getByText('Onayla'));
    await eventually(() => expect(within(tabButton('pending')).getByTestId('tab-counter').textContent).toBe('0'));
    expect(patches).toEqual([{ orderId: 'o-pending-000001', businessId: 'biz-1', status: 'preparing' }]);
    expect(screen.getByTestId('orders-empty').textContent).toContain('Sipariş bulunamadı.');
  });

  it('cancel without a reason sends none; the added-items strike sends the kept items with the trimmed note', async () => {
    render(<OrdersPage />);
    await eventually(() => screen.getByText('#1001'));
    fireEvent.click(within(card('o-pending-000001')).getByText('İptal Et'));
    fireEvent.click(within(screen.getByTestId('cancel-dialog')).getByText('İptal Et'));
    await eventually(() => expect(patches).toHaveLength(1));
    expect(patches[0]).toEqual({ orderId: 'o-pending-000001', businessId: 'biz-1', status: 'cancelled' });

    fireEvent.click(tabButton('active'));
    const table = card('o-table-0000002');
    expect(within(table).getByTestId('added-chip').textContent).toBe('+1 yeni');
    fireEvent.click(within(table).getByText('Sonradan eklenen 1 ürünü iptal et'));
    const dialog = screen.getByTestId('added-dialog');
    expect(dialog.textContent).toContain('1 adet sonradan eklenen ürün iptal edilecek:');
    fireEvent.change(within(dialog).getByPlaceholderText('İptal sebebi (isteğe bağlı)'), { target: { value: '  masa vazgeçti ' } });
    fireEvent.click(within(dialog).getByText('İptal Et'));
    await eventually(() => expect(patches).toHaveLength(2));
    expect(patches[1]).toEqual({
      orderId: 'o-table-0000002',
      businessId: 'biz-1',
      items: [
        { productName: 'Kuzu Tandır', quantity: 1, unitPrice: 520 },
        { productName: 'Şalgam', quantity: 2, unitPrice: 40 },
      ],
      cancelledAddedNote: 'masa vazgeçti',
    });
    await eventually(() => expect(screen.queryByTestId('added-dialog')).toBeNull());
  });

  it('a refused delivery changes nothing and keeps its dialog with the server\'s text; the card of a cargo order without tracking opens the cargo dialog', async () => {
    render(<OrdersPage />);
    await eventually(() => screen.getByText('#1001'));
    fireEvent.click(tabButton('active'));
    fireEvent.click(within(card('o-cargo-0000003')).getByText('Teslim Edildi'));
    expect(screen.getByTestId('delivery-dialog').textContent).toContain('Sipariş #0003 teslim edildi olarak işaretlensin mi?');
    fireEvent.click(within(screen.getByTestId('delivery-dialog')).getByText('Teslim Edildi'));
    await eventually(() => expect(patches).toHaveLength(1));
    await eventually(() => expect(within(screen.getByTestId('delivery-dialog')).getByRole('alert').textContent).toBe('Sipariş bu aşamaya geçirilemez'), 10_000);
    expect(card('o-cargo-0000003').dataset.status).toBe('delivering');
    fireEvent.click(within(screen.getByTestId('delivery-dialog')).getByText('Vazgeç'));
    expect(screen.queryByRole('alert')).toBeNull();

    fireEvent.click(card('o-cargo-0000003'));
    expect(screen.getByTestId('order-detail')).toBeTruthy();
    const cargo = screen.getByTestId('cargo-dialog');
    const save = within(cargo).getByText('Güncelle') as HTMLButtonElement;
    expect(save.disabled).toBe(true);
    fireEvent.change(within(cargo).getByPlaceholderText('ör. 1234567890'), { target: { value: ' YK1 ' } });
    fireEvent.change(within(cargo).getByPlaceholderText('ör. Yurtiçi, MNG, Aras'), { target: { value: ' Yurtiçi ' } });
    fireEvent.click(save);
    await eventually(() => expect(patches).toHaveLength(2));
    expect(patches[1]).toEqual({ orderId: 'o-cargo-0000003', businessId: 'biz-1', cargoTrackingCode: 'YK1', cargoCarrier: 'Yurtiçi' });
    await eventually(() => expect(screen.queryByTestId('cargo-dialog')).toBeNull());
  });

  it('the payment link is copied and the button reads "Kopyalandı" for 3 seconds', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true, toFake: ['setTimeout', 'clearTimeout'] });
    render(<OrdersPage />);
    await eventually(() => screen.getByText('#1001'));
    fireEvent.click(tabButton('active'));
    fireEvent.click(within(card('o-table-0000002')).getByText('Ödeme Linki'));
    await eventually(() => expect(within(card('o-table-0000002')).getByText('Kopyalandı')).toBeTruthy());
    expect(writeText).toHaveBeenCalledWith('http://127.0.0.1/pay/abc');
    await act(async () => vi.advanceTimersByTime(2900));
    expect(within(card('o-table-0000002')).queryByText('Kopyalandı')).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(200));
    expect(within(card('o-table-0000002')).queryByText('Kopyalandı')).toBeNull();
    expect(within(card('o-table-0000002')).getByText('Ödeme Linki')).toBeTruthy();
  });

  it('the payment-link button waits while the same order is being changed', async () => {
    let release!: () => void;
    holdPatch = new Promise<void>((resolve) => (release = resolve));
    try {
      render(<OrdersPage />);
      await eventually(() => screen.getByText('#1001'));
      fireEvent.click(tabButton('active'));
      const link = () => within(card('o-table-0000002')).getByText('Ödeme Linki').closest('button')!;
      expect(link().disabled).toBe(false);
      fireEvent.click(within(card('o-table-0000002')).getByText('Ödeme Al'));
      await eventually(() => expect(server.calls('/api/vendor/orders').some((r) => r.method === 'PATCH')).toBe(true));
      expect(link().disabled).toBe(true);
      const links = server.calls('/api/orders/generate-payment-link').length;
      fireEvent.click(link());
      await new Promise((r) => setTimeout(r, 50));
      expect(server.calls('/api/orders/generate-payment-link')).toHaveLength(links);
      release();
      await eventually(() => expect(link().disabled).toBe(false));
    } finally {
      holdPatch = null;
      release();
    }
  });

  it('shows the loader, never the empty text, until the first answer', async () => {
    const container = document.body.appendChild(document.createElement('div'));
    const empty = watchShown(container, 'Sipariş bulunamadı.');
    render(<OrdersPage />, { container });
    await eventually(() => expect(screen.getAllByTestId('order-card')).toHaveLength(1));
    expect(empty.ever()).toBe(false);
    empty.stop();
  });

  it('a long tab draws its cards in steps while counting them all', async () => {
    orders = Array.from({ length: 130 }, (_, i) => ({ _id: `bulk-${String(i).padStart(8, '0')}`, orderNumber: i + 1, status: 'pending', items: [] }));
    render(<OrdersPage />);
    await eventually(() => expect(screen.getAllByTestId('order-card')).toHaveLength(CARDS_PER_STEP));
    expect(within(tabButton('pending')).getByTestId('tab-counter').textContent).toBe('99+');
    expect(screen.getByTestId('orders-count').textContent).toBe('130 sipariş');
    fireEvent.click(screen.getByTestId('orders-more'));
    fireEvent.click(screen.getByTestId('orders-more'));
    expect(screen.getAllByTestId('order-card')).toHaveLength(130);
    expect(screen.queryByTestId('orders-more')).toBeNull();
  });

  it('the card is no button of its own: its order number is, and opens it', async () => {
    render(<OrdersPage />);
    await eventually(() => screen.getByText('#1001'));
    const first = screen.getAllByTestId('order-card')[0];
    expect(first.getAttribute('role')).toBeNull();
    const number = within(first).getByRole('button', { name: /^#/ });
    expect(number.dataset.testid).toBe('order-number');
    fireEvent.click(number);
    expect(screen.getByTestId('order-detail')).toBeTruthy();
  });

  it('without a selected business nothing is loaded', async () => {
    useAppStore.setState({ businessId: null });
    const before = server.calls('/api/vendor/orders').length;
    render(<OrdersPage />);
    await new Promise((r) => setTimeout(r, 100));
    expect(server.calls('/api/vendor/orders').length).toBe(before);
    expect(screen.getByTestId('orders-count').textContent).toBe('0 sipariş');
  });
});
