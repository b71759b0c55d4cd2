import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { PackageRequestsTab } from './PackageRequestsTab';
import { PackagesTab } from './PackagesTab';
import type { Booking, ServicePackage } from './packagesModel';

let server: TestServer;
let packages: ServicePackage[];
let bookings: Booking[];
let provider: string;
let fail: Set<string>;
let sentBodies: { method: string; path: string; body: any; raw: string }[];

const pkgs = (): ServicePackage[] => [
  { _id: 'p1', title: 'Logo Tasarımı', fixedPrice: 1500, isActive: true, fulfillmentMode: 'remote', category: 'grafik', deliveryDays: 5, revisionCount: 2, rating: 4.5, reviewCount: 2 },
  { _id: 'p2', title: 'Ev Temizliği', fixedPrice: 0, isActive: false, fulfillmentMode: 'onsite', category: 'temizlik' },
];
const books = (): Booking[] => [
  { _id: 'k1', status: 'pending', customerName: 'Ayşe', fulfillmentMode: 'onsite', city: 'İstanbul', district: 'Moda', packageSnapshot: { title: 'Ev Temizliği', fixedPrice: 900 }, brief: 'Salı uygun', createdAt: '2026-03-10T07:30:00.000Z' },
  { _id: 'k2', status: 'confirmed', fulfillmentMode: 'remote', deliveryStatus: 'in_progress', revisionsUsed: 1, packageSnapshot: { title: 'Logo Tasarımı', fixedPrice: 1500, revisionCount: 2 }, createdAt: '2026-03-09T07:30:00.000Z' },
  { _id: 'k3', status: 'confirmed', customerName: 'Can', fulfillmentMode: 'onsite', packageSnapshot: { title: 'Ev Temizliği', fixedPrice: 900 }, createdAt: '2026-03-08T07:30:00.000Z' },
];

