import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { PosPage } from './PosPage';

let secondBranch = false;
const business = () => ({
  id: 'biz-1',
  branches: [{ id: 'br-1', name: 'Merkez' }, ...(secondBranch ? [{ id: 'br-2', name: 'Sahil' }] : [])],
  defaultProducts: [
    { id: 'p-ayran', name: 'Ayran', price: 40, barcode: '8690000000017', category: 'İçecekler', stock: 12 },
    { id: 'p-adana', name: 'Adana', price: 0, category: 'Kebaplar', variants: [{ name: '1 Porsiyon', price: 420 }, { name: '1.5 Porsiyon', price: 590 }] },
  ],
  branchOrtakProductIds: [{ branchId: 'br-1', productIds: ['p-ayran', 'p-adana'] }],
  branchProducts: [
    { branchId: 'br-1', products: [{ id: 'p-kola', name: 'Kola', price: 60, stock: 0 }] },
    { branchId: 'br-2', products: [{ id: 'p-simit', name: 'Simit', price: 20, stock: 30 }] },
  ],
  branchServices: [{ branchId: 'br-1', services: [{ id: 's-masa', name: 'Masa', price: 100, category: 'Rezervasyon' }] }],
});

let server: TestServer;
let saleAnswer: { status: number; body: unknown };

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [business()] });
    if (req.method === 'GET' && path === '/api/coupons') return sendJson(res, 200, {
        coupons: [
          { campaignId: 'c-lunch', name: 'Öğle', discountType: 'fixed', discountValue: 50, minOrderAmount: 300, branchId: null },
          { campaignId: 'c-simit', name: 'Simit Günü', discountType: 'fixed', discountValue: 5, branchId: 'br-2' },
        ],
      });
    if (req.method === 'POST' && path === '/api/coupons') {
      const { code } = JSON.parse(req.body);
      if (code === 'HOSGELDIN') return sendJson(res, 200, { coupon: { campaignId: 'c-hello', name: 'Hoş Geldin', discountType: 'percentage', discountValue: 10, couponCode: 'HOSGELDIN' } });
      if (code === 'ILK5') return sendJson(res, 409, { error: 'Kupon kullanım limiti doldu' });
      return sendJson(res, 404, {});
    }
    if (req.method === 'POST' && path === '/api/vendor/pos') return sendJson(res, saleAnswer.status, saleAnswer.body);
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  secondBranch = false;
  saleAnswer = {
    status: 201,
    body: {
      order: {
        orderNumber: '1012',
        items: [
          { productName: 'Ayran', quantity: 2, price: 40 },
          { productName: 'Adana', variantName: '1.5 Porsiyon', quantity: 1, price: 590 },
        ],
        subtotal: 670,
        discount: 67,
        couponCode: 'HOSGELDIN',
        total: 603,
        paymentMethod: 'cash',
      },
    },
  };
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1' });
});

const barcode = () => screen.getByTestId('pos-barcode') as HTMLInputElement;
const scan = (code: string) => {
  fireEvent.change(barcode(), { target: { value: code } });
  fireEvent.keyDown(barcode(), { key: 'Enter' });
};
const lines = () => screen.queryAllByTestId('pos-line').map((l) => `${l.querySelector('p')!.textContent} ×${within(l).getByTestId('pos-line-qty').textContent}`);
const total = () => screen.getByTestId('pos-total').textContent;

