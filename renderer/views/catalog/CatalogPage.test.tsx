import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { CatalogPage } from './CatalogPage';
import type { CatalogRecord } from './model';

const record = (): CatalogRecord => ({
  id: 'biz-1',
  branches: [
    { id: 'b1', name: 'Kadıköy' },
    { id: 'b2', name: 'Beşiktaş' },
  ],
  features: { cargo: false },
  defaultServices: [{ id: 'ortak_svc_1', name: 'Doğum Günü', price: 1500, category: 'Organizasyon' }],
  defaultProducts: [
    { id: 'ortak_1', name: 'Lahmacun', price: 110, category: 'Pide' },
    { id: 'ortak_2', name: 'Ayran', price: 40, category: 'İçecekler', stock: 120 },
  ],
  branchServices: [{ branchId: 'b1', services: [{ id: 'sv1', name: 'Masa Rezervasyonu', price: 100, duration: 30 }] }],
  branchProducts: [
    {
      branchId: 'b1',
      products: [
        { id: 'p1', name: 'İskender', price: 480, stock: 2.5, unitType: 'kg', optionGroups: [{ id: 'g1', name: 'Porsiyon', type: 'radio', required: true, options: [{ id: 'o1', name: 'Tam', priceAdd: 0, isAvailable: true }] }], hasModifiers: true },
      ],
    },
    { branchId: 'b2', products: [] },
  ],
  branchOrtakServiceIds: [{ branchId: 'b1', serviceIds: [] }],
  branchOrtakProductIds: [{ branchId: 'b1', productIds: ['ortak_1'] }],
  customCategories: ['Kebaplar'],
  customCategoriesVersion: 'c0',
});

let server: TestServer;
let rec: CatalogRecord;
let bodies: { method: string; path: string; body: any }[];
let failNextProductSave = false;
// Writes the server refuses, by "METHOD /path": [status, body].
let refuse: Record<string, [number, unknown]> = {};
let sharedVersion = '';
let categoryWrites = 0;
let uploads: { headers: Record<string, unknown>; body: string }[] = [];

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    const body = req.body && req.headers['content-type']?.startsWith('application/json') ? JSON.parse(req.body) : undefined;
    if (req.method !== 'GET') bodies.push({ method: req.method, path, body });
    const refused = refuse[`${req.method} ${path}`];
    if (refused) return sendJson(res, refused[0], refused[1]);
    if (req.method === 'GET' && path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [rec] });
    if (req.method === 'GET' && path === '/api/vendor/businesses/shared-catalog')
      return sharedVersion ? sendJson(res, 200, { defaultServices: rec.defaultServices, defaultProducts: rec.defaultProducts, version: sharedVersion }) : sendJson(res, 500, { error: 'x' });
    if (path === '/api/public/barcode/86999900010119' || path === '/api/public/barcode/86999900020001') return sendJson(res, 200, { found: false });
    if (path === '/api/v0/product/86999900020001.json') {
      // The first look-up meets a dropped connection; the next one is answered.
      if (server.calls(path).length === 1) return void res.destroy();
      return sendJson(res, 200, { status: 1, product: { product_name: 'Maden Suyu' } });
    }
    if (path === '/api/v0/product/86999900010119.json')
      return sendJson(res, 200, { status: 1, product: { brands: 'Dağpınarı', product_name_tr: 'Kaynak Suyu', categories: 'İçecekler, Sular', image_front_url: 'http://img.test/su.png' } });
    if (req.method === 'POST' && path === '/api/vendor/products') {
      if (failNextProductSave) {
        failNextProductSave = false;
        return sendJson(res, 400, { error: 'Fiyat hatalı' });
      }
      return sendJson(res, 201, { product: { ...body, id: 'new-1' } });
    }
    if (req.method === 'POST' && path === '/api/upload') {
      uploads.push(req);
      return sendJson(res, 201, { url: `${server.url}/uploads/biz_biz-1/products/a.png` });
    }
    if (req.method === 'PUT' && path === '/api/vendor/products') {
      const { productId, businessId: _b, branchId: _br, ...change } = body;
      return sendJson(res, 200, { product: { id: productId, ...change } });
    }
    if (req.method === 'PATCH' && path === '/api/vendor/products/p1/modifiers') return sendJson(res, 200, { success: true });
    if (req.method === 'PUT' && path === '/api/vendor/businesses/shared-catalog') return sendJson(res, 200, body);
    if (req.method === 'POST' && path.endsWith('/customize-for-branch')) return sendJson(res, 200, { success: true });
    if (req.method === 'PUT' && path === '/api/vendor/businesses')
      return sendJson(res, 200, { success: true, customCategoriesVersion: `c${++categoryWrites}` });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  rec = record();
  bodies = [];
  uploads = [];
  refuse = {};
  sharedVersion = '';
  categoryWrites = 0;
  window.__QUELTO_ENV__ = { NEXT_PUBLIC_OPEN_FOOD_FACTS_URL: server.url };
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', selectedBranchId: 'gone', pendingUrunlerTab: null });
});