beforeAll(async () => {
  server = await startServer((req, res) => {
    const [path, query = ''] = req.url.split('?');
    const body = req.headers['content-type']?.startsWith('application/json') ? JSON.parse(req.body) : undefined;
    if (req.method !== 'GET') sentBodies.push({ method: req.method, path, body, raw: req.body });
    if (fail.has(`${req.method} ${path}`)) return sendJson(res, 409, { error: 'Sunucu reddetti' });
    if (path === '/api/job-categories')
      return sendJson(res, 200, { categories: [{ id: 'grafik', name: 'Grafik', group: 'remote', defaultFulfillmentMode: 'remote' }, { id: 'temizlik', name: 'Temizlik', group: 'onsite' }] });
    if (path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [{ id: 'biz-1', branches: [{ _id: 'b1' }] }] });
    if (path === '/api/vendor/staff') return sendJson(res, 200, { staff: [{ id: 's1', displayName: 'Elif' }] });
    if (path === '/api/vendor/iyzico-submerchant') return sendJson(res, 200, { status: provider });
    if (path === '/api/vendor/business-service-packages' && req.method === 'GET') return sendJson(res, 200, { packages });
    if (path === '/api/vendor/business-service-packages') {
      packages = [...packages, { _id: 'p3', ...body }];
      return sendJson(res, 201, {});
    }
    if (path.startsWith('/api/vendor/business-service-packages/')) return sendJson(res, 200, {});
    if (path === '/api/upload') return sendJson(res, 201, { url: `${server.url}/uploads/biz_biz-1/service-packages/c.png` });
    if (path === '/api/vendor/business-service-bookings')
      return sendJson(res, 200, { bookings: query.includes('status=pending') ? bookings.filter((b) => b.status === 'pending') : bookings });
    if (path.startsWith('/api/business-service-bookings/')) return sendJson(res, 200, {});
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());

beforeEach(() => {
  packages = pkgs();
  bookings = books();
  provider = 'pending';
  fail = new Set();
  sentBodies = [];
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});

const sent = (method: string, path: string) => sentBodies.filter((b) => b.method === method && b.path === path);
const cardOf = (id: string) => document.querySelector(`[data-package-id="${id}"]`) as HTMLElement;

describe('packages tab', () => {
  it('cards: tags, rating, price or "Fiyat sorunuz", terms; the switch publishes, and a refused switch shows the server\'s text', async () => {
    render(<PackagesTab />);
    await eventually(() => expect(cardOf('p1')).toBeTruthy());
    expect(cardOf('p1').textContent).toContain('Uzaktan');
    expect(cardOf('p1').textContent).toContain('4.5 · 2 yorum');
    expect(cardOf('p1').textContent).toContain('1.500 ₺');
    expect(cardOf('p1').textContent).toContain('5 gün · 2 revizyon');
    expect(cardOf('p2').textContent).toContain('Pasif');
    expect(cardOf('p2').textContent).toContain('Fiyat sorunuz');

    fireEvent.click(within(cardOf('p2')).getByRole('switch'));
    await eventually(() => expect(within(cardOf('p2')).getByRole('switch').getAttribute('aria-checked')).toBe('true'));
    expect(sent('PATCH', '/api/vendor/business-service-packages/p2')[0].body).toEqual({ businessId: 'biz-1', isActive: true });
    fail.add('PATCH /api/vendor/business-service-packages/p1');
    fireEvent.click(within(cardOf('p1')).getByRole('switch'));
    await eventually(() => screen.getByText('Sunucu reddetti'), 10_000);
    expect(within(cardOf('p1')).getByRole('switch').getAttribute('aria-checked')).toBe('true');
  });

  it('a new package: price rules, the provider warning for remote work, the cover upload, then it is created', async () => {
    render(<PackagesTab />);
    await eventually(() => expect(cardOf('p1')).toBeTruthy());
    fireEvent.click(screen.getByText('Yeni Paket'));
    const form = screen.getByTestId('package-form');
    await eventually(() => within(form).getByTestId('provider-warning'));
    fireEvent.change(within(form).getByLabelText('Başlık *'), { target: { value: ' Kartvizit ' } });
    fireEvent.change(within(form).getByLabelText('Fiyat (₺) *'), { target: { value: '0.5' } });
    fireEvent.click(within(form).getByText('Oluştur'));
    within(form).getByText('Geçerli bir fiyat girin (min. 1 ₺)');
    fireEvent.change(within(form).getByLabelText('Fiyat (₺) *'), { target: { value: '1' } });
    fireEvent.change(within(form).getByLabelText('Teslim (gün)'), { target: { value: '4' } });
    fireEvent.change(within(form).getByTestId('cover-input'), { target: { files: [new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], 'c.png', { type: 'image/png' })] } });
    await eventually(() => within(form).getByTestId('cover-preview'));
    expect(sent('POST', '/api/upload')[0].raw).toContain('biz_biz-1/service-packages');
    // On-site work hides the remote fields and the warning; what was typed there is still sent.
    fireEvent.change(within(form).getByLabelText('Kategori'), { target: { value: 'temizlik' } });
    expect(within(form).queryByLabelText('Teslim (gün)')).toBeNull();
    expect(within(form).queryByTestId('provider-warning')).toBeNull();
    fireEvent.click(within(form).getByText('Oluştur'));
    await eventually(() => expect(screen.queryByTestId('package-form')).toBeNull());
    expect(sent('POST', '/api/vendor/business-service-packages')[0].body).toMatchObject({
      businessId: 'biz-1',
      category: 'temizlik',
      categoryName: 'Temizlik',
      title: 'Kartvizit',
      fixedPrice: 1,
      fulfillmentMode: 'onsite',
      deliveryDays: 4,
      image: `${server.url}/uploads/biz_biz-1/service-packages/c.png`,
    });
    await eventually(() => expect(cardOf('p3')).toBeTruthy());
    screen.getByText('Paket oluşturuldu');
  });

  it('an active provider shows no warning; a refused save keeps the form with the server text', async () => {
    provider = 'active';
    fail.add('PATCH /api/vendor/business-service-packages/p1');
    render(<PackagesTab />);
    await eventually(() => expect(cardOf('p1')).toBeTruthy());
    fireEvent.click(within(cardOf('p1')).getByText('Düzenle'));
    const form = screen.getByTestId('package-form');
    within(form).getByText('Paketi Düzenle');
    fireEvent.click(within(form).getByText('Güncelle'));
    await eventually(() => within(form).getByText('Sunucu reddetti'));
    expect(within(form).queryByTestId('provider-warning')).toBeNull();
  });

  it('delete asks first, then removes the card', async () => {
    render(<PackagesTab />);
    await eventually(() => expect(cardOf('p2')).toBeTruthy());
    fireEvent.click(within(cardOf('p2')).getByText('Sil'));
    const dialog = screen.getByRole('alertdialog');
    within(dialog).getByText('Bu paketi silmek istediğinize emin misiniz?');
    fireEvent.click(within(dialog).getByText('Sil'));
    await eventually(() => expect(cardOf('p2')).toBeNull());
    screen.getByText('Paket silindi');
    expect(sent('DELETE', '/api/vendor/business-service-packages/p2')).toHaveLength(1);
  });
});