describe('point of sale page', () => {
  it('rings up a sale from the keyboard: F2, barcodes with Enter, a variant, a typed coupon, cash; the receipt follows', async () => {
    render(<PosPage />);
    await eventually(() => expect(screen.getAllByTestId('pos-tile')).toHaveLength(4));
    expect(screen.queryByTestId('pos-branch')).toBeNull();
    const stockChip = screen.getAllByTestId('pos-tile').find((t) => t.dataset.itemId === 'p-kola')!;
    expect(stockChip.textContent).toContain('Stok yok');

    (document.activeElement as HTMLElement | null)?.blur();
    const f2 = new KeyboardEvent('keydown', { key: 'F2', cancelable: true, bubbles: true });
    act(() => void window.dispatchEvent(f2));
    expect(f2.defaultPrevented).toBe(true);
    expect(document.activeElement).toBe(barcode());

    scan('8690000000017');
    scan('8690000000017');
    expect(barcode().value).toBe('');
    scan('0000');
    expect(lines()).toEqual(['Ayran ×2']);

    fireEvent.click(screen.getAllByTestId('pos-tile').find((t) => t.dataset.itemId === 'p-adana')!);
    fireEvent.click(within(screen.getByTestId('pos-variants')).getByText('1.5 Porsiyon'));
    expect(lines()).toEqual(['Ayran ×2', 'Adana ×1']);
    expect(total()).toBe('670.00₺');

    fireEvent.change(screen.getByTestId('pos-coupon-code'), { target: { value: 'YOK' } });
    fireEvent.keyDown(screen.getByTestId('pos-coupon-code'), { key: 'Enter' });
    await eventually(() => expect(screen.getByTestId('pos-coupon-error').textContent).toBe('Geçersiz kupon kodu'));
    fireEvent.change(screen.getByTestId('pos-coupon-code'), { target: { value: 'ILK5' } });
    fireEvent.keyDown(screen.getByTestId('pos-coupon-code'), { key: 'Enter' });
    await eventually(() => expect(screen.getByTestId('pos-coupon-error').textContent).toBe('Kupon kullanım limiti doldu'));
    expect(total()).toBe('670.00₺');
    fireEvent.change(screen.getByTestId('pos-coupon-code'), { target: { value: 'HOSGELDIN' } });
    fireEvent.keyDown(screen.getByTestId('pos-coupon-code'), { key: 'Enter' });
    await eventually(() => expect(screen.getByTestId('pos-coupon').textContent).toContain('Hoş Geldin'));
    expect([screen.getByTestId('pos-discount').textContent, total()]).toEqual(['-67.00₺', '603.00₺']);

    const reads = server.calls('/api/vendor/businesses').length;
    fireEvent.click(screen.getByTestId('pos-complete'));
    await eventually(() => expect(screen.getByTestId('pos-receipt')).toBeTruthy());
    const sale = server.calls('/api/vendor/pos').at(-1)!;
    expect(JSON.parse(sale.body)).toEqual({
      businessId: 'biz-1',
      branchId: 'br-1',
      items: [
        { productId: 'p-ayran', quantity: 2 },
        { productId: 'p-adana', quantity: 1, variantId: '1.5 Porsiyon' },
      ],
      paymentMethod: 'cash',
      campaignId: 'c-hello',
      couponCode: 'HOSGELDIN',
    });
    expect(server.calls('/api/vendor/businesses').length).toBe(reads + 1);
    const receipt = screen.getByTestId('pos-receipt');
    expect(receipt.textContent).toContain('Adana (1.5 Porsiyon) x1');
    expect(receipt.textContent).toContain('İndirim (HOSGELDIN)');
    expect(within(receipt).getByTestId('receipt-total').textContent).toBe('603.00₺');
    expect(receipt.textContent).toContain('Nakit');
    expect(screen.queryAllByTestId('pos-line')).toHaveLength(0);
    fireEvent.click(within(receipt).getByTestId('receipt-new-sale'));
    expect(screen.queryByTestId('pos-receipt')).toBeNull();
  });

  it('takes focus to the barcode field once loaded, unless the vendor moved it elsewhere meanwhile', async () => {
    const outside = document.createElement('div');
    outside.innerHTML = '<button id="opened-from">Satış</button><button id="moved-to">Masa</button>';
    document.body.append(outside);
    try {
      for (const move of [false, true]) {
        (document.getElementById('opened-from') as HTMLButtonElement).focus();
        const { unmount } = render(<PosPage />);
        if (move) (document.getElementById('moved-to') as HTMLButtonElement).focus();
        await eventually(() => expect(screen.getAllByTestId('pos-tile')).toHaveLength(4));
        await act(async () => undefined);
        expect(document.activeElement?.id || document.activeElement?.getAttribute('data-testid')).toBe(move ? 'moved-to' : 'pos-barcode');
        unmount();
      }
    } finally {
      outside.remove();
    }
  });

  it('a coupon below its minimum stays with no discount; emptying the cart drops it; a refused sale keeps the cart and says why', async () => {
    render(<PosPage />);
    await eventually(() => expect(screen.getAllByTestId('pos-tile')).toHaveLength(4));
    scan('8690000000017');
    fireEvent.click(await screen.findByText(/Öğle/));
    expect(screen.getByTestId('pos-coupon').textContent).toContain('50₺');
    expect(screen.queryByTestId('pos-discount')).toBeNull();

    saleAnswer = { status: 400, body: { error: 'Sepetteki bir ürün bu şubede satılmıyor' } };
    fireEvent.click(screen.getByTestId('pay-online'));
    fireEvent.click(screen.getByTestId('pos-complete'));
    await eventually(() => expect(screen.getByTestId('pos-sale-error').textContent).toBe('Sepetteki bir ürün bu şubede satılmıyor'));
    expect(JSON.parse(server.calls('/api/vendor/pos').at(-1)!.body)).toMatchObject({ paymentMethod: 'online', campaignId: 'c-lunch' });
    expect(lines()).toEqual(['Ayran ×1']);

    fireEvent.click(screen.getByLabelText('Azalt: Ayran'));
    expect(lines()).toEqual([]);
    scan('8690000000017');
    expect(screen.queryByTestId('pos-coupon')).toBeNull();
  });

  it('changing the branch empties the cart of the other branch\'s items and its coupon', async () => {
    secondBranch = true;
    render(<PosPage />);
    await eventually(() => expect(screen.getAllByTestId('pos-tile')).toHaveLength(4));
    scan('8690000000017');
    fireEvent.click(await screen.findByText(/Öğle/));
    expect(lines()).toEqual(['Ayran ×1']);
    expect(screen.queryByText(/Simit Günü/), "another branch's campaign is not offered").toBeNull();
    fireEvent.change(screen.getByTestId('pos-branch'), { target: { value: 'br-2' } });
    await eventually(() => expect(screen.getAllByTestId('pos-tile').map((t) => t.textContent)).toEqual([expect.stringContaining('Simit')]));
    expect(lines()).toEqual([]);
    expect(screen.queryByTestId('pos-coupon')).toBeNull();
    expect((screen.getByTestId('pos-complete') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getAllByTestId('pos-tile')[0]);
    expect(await screen.findByText(/Simit Günü/)).toBeTruthy();
  });

  it('filters: type buttons clear the category, chips toggle, search finds by barcode; F4 opens the scanner', async () => {
    render(<PosPage />);
    await eventually(() => expect(screen.getAllByTestId('pos-tile')).toHaveLength(4));
    const tiles = () => screen.queryAllByTestId('pos-tile').map((t) => t.dataset.itemId);
    fireEvent.click(within(screen.getByTestId('pos-categories')).getByText('Kebaplar'));
    expect(tiles()).toEqual(['p-adana']);
    fireEvent.click(screen.getByText('Hizmetler'));
    expect(tiles()).toEqual(['s-masa']);
    fireEvent.click(screen.getByText('Tümü'));
    fireEvent.change(screen.getByTestId('pos-search'), { target: { value: '869000' } });
    await eventually(() => expect(tiles()).toEqual(['p-ayran']));
    fireEvent.change(screen.getByTestId('pos-search'), { target: { value: 'yok böyle' } });
    await eventually(() => expect(screen.getByTestId('pos-empty').textContent).toBe('Sonuç bulunamadı.'));
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'F4', bubbles: true })));
    expect(screen.getByText(/Barkod Tara/)).toBeTruthy();
  });
});
