import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { SuspendedPage } from './SuspendedPage';
import { ROWS_PER_STEP } from './SuspendedTabs';

let server: TestServer;
let features: Record<string, boolean>;
let available: number;
let fundStatus: number;
let history: { donations: unknown[]; dispenses: unknown[]; hasMore: boolean };
let products: { id: string; name: string; price?: number; suspendable?: boolean }[];

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/vendor/businesses')
      return sendJson(res, 200, {
        businesses: [
          {
            id: 'biz-1',
            slug: 'lezzet duragi',
            features,
            defaultProducts: products,
            products: [{ id: 'p1', name: 'Kendi', price: 5 }],
          },
        ],
      });
    if (path === '/api/businesses/lezzet%20duragi/suspended-fund') {
      if (fundStatus !== 200) return sendJson(res, fundStatus, { error: 'Kumbara okunamadı' });
      return sendJson(res, 200, {
        fund: {
          frozenByAdmin: false,
          totalDonations: 12,
          totalDispensed: 12 - available,
          items: [
            { productId: 'd1', productName: 'Lahmacun', donated: 12, dispensed: 12 - available, available },
            { productId: 'd3', productName: 'Çay', donated: 1, dispensed: 1, available: 0 },
          ],
        },
      });
    }
    if (path === '/api/businesses/lezzet%20duragi/suspended-fund/history') return sendJson(res, 200, history);
    if (path === '/api/businesses/lezzet%20duragi/suspended-fund/dispense') {
      const body = JSON.parse(req.body);
      if (body.items[0].quantity > available) return sendJson(res, 409, { error: 'Kumbarada yeterli ürün yok' });
      available -= body.items[0].quantity;
      return sendJson(res, 201, {});
    }
    if (path === '/api/vendor/businesses/update') {
      const body = JSON.parse(req.body);
      if (body.features) features = body.features;
      return sendJson(res, 200, {});
    }
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  features = { order: true, suspendedProduct: true };
  available = 8;
  products = [
    { id: 'd1', name: 'Lahmacun', price: 1100, suspendable: true },
    { id: 'd2', name: 'Su', suspendable: false },
  ];
  fundStatus = 200;
  history = {
    donations: [{ _id: 'x1', donorName: null, productName: 'Lahmacun', quantity: 2, createdAt: '2025-03-05T11:30:00.000Z' }],
    dispenses: [],
    hasMore: false,
  };
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', selectedBranchId: 'b1', businessFeatures: {} });
});

const tab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));
const bodiesOf = (path: string) => server.calls(path).map((r) => JSON.parse(r.body));