const tab = (key: string) => document.querySelector(`[data-tab="${key}"]`) as HTMLElement;
const card = (id: string) => document.querySelector(`[data-testid$="-section"] [data-item-id="${id}"]`) as HTMLElement;
const sent = (method: string, path: string) => bodies.filter((b) => b.method === method && b.path === path).map((b) => b.body);

describe('catalog page', () => {
  it('a stored branch of another business is replaced by the first branch; the shared entry it offers comes first, marked', async () => {
    render(<CatalogPage />);
    await eventually(() => expect(useAppStore.getState().selectedBranchId).toBe('b1'));
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    const shared = screen.getByTestId('shared-section');
    expect(within(shared).getByText('Lahmacun')).toBeTruthy();
    expect(card('p1').textContent).toContain('2.5\u00a0kg');
    expect(card('p1').textContent).toContain('1 seçenek grubu');
    expect(tab('ortak').textContent).toBe('Ortak Katalog (3)');
    // The quick-add panel counts the one shared product the branch does not have yet.
    expect(within(screen.getByTestId('quick-add')).getByText('Tümünü ekle (1)')).toBeTruthy();
  });

  it('a new product by barcode: the marketplace misses, the product database suggests; a failed save keeps the form', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(screen.getByText('Ürün Ekle'));
    const form = screen.getByTestId('product-form');
    const barcode = within(form).getByPlaceholderText('Barkod numarası');
    fireEvent.change(barcode, { target: { value: '8699990' } });
    fireEvent.keyDown(barcode, { key: 'Enter' });
    fireEvent.change(barcode, { target: { value: '86999900010119' } });
    fireEvent.keyDown(barcode, { key: 'Enter' });
    await eventually(() => within(form).getByText('Dağpınarı - Kaynak Suyu (TR)'));
    expect(server.calls().filter((c) => c.url.includes('8699990.')).length + server.calls('/api/public/barcode/8699990').length).toBe(0);
    expect(server.calls('/api/v0/product/86999900010119.json')[0].headers.authorization).toBeUndefined();
    fireEvent.click(within(form).getByText('Dağpınarı - Kaynak Suyu (TR)'));
    expect((within(form).getByPlaceholderText('Ürün adı') as HTMLInputElement).value).toBe('Dağpınarı - Kaynak Suyu');
    expect((within(form).getByPlaceholderText('örn. İçecek, Gıda...') as HTMLInputElement).value).toBe('İçecekler');
    expect(within(form).getByAltText('Resim 1').getAttribute('src')).toBe('http://img.test/su.png');
    expect(bodies).toEqual([]);

    // A picture chosen with the file chooser is uploaded into the business's folder and added after the found one.
    fireEvent.change(within(form).getByTestId('picture-input'), { target: { files: [new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], 'a.png', { type: 'image/png' })] } });
    await eventually(() => expect(within(form).getByAltText('Resim 2').getAttribute('src')).toBe(`${server.url}/uploads/biz_biz-1/products/a.png`));
    expect(uploads[0].headers['content-type']).toMatch(/^multipart\/form-data/);
    expect(uploads[0].body).toContain('biz_biz-1/products');
    bodies = bodies.filter((b) => b.path !== '/api/upload');
    fireEvent.change(within(form).getByPlaceholderText('0'), { target: { value: '25' } });
    fireEvent.change(within(form).getByPlaceholderText('örn: 50'), { target: { value: '-3' } });
    expect((within(form).getByLabelText('Stokta mevcut') as HTMLInputElement).checked).toBe(false);
    failNextProductSave = true;
    fireEvent.click(within(form).getByText('Kaydet'));
    await eventually(() => expect(sent('POST', '/api/vendor/products')).toHaveLength(1));
    await eventually(() => expect((within(form).getByText('Kaydet') as HTMLButtonElement).disabled).toBe(false));
    expect(within(form).getByRole('alert').textContent).toBe('Fiyat hatalı');
    fireEvent.click(within(form).getByText('Kaydet'));
    await eventually(() => expect(screen.queryByTestId('product-form')).toBeNull());
    expect(sent('POST', '/api/vendor/products')[1]).toMatchObject({
      name: 'Dağpınarı - Kaynak Suyu',
      price: 25,
      stock: 0,
      isAvailable: false,
      barcode: '86999900010119',
      category: 'İçecekler',
      images: ['http://img.test/su.png', `${server.url}/uploads/biz_biz-1/products/a.png`],
      businessId: 'biz-1',
      branchId: 'b1',
    });
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (3)'));
  });

  it('option groups: the dialog stops at the first fault, then saves and the card counts the groups', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(within(card('p1')).getByLabelText('Seçenekler'));
    const dialog = screen.getByTestId('option-group-dialog');
    fireEvent.click(within(dialog).getByText('Grup Ekle'));
    fireEvent.click(within(dialog).getByText('Kaydet'));
    expect(within(dialog).getByRole('alert').textContent).toBe('Tüm grupların adı olmalı.');
    const names = within(dialog).getAllByPlaceholderText('Grup adı (ör: Boyut, Ekstralar)');
    fireEvent.change(names[1], { target: { value: 'Sos' } });
    fireEvent.click(within(dialog).getByText('Kaydet'));
    expect(within(dialog).getByRole('alert').textContent).toBe('"Sos" grubuna en az bir seçenek ekleyin.');
    fireEvent.click(within(dialog).getAllByText('Seçenek ekle')[1]);
    fireEvent.change(within(dialog).getAllByPlaceholderText('Seçenek adı')[1], { target: { value: 'Acılı' } });
    expect(within(dialog).getByText('2 grup · 2 seçenek')).toBeTruthy();
    fireEvent.click(within(dialog).getByText('Kaydet'));
    await eventually(() => expect(screen.queryByTestId('option-group-dialog')).toBeNull());
    const [body] = sent('PATCH', '/api/vendor/products/p1/modifiers');
    expect(body.branchId).toBe('b1');
    expect(body.optionGroups.map((g: { name: string }) => g.name)).toEqual(['Porsiyon', 'Sos']);
    expect(body.optionGroups[1].id).toMatch(/^[0-9a-f]{12}$/);
    expect(card('p1').textContent).toContain('2 seçenek grubu');
  });

  it('a shared item edited in a branch: branch-only saves overrides; moving an own item appends a shared entry', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(within(card('ortak_1')).getByLabelText('Düzenle'));
    const scope = screen.getByTestId('scope-choice');
    expect((within(scope).getByText('Devam et') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(within(scope).getByText('Şubeye özel kaydet'));
    fireEvent.click(within(scope).getByText('Düzenleme formunu aç'));
    const form = screen.getByTestId('product-form');
    fireEvent.change(within(form).getByPlaceholderText('0'), { target: { value: '125' } });
    const loads = server.calls('/api/vendor/businesses').length;
    fireEvent.click(within(form).getByText('Kaydet'));
    await eventually(() => expect(sent('POST', '/api/vendor/businesses/shared-catalog/customize-for-branch')).toHaveLength(1));
    expect(sent('POST', '/api/vendor/businesses/shared-catalog/customize-for-branch')[0]).toEqual({
      businessId: 'biz-1',
      branchId: 'b1',
      type: 'product',
      itemId: 'ortak_1',
      overrides: { name: 'Lahmacun', description: '', price: 125, category: 'Pide', variants: [], isActive: true, barcode: '', unitType: 'piece', deliveryOptions: [] },
    });
    await eventually(() => expect(server.calls('/api/vendor/businesses').length).toBe(loads + 1), 5000);

    await eventually(() => expect(card('p1')).toBeTruthy());
    fireEvent.click(within(card('p1')).getByLabelText('Ortak Kataloga Taşı'));
    await eventually(() => expect(sent('PUT', '/api/vendor/businesses/shared-catalog')).toHaveLength(1));
    const put = sent('PUT', '/api/vendor/businesses/shared-catalog')[0];
    expect(put.defaultProducts.map((p: { name: string }) => p.name)).toEqual(['Lahmacun', 'Ayran', 'İskender']);
    expect(put.defaultProducts[2]).toMatchObject({ id: expect.stringMatching(/^ortak_\d+$/), isActive: true, stock: 2.5, unitType: 'kg' });
  });

  it('another page opens the categories tab; a default name is ignored, a new one is written with the list', async () => {
    useAppStore.setState({ selectedBranchId: 'b1', pendingUrunlerTab: 'categories', language: 'az' });
    render(<CatalogPage />);
    await eventually(() => screen.getByTestId('categories-tab'));
    expect(useAppStore.getState().pendingUrunlerTab).toBeNull();
    expect(screen.getByText('Category Management')).toBeTruthy();
    const input = screen.getByPlaceholderText('New category name...');
    fireEvent.change(input, { target: { value: 'genel' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    fireEvent.change(input, { target: { value: ' Genel ' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    await eventually(() => expect(sent('PUT', '/api/vendor/businesses')).toEqual([{ customCategories: ['Kebaplar', 'Genel'], customCategoriesVersion: 'c0' }]));
    await eventually(() => expect(within(screen.getByTestId('own-categories')).getByText('Genel')).toBeTruthy());
  });

  it('an option extra takes kuruş as typed, with a comma or a point; a half-typed amount is kept', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(screen.getByText('Ürün Ekle'));
    const form = screen.getByTestId('product-form');
    fireEvent.change(within(form).getByPlaceholderText('Ürün adı'), { target: { value: 'Pide' } });
    fireEvent.change(within(form).getByPlaceholderText('0'), { target: { value: '149.90' } });
    fireEvent.click(within(form).getByText('Grup Ekle'));
    fireEvent.change(within(form).getByPlaceholderText('Grup adı (ör: Boyut, Ekstralar)'), { target: { value: 'Ekstra' } });
    fireEvent.click(within(form).getByText('Seçenek ekle'));
    fireEvent.click(within(form).getByText('Seçenek ekle'));
    const names = within(form).getAllByPlaceholderText('Seçenek adı');
    const extras = within(form).getAllByLabelText('Fiyat eklemesi') as HTMLInputElement[];
    fireEvent.change(names[0], { target: { value: 'Kaşar' } });
    fireEvent.change(extras[0], { target: { value: '7,' } });
    expect(extras[0].value).toBe('7,');
    fireEvent.change(extras[0], { target: { value: '7,99' } });
    fireEvent.change(names[1], { target: { value: 'Sucuk' } });
    fireEvent.change(extras[1], { target: { value: '12.5' } });
    fireEvent.click(within(form).getByText('Kaydet'));
    await eventually(() => expect(sent('POST', '/api/vendor/products')).toHaveLength(1));
    const [saved] = sent('POST', '/api/vendor/products');
    expect(saved.price).toBe(149.9);
    expect(saved.optionGroups[0].options.map((o: { name: string; priceAdd: number }) => [o.name, o.priceAdd])).toEqual([
      ['Kaşar', 7.99],
      ['Sucuk', 12.5],
    ]);
  });

  it('a barcode whose look-up met a network fault is looked up again; the shared sub-tabs speak English in English and Azerbaijani', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(screen.getByText('Ürün Ekle'));
    const form = screen.getByTestId('product-form');
    const barcode = within(form).getByPlaceholderText('Barkod numarası');
    fireEvent.change(barcode, { target: { value: '86999900020001' } });
    fireEvent.keyDown(barcode, { key: 'Enter' });
    await eventually(() => expect(server.calls('/api/v0/product/86999900020001.json')).toHaveLength(1));
    await eventually(() => expect(within(form).queryByTestId('barcode-looking')).toBeNull());
    fireEvent.keyDown(barcode, { key: 'Enter' });
    await eventually(() => expect(server.calls('/api/v0/product/86999900020001.json')).toHaveLength(2));
    await eventually(() => expect(within(form).getByTestId('barcode-suggestions').textContent).toContain('Maden Suyu'));
    fireEvent.click(within(form).getByText('Iptal'));

    useAppStore.setState({ language: 'az' });
    fireEvent.click(tab('ortak'));
    const sub = (k: string) => document.querySelector(`[data-shared-sub="${k}"]`)!.textContent;
    await eventually(() => expect([sub('service'), sub('product')]).toEqual(['Services (1)', 'Products (2)']));
  });

  it('with cargo off for the business, an item that carries it is saved without the hidden option', async () => {
    rec.branchProducts![0].products![0].deliveryOptions = ['standard', 'cargo'];
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(within(card('p1')).getByLabelText('Düzenle'));
    const form = screen.getByTestId('product-form');
    expect(within(form).queryByText(/Kargo/)).toBeNull();
    fireEvent.click(within(form).getByText('Kaydet'));
    await eventually(() => expect(sent('PUT', '/api/vendor/products')).toHaveLength(1));
    expect(sent('PUT', '/api/vendor/products')[0].deliveryOptions).toEqual(['standard']);
  });

  it('a shared write names the version it was read at; a stale one is refused with the server\'s text and the list read again', async () => {
    sharedVersion = 'v1';
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    const reads = server.calls('/api/vendor/businesses/shared-catalog').filter((c) => c.method === 'GET').length;
    refuse['PUT /api/vendor/businesses/shared-catalog'] = [409, { error: 'Ortak katalog siz düzenlerken değişti; güncel listeyle yeniden deneyin.' }];
    sharedVersion = 'v2';
    fireEvent.click(within(card('p1')).getByLabelText('Ortak Kataloga Taşı'));
    await eventually(() => expect(screen.getByRole('alert').textContent).toBe('Ortak katalog siz düzenlerken değişti; güncel listeyle yeniden deneyin.'), 10_000);
    expect(sent('PUT', '/api/vendor/businesses/shared-catalog')[0].version).toBe('v1');
    await eventually(() => expect(server.calls('/api/vendor/businesses/shared-catalog').filter((c) => c.method === 'GET').length).toBe(reads + 1), 10_000);
    // The retry, on the list read again, names the new version.
    delete refuse['PUT /api/vendor/businesses/shared-catalog'];
    await eventually(() => expect(card('p1')).toBeTruthy(), 10_000);
    fireEvent.click(within(card('p1')).getByLabelText('Ortak Kataloga Taşı'));
    await eventually(() => expect(sent('PUT', '/api/vendor/businesses/shared-catalog')).toHaveLength(2), 10_000);
    expect(sent('PUT', '/api/vendor/businesses/shared-catalog')[1].version).toBe('v2');
  });

  it('a shared entry offered unchanged: its option groups go on the entry through the shared list; its status is not switched from a branch', async () => {
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
    fireEvent.click(tab('products'));
    fireEvent.click(within(card('ortak_1')).getByLabelText('Seçenekler'));
    const dialog = screen.getByTestId('option-group-dialog');
    fireEvent.click(within(dialog).getByText('Grup Ekle'));
    fireEvent.change(within(dialog).getByPlaceholderText('Grup adı (ör: Boyut, Ekstralar)'), { target: { value: 'Acı' } });
    fireEvent.click(within(dialog).getByText('Seçenek ekle'));
    fireEvent.change(within(dialog).getByPlaceholderText('Seçenek adı'), { target: { value: 'Acılı' } });
    fireEvent.click(within(dialog).getByText('Kaydet'));
    await eventually(() => expect(screen.queryByTestId('option-group-dialog')).toBeNull(), 10_000);
    expect(sent('PATCH', '/api/vendor/products/ortak_1/modifiers')).toEqual([]);
    const [put] = sent('PUT', '/api/vendor/businesses/shared-catalog');
    expect(put.defaultProducts.find((p: { id: string }) => p.id === 'ortak_1').optionGroups.map((g: { name: string }) => g.name)).toEqual(['Acı']);
    fireEvent.click(screen.getByLabelText('Liste gorunumu'));
    expect(within(card('ortak_1')).queryByTestId('status-chip')).toBeNull();
    expect(within(card('ortak_1')).getByTestId('status-text').textContent).toBe('Aktif');
    expect(within(card('p1')).getByTestId('status-chip')).toBeTruthy();
  });

  it('the status chip turns a product off and on again by the one flag it shows; being out of stock is its own tag', async () => {
    rec.branchProducts![0].products!.push({ id: 'p-robe', name: 'Bornoz', price: 1250, stock: 0, isAvailable: false, isActive: false });
    useAppStore.setState({ selectedBranchId: 'b1' });
    render(<CatalogPage />);
    await eventually(() => expect(tab('products').textContent).toBe('Ürünler (3)'));
    fireEvent.click(tab('products'));
    expect(card('p-robe').textContent).toContain('Pasif');
    expect(card('p-robe').textContent).toContain('Stok yok');
    fireEvent.click(screen.getByLabelText('Liste gorunumu'));
    const chip = () => within(card('p-robe')).getByTestId('status-chip');
    expect(chip().textContent).toBe('Pasif');
    fireEvent.click(chip());
    await eventually(() => expect(chip().textContent).toBe('Aktif'));
    fireEvent.click(chip());
    await eventually(() => expect(chip().textContent).toBe('Pasif'));
    expect(sent('PUT', '/api/vendor/products').map(({ productId, isActive, isAvailable }) => ({ productId, isActive, isAvailable }))).toEqual([
      { productId: 'p-robe', isActive: true, isAvailable: undefined },
      { productId: 'p-robe', isActive: false, isAvailable: undefined },
    ]);
    // In stock or not, the chip reads the status alone.
    fireEvent.click(screen.getByLabelText('Kart gorunumu'));
    await eventually(() => expect(card('p-robe').textContent).toContain('Pasif'));
    expect(card('p1').textContent).not.toContain('Pasif');
  });

  // Every refused write shows the server's text where it was made; a form stays open with what was typed.
  describe('refused writes', () => {
    const open = async (tabKey: string) => {
      useAppStore.setState({ selectedBranchId: 'b1' });
      render(<CatalogPage />);
      await eventually(() => expect(tab('products').textContent).toBe('Ürünler (2)'));
      fireEvent.click(tab(tabKey));
    };
    it.each([
      [
        'editing a product',
        'PUT /api/vendor/products',
        async () => {
          fireEvent.click(within(card('p1')).getByLabelText('Düzenle'));
          const form = screen.getByTestId('product-form');
          fireEvent.change(within(form).getByPlaceholderText('Ürün adı'), { target: { value: 'İskender Özel' } });
          fireEvent.click(within(form).getByText('Kaydet'));
          return () => expect((within(screen.getByTestId('product-form')).getByPlaceholderText('Ürün adı') as HTMLInputElement).value).toBe('İskender Özel');
        },
      ],
      [
        'the status chip',
        'PUT /api/vendor/products',
        async () => {
          fireEvent.click(screen.getByLabelText('Liste gorunumu'));
          fireEvent.click(within(card('p1')).getByText('Aktif'));
          return () => expect(within(card('p1')).getByText('Aktif')).toBeTruthy();
        },
      ],
      [
        'deleting a product',
        'DELETE /api/vendor/products',
        async () => {
          fireEvent.click(within(card('p1')).getByLabelText('Sil'));
          fireEvent.click(await screen.findByText('Sil', { selector: 'button:not([aria-label])' }));
          return () => expect(card('p1')).toBeTruthy();
        },
      ],
      [
        'the option groups dialog',
        'PATCH /api/vendor/products/p1/modifiers',
        async () => {
          fireEvent.click(within(card('p1')).getByLabelText('Seçenekler'));
          fireEvent.click(within(screen.getByTestId('option-group-dialog')).getByText('Kaydet'));
          return () => expect(screen.getByTestId('option-group-dialog')).toBeTruthy();
        },
      ],
      [
        'moving to the shared catalog',
        'PUT /api/vendor/businesses/shared-catalog',
        async () => {
          fireEvent.click(within(card('p1')).getByLabelText('Ortak Kataloga Taşı'));
          return () => expect(card('p1')).toBeTruthy();
        },
      ],
    ])('%s', async (_name, write, act) => {
      await open('products');
      refuse[write] = [400, { error: 'Sunucu reddetti: kayıt değişmiş' }];
      const still = await act();
      await eventually(() => expect(screen.getByRole('alert').textContent).toBe('Sunucu reddetti: kayıt değişmiş'), 10_000);
      still();
    });

    it('a category list the server refuses keeps the typed name and says why', async () => {
      await open('categories');
      refuse['PUT /api/vendor/businesses'] = [400, { error: 'En fazla 50 kategori' }];
      const input = screen.getByPlaceholderText('Yeni kategori adı...');
      fireEvent.change(input, { target: { value: 'Tatlılar' } });
      fireEvent.keyDown(input, { key: 'Enter' });
      await eventually(() => expect(within(screen.getByTestId('categories-tab')).getByRole('alert').textContent).toBe('En fazla 50 kategori'));
      expect((input as HTMLInputElement).value).toBe('Tatlılar');
      expect(within(screen.getByTestId('own-categories')).queryByText('Tatlılar')).toBeNull();
    });

    it('two quick removals of categories do not undo each other: the second waits for the first', async () => {
      rec.customCategories = ['Kebaplar', 'Tatlılar'];
      await open('categories');
      fireEvent.click(screen.getByLabelText('Kebaplar kaldır'));
      expect((screen.getByLabelText('Tatlılar kaldır') as HTMLButtonElement).disabled).toBe(true);
      await eventually(() => expect((screen.getByLabelText('Tatlılar kaldır') as HTMLButtonElement).disabled).toBe(false), 10_000);
      fireEvent.click(screen.getByLabelText('Tatlılar kaldır'));
      // Each write names the version the one before it answered.
      await eventually(
        () =>
          expect(sent('PUT', '/api/vendor/businesses')).toEqual([
            { customCategories: ['Tatlılar'], customCategoriesVersion: 'c0' },
            { customCategories: [], customCategoriesVersion: 'c1' },
          ]),
        10_000,
      );
    });

    it('a category list changed elsewhere is refused with the server\'s text and read again', async () => {
      rec.customCategories = ['Kebaplar', 'Tatlılar'];
      await open('categories');
      const reads = server.calls('/api/vendor/businesses').filter((c) => c.method === 'GET').length;
      refuse['PUT /api/vendor/businesses'] = [409, { error: 'Kategoriler siz düzenlerken değişti; güncel listeyle yeniden deneyin.' }];
      rec.customCategories = ['Tatlılar'];
      fireEvent.click(screen.getByLabelText('Kebaplar kaldır'));
      await eventually(() =>
        expect(within(screen.getByTestId('categories-tab')).getByRole('alert').textContent).toBe(
          'Kategoriler siz düzenlerken değişti; güncel listeyle yeniden deneyin.',
        ),
      );
      await eventually(() => expect(server.calls('/api/vendor/businesses').filter((c) => c.method === 'GET').length).toBe(reads + 1), 10_000);
      await eventually(() => expect(screen.queryByLabelText('Kebaplar kaldır')).toBeNull(), 10_000);
    });

    it('quick add from the pool shows the refusal beside the panel', async () => {
      await open('products');
      refuse['POST /api/vendor/products'] = [400, { error: 'Bu ürün şubede zaten var' }];
      fireEvent.click(within(screen.getByTestId('quick-add')).getByText('Şubeye ekle'));
      await eventually(() => expect(within(screen.getByTestId('quick-add')).getByRole('alert').textContent).toBe('Bu ürün şubede zaten var'));
    });
  });
});