describe('package requests tab', () => {
  const row = (id: string) => document.querySelector(`[data-booking-id="${id}"]`) as HTMLElement;

  it('a view-only manager sees the packages and the requests; nothing that changes them is offered', async () => {
    useAppStore.setState({ businessPermissions: [], managerRole: 'readonly' });
    const packages = render(<PackagesTab />);
    await eventually(() => expect(cardOf('p1')).toBeTruthy());
    expect(screen.getByTestId('role-notice').textContent).toBe('Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")');
    const writes = [screen.getByRole('button', { name: /Yeni Paket/ }), ...within(cardOf('p1')).getAllByRole('button'), within(cardOf('p1')).getByRole('switch')];
    expect(writes.every((b) => b.matches(':disabled'))).toBe(true);
    packages.unmount();
    render(<PackageRequestsTab />);
    await eventually(() => expect(row('k1')).toBeTruthy());
    expect(within(row('k1')).getAllByRole('button').every((b) => b.matches(':disabled'))).toBe(true);
  });

  it('pending first with its count; all; a request arriving live reloads; accept, reject with a reason, deliver links, complete', async () => {
    render(<PackageRequestsTab />);
    await eventually(() => expect(row('k1')).toBeTruthy());
    expect(row('k2')).toBeNull();
    expect(screen.getByText('Bekleyen').textContent).toBe('Bekleyen1');
    expect(row('k1').textContent).toContain('Ayşe · İstanbul / Moda');
    screen.getByText('1 talep');

    bookings = [...bookings, { _id: 'k4', status: 'pending', customerName: 'Deniz', fulfillmentMode: 'remote', packageSnapshot: { title: 'Logo Tasarımı' } }];
    act(() => void window.dispatchEvent(new CustomEvent('socket:new-business-service-booking', { detail: {} })));
    await eventually(() => expect(row('k4')).toBeTruthy());
    expect(row('k4').textContent).toContain('Deniz · Uzaktan');

    fireEvent.click(within(row('k1')).getByText('Reddet'));
    fireEvent.change(within(row('k1')).getByLabelText('Red sebebi (isteğe bağlı)'), { target: { value: 'Dolu' } });
    fireEvent.click(within(row('k1')).getAllByText('Reddet')[1]);
    await eventually(() => expect(sent('PATCH', '/api/business-service-bookings/k1')).toHaveLength(1));
    expect(sent('PATCH', '/api/business-service-bookings/k1')[0].body).toEqual({ action: 'reject', rejectReason: 'Dolu' });
    await eventually(() => expect(row('k4')).toBeTruthy());
    fireEvent.click(within(row('k4')).getByText('Kabul Et'));
    await eventually(() => expect(sent('PATCH', '/api/business-service-bookings/k4')[0]?.body).toEqual({ action: 'confirm' }));

    fireEvent.click(screen.getByText('Tümü'));
    await eventually(() => expect(row('k2')).toBeTruthy());
    expect(row('k2').textContent).toContain('Devam ediyor · Revizyon: 1/2');
    expect(row('k2').textContent).toContain('Müşteri · Uzaktan');
    fireEvent.click(within(row('k2')).getByText('Teslim Et'));
    fireEvent.change(within(row('k2')).getByLabelText('Teslim linkleri (satır veya virgülle ayırın)'), {
      target: { value: 'https://a.test, https://b.test\nhttps://c.test' },
    });
    fireEvent.change(within(row('k2')).getByLabelText('Teslim notu'), { target: { value: 'İlk sürüm' } });
    fireEvent.click(within(row('k2')).getAllByText('Teslim Et')[1]);
    await eventually(() => expect(sent('PATCH', '/api/business-service-bookings/k2')).toHaveLength(1));
    expect(sent('PATCH', '/api/business-service-bookings/k2')[0].body).toEqual({
      action: 'deliver',
      deliverableUrls: ['https://a.test', 'https://b.test', 'https://c.test'],
      deliveryNote: 'İlk sürüm',
    });
    await eventually(() => expect(within(row('k2')).queryByLabelText('Teslim notu')).toBeNull());
    await eventually(() => expect(row('k3')).toBeTruthy());
    fireEvent.click(within(row('k3')).getByText('Tamamlandı İşaretle'));
    await eventually(() => expect(sent('PATCH', '/api/business-service-bookings/k3')[0]?.body).toEqual({ action: 'complete' }));
  });

  it('a failed load shows the empty text; a refused answer leaves the list and shows the server\'s text on its card', async () => {
    fail.add('PATCH /api/business-service-bookings/k1');
    render(<PackageRequestsTab />);
    await eventually(() => expect(row('k1')).toBeTruthy());
    fireEvent.click(within(row('k1')).getByText('Kabul Et'));
    await eventually(() => expect(sent('PATCH', '/api/business-service-bookings/k1')).toHaveLength(1));
    await eventually(() => expect((within(row('k1')).getByText('Kabul Et') as HTMLButtonElement).disabled).toBe(false));
    expect(within(row('k1')).getByRole('alert').textContent).toBe('Sunucu reddetti');
    expect(row('k1').getAttribute('data-status')).toBe('pending');
    fail.add('GET /api/vendor/business-service-bookings');
    fireEvent.click(screen.getByText('Yenile'));
    await eventually(() => screen.getByText('Paket talebi bulunamadı.'));
  });
});