describe('suspended products page', () => {
  it('shows the fund, then records a hand-out: the fund is read again and the form cleared', async () => {
    render(<SuspendedPage />);
    await screen.findByTestId('suspended-fund');
    expect(screen.getAllByTestId('suspended-figure').map((f) => f.textContent)).toEqual(['12', '4', '8']);
    expect(screen.getByText('Şube: b1')).toBeTruthy();
    expect(useAppStore.getState().businessFeatures).toEqual(features);

    tab('Teslim');
    const send = screen.getByTestId('suspended-handout');
    expect(send).toHaveProperty('disabled', true);
    // Only Lahmacun has units left; a quantity above them is cut down.
    const quantity = screen.getByLabelText('Lahmacun miktar') as HTMLInputElement;
    expect(screen.queryByLabelText('Çay miktar')).toBeNull();
    fireEvent.change(quantity, { target: { value: '20' } });
    expect(quantity.value).toBe('8');
    fireEvent.change(quantity, { target: { value: '3' } });
    fireEvent.click(send);
    expect(screen.getByRole('alert').textContent).toBe('Not zorunludur.');
    fireEvent.change(screen.getByPlaceholderText('Teslim notu (maks. 500 karakter)'), { target: { value: ' Öğle ' } });
    expect(screen.getByText('6/500')).toBeTruthy();
    fireEvent.change(screen.getByPlaceholderText('https://...'), { target: { value: '   ' } });
    fireEvent.click(send);
    await screen.findByText('Teslim kaydedildi.');
    expect(bodiesOf('/api/businesses/lezzet%20duragi/suspended-fund/dispense')).toEqual([{ items: [{ productId: 'd1', quantity: 3 }], note: 'Öğle' }]);
    await eventually(() => expect((screen.getByLabelText('Lahmacun miktar') as HTMLInputElement).value).toBe('0'));
    await eventually(() => expect(server.calls('/api/businesses/lezzet%20duragi/suspended-fund')).toHaveLength(2));
    expect((screen.getByPlaceholderText('Teslim notu (maks. 500 karakter)') as HTMLTextAreaElement).value).toBe('');
  });

  it('a refused hand-out shows the server text; with the feature off the button stays disabled and says why', async () => {
    render(<SuspendedPage />);
    await screen.findByTestId('suspended-fund');
    tab('Teslim');
    fireEvent.change(screen.getByLabelText('Lahmacun miktar'), { target: { value: '5' } });
    fireEvent.change(screen.getByPlaceholderText('Teslim notu (maks. 500 karakter)'), { target: { value: 'x' } });
    available = 2;
    fireEvent.click(screen.getByTestId('suspended-handout'));
    expect((await screen.findByRole('alert')).textContent).toBe('Kumbarada yeterli ürün yok');

    fireEvent.click(screen.getByTestId('suspended-switch'));
    await screen.findByText('Kaydedildi.');
    expect(bodiesOf('/api/vendor/businesses/update')).toEqual([{ businessId: 'biz-1', features: { order: true, suspendedProduct: false } }]);
    expect(useAppStore.getState().businessFeatures.suspendedProduct).toBe(false);
    expect(screen.getByText('Kapalı')).toBeTruthy();
    expect(screen.getByTestId('suspended-handout')).toHaveProperty('disabled', true);
    expect(screen.getByText('Teslim işlemi için önce özelliği açmalısınız.')).toBeTruthy();
  });

  it('saves the donatable flags into the default products, and only once something changed', async () => {
    render(<SuspendedPage />);
    await screen.findByTestId('suspended-fund');
    tab('Ürünler');
    const rows = screen.getAllByTestId('suspendable-row').map((r) => r.textContent);
    expect(rows).toEqual(['Lahmacun1.100 ₺Askıya alınabilir', 'Su—Askıya alınabilir']);
    const save = screen.getByRole('button', { name: 'Kaydet' });
    expect(save).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByLabelText('Su askıya alınabilir'));
    expect(save).toHaveProperty('disabled', false);
    fireEvent.click(save);
    await screen.findByText('Kaydedildi.');
    expect(bodiesOf('/api/vendor/businesses/update')[0].defaultProducts.map((p: { id: string; suspendable: boolean }) => [p.id, p.suspendable])).toEqual([
      ['d1', true],
      ['d2', true],
    ]);
    expect(screen.getByRole('button', { name: 'Kaydet' })).toHaveProperty('disabled', true);
  });

  it('a long product list is drawn in steps', async () => {
    products = Array.from({ length: ROWS_PER_STEP + 30 }, (_, i) => ({ id: `p${i}`, name: `Ürün ${i}` }));
    render(<SuspendedPage />);
    await screen.findByTestId('suspended-fund');
    tab('Ürünler');
    expect(screen.getAllByTestId('suspendable-row')).toHaveLength(ROWS_PER_STEP);
    fireEvent.click(screen.getByTestId('suspendable-more'));
    expect(screen.getAllByTestId('suspendable-row')).toHaveLength(ROWS_PER_STEP + 30);
    expect(screen.queryByTestId('suspendable-more')).toBeNull();
  });

  it('history: an unnamed donor is "Hayırsever"; "Sonraki" stays disabled without more pages in both views', async () => {
    render(<SuspendedPage />);
    await screen.findByTestId('suspended-fund');
    tab('Geçmiş');
    const row = await screen.findByTestId('donation-row');
    expect(within(row).getAllByRole('cell').map((c) => c.textContent)[0]).toBe('Hayırsever');
    expect(server.calls('/api/businesses/lezzet%20duragi/suspended-fund/history')[0].url).toMatch(/\?page=1&type=all$/);
    expect(screen.getByRole('button', { name: 'Sonraki' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: 'Önceki' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: 'Teslimler' }));
    expect(screen.getByText('Teslim kaydı yok.')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Sonraki' })).toHaveProperty('disabled', true);
  });

  it('without a business only says so', async () => {
    useAppStore.setState({ businessId: null });
    render(<SuspendedPage />);
    expect(screen.getByTestId('suspended-page').textContent).toBe('İşletme seçilmedi.');
    expect(server.calls()).toEqual([]);
  });

  it('a fund that cannot be read replaces the page by the error view', async () => {
    fundStatus = 500;
    render(<SuspendedPage />);
    expect((await screen.findByRole('alert')).textContent).toBe('Kumbara okunamadı');
    expect(screen.queryByRole('tab')).toBeNull();
    expect(screen.getByText(/Bu ekran web’deki gibi/)).toBeTruthy();
  });
});
