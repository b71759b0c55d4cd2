import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { installFakeShell } from '@/test/fakeShell';
import { ServiceTrackingPage } from './ServiceTrackingPage';
import type { ServiceOrder } from './model';

const fixture = (): ServiceOrder[] => [
  { _id: 'j1', orderNumber: 'S00001', customerName: 'Selin Aydın', customerPhone: '+90 532-111 22 33', isGuest: true, serviceName: 'Fön tamiri', servicePrice: 650, status: 'pending', createdAt: '2026-03-10T08:00:00.000Z' },
  {
    _id: 'j2',
    orderNumber: 'S00002',
    customerName: 'Gökhan Arslan',
    customerPhone: '',
    serviceName: 'Bıçak değişimi',
    servicePrice: 350,
    status: 'waiting-parts',
    note: 'Bıçak kırık',
    vendorNote: 'Sipariş verildi',
    estimatedCompletionDate: '2026-03-14',
    statusHistory: [
      { status: 'pending', updatedAt: '2026-03-08T08:00:00.000Z' },
      { status: 'waiting-parts', note: 'Parça bekleniyor', updatedAt: '2026-03-09T08:00:00.000Z' },
    ],
    createdAt: '2026-03-08T08:00:00.000Z',
  },
  { id: 'j3', orderNumber: 'S00003', customerName: 'Ayten Kara', serviceName: 'Postiş', servicePrice: 900, status: 'ready', createdAt: '2026-03-07T08:00:00.000Z' },
];

let server: TestServer;
let jobs: ServiceOrder[];
let failCreate: string | null = null;
let pageSize = 0;

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const [path, query = ''] = req.url.split('?');
    if (req.method === 'GET' && path === '/api/vendor/service-orders') {
      const params = new URLSearchParams(query);
      const status = params.get('status');
      const filtered = jobs.filter((j) => !status || j.status === status);
      if (!pageSize) return sendJson(res, 200, { serviceOrders: filtered });
      // Pages as the marketplace cuts them: counts of the whole filtered list, a cursor after each page.
      const q = (params.get('q') ?? '').toLocaleLowerCase('tr');
      const matching = filtered.filter((j) => !q || j.customerName!.toLocaleLowerCase('tr').includes(q));
      const from = params.get('cursor') ? matching.findIndex((j) => (j._id ?? j.id) === params.get('cursor')) + 1 : 0;
      const page = matching.slice(from, from + pageSize);
      const counts: Record<string, number> = { total: filtered.length };
      for (const j of filtered) counts[j.status] = (counts[j.status] ?? 0) + 1;
      const next = from + page.length < matching.length ? (page.at(-1)!._id ?? page.at(-1)!.id) : null;
      return sendJson(res, 200, { serviceOrders: page, counts, nextCursor: next });
    }
    if (req.method === 'PATCH' && path === '/api/vendor/service-orders') {
      const body = JSON.parse(req.body);
      jobs = jobs.map((j) => ((j._id ?? j.id) === body.orderId ? { ...j, status: body.status } : j));
      return sendJson(res, 200, {});
    }
    if (req.method === 'GET' && path === '/api/vendor/businesses')
      return sendJson(res, 200, {
        businesses: [{ id: 'biz-1', services: [{ _id: 's1', name: 'Fön tamiri', price: 650 }, { _id: 's2', name: 'Peruk bakımı', price: 450 }], products: [{ _id: 'p1', name: 'Plaka', price: 260 }] }],
      });
    if (req.method === 'POST' && path === '/api/vendor/service-orders') {
      if (failCreate) return sendJson(res, 404, { error: failCreate });
      return sendJson(res, 201, { serviceOrder: {} });
    }
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  jobs = fixture();
  failCreate = null;
  pageSize = 0;
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});
afterEach(() => {
  delete window.__QUELTO__;
});

const row = (id: string) => screen.getAllByTestId('service-row').find((r) => r.dataset.orderId === id)!;
const bodies = (method: string) => server.calls('/api/vendor/service-orders').filter((r) => r.method === method).map((r) => JSON.parse(r.body));
const figure = (title: string) => within(within(screen.getByTestId('service-figures')).getByText(title).parentElement!).getByTestId('stat-value').textContent;

describe('service tracking page', () => {
  it('a view-only manager reads the jobs and their history; nothing that changes a job is offered', async () => {
    useAppStore.setState({ businessPermissions: [], managerRole: 'readonly' });
    render(<ServiceTrackingPage />);
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    expect(screen.getByTestId('role-notice').textContent).toBe('Yetkiniz yalnızca görüntülemeye izin veriyor ("Sadece Görüntüle")');
    expect(screen.getByTestId('new-service-request').matches(':disabled')).toBe(true);
    expect(screen.getAllByTestId('quick-advance').every((b) => b.matches(':disabled'))).toBe(true);
    fireEvent.click(within(row('j2')).getByTestId('service-detail'));
    const dialog = screen.getByTestId('service-detail-dialog');
    expect(dialog.textContent).toContain('Parça bekleniyor');
    expect(within(dialog).getByRole('button', { name: 'Güncelle' }).matches(':disabled')).toBe(true);
  });

  it('takes the list in pages: the figures are of the whole list, more rows come on request, a search asks the marketplace', async () => {
    pageSize = 2;
    render(<ServiceTrackingPage />);
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(2));
    expect([figure('Toplam'), figure('Bekleyen'), figure('Malzeme Bekleyen'), figure('Hazır')]).toEqual(['3', '1', '1', '1']);
    fireEvent.click(within(screen.getByTestId('service-more')).getByRole('button', { name: 'Daha fazla göster' }));
    await eventually(() => expect(screen.getAllByTestId('service-row').map((r) => r.dataset.orderId)).toEqual(['j1', 'j2', 'j3']));
    expect(server.calls('/api/vendor/service-orders').at(-1)!.url).toBe('/api/vendor/service-orders?businessId=biz-1&cursor=j2');
    expect(screen.queryByTestId('service-more')).toBeNull();
    // A job on a page not loaded yet is found by the marketplace's search, with capital dotted I folded.
    jobs = [...jobs.slice(0, 2), ...Array.from({ length: 3 }, (_, i) => ({ ...jobs[0], _id: `x${i}`, customerName: `Müşteri ${i}` })), jobs[2]];
    fireEvent.click(screen.getByLabelText('Yenile'));
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(2));
    fireEvent.change(screen.getByPlaceholderText('Müşteri veya hizmet ara...'), { target: { value: 'AYTEN' } });
    await eventually(() => expect(screen.getAllByTestId('service-row').map((r) => r.dataset.orderId)).toEqual(['j3']));
    expect(server.calls('/api/vendor/service-orders').at(-1)!.url).toBe('/api/vendor/service-orders?businessId=biz-1&q=AYTEN');
  });

  it('lists the jobs with figures, advances one in a click, filters by status and searches without trimming', async () => {
    render(<ServiceTrackingPage />);
    expect(screen.queryByTestId('service-empty')).toBeNull();
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    expect(server.calls('/api/vendor/service-orders')[0].url).toBe('/api/vendor/service-orders?businessId=biz-1');
    expect([figure('Toplam'), figure('Bekleyen'), figure('Malzeme Bekleyen'), figure('Hazır')]).toEqual(['3', '1', '1', '1']);
    expect(within(row('j1')).getByText('Misafir')).toBeTruthy();
    expect(within(row('j2')).queryByTestId('quick-advance')).toBeNull();
    expect(within(row('j2')).queryByLabelText('Ara')).toBeNull();
    expect(within(row('j1')).getByText('650 ₺')).toBeTruthy();

    fireEvent.click(within(row('j1')).getByLabelText('Onayla'));
    await eventually(() => expect(row('j1').dataset.status).toBe('confirmed'));
    expect(bodies('PATCH')).toEqual([{ businessId: 'biz-1', orderId: 'j1', status: 'confirmed' }]);

    fireEvent.change(screen.getByTestId('service-status-filter'), { target: { value: 'ready' } });
    // The loaded list narrowed at once; the server is asked for the filter's own list behind it.
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(1));
    await eventually(() => expect(server.calls('/api/vendor/service-orders').at(-1)!.url).toBe('/api/vendor/service-orders?businessId=biz-1&status=ready'));
    expect([figure('Toplam'), figure('Bekleyen'), figure('Hazır'), figure('Tamamlanan')]).toEqual(['1', '0', '1', '0']);

    fireEvent.change(screen.getByTestId('service-status-filter'), { target: { value: 'all' } });
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    const search = screen.getByPlaceholderText('Müşteri veya hizmet ara...');
    fireEvent.change(search, { target: { value: 'S0000' } });
    expect(screen.getAllByTestId('service-row')).toHaveLength(3);
    fireEvent.change(search, { target: { value: 'postiş ' } });
    expect(screen.getByTestId('service-empty').textContent).toBe('Servis talebi bulunamadı.');
  });

  it('the detail dialog shows the history and sends the change with its note; any status may be chosen', async () => {
    render(<ServiceTrackingPage />);
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    fireEvent.click(within(row('j2')).getByTestId('service-detail'));
    const dialog = screen.getByTestId('service-detail-dialog');
    expect(within(dialog).getByText('S00002 — Bıçak değişimi')).toBeTruthy();
    expect(within(dialog).getByTestId('status-history').textContent).toContain('Malzeme Bekleniyor — Parça bekleniyor');
    expect((within(dialog).getByLabelText('Yeni Durum') as HTMLSelectElement).value).toBe('waiting-parts');
    expect((within(dialog).getByLabelText('İşletme Notu') as HTMLTextAreaElement).value).toBe('Sipariş verildi');
    fireEvent.change(within(dialog).getByLabelText('Yeni Durum'), { target: { value: 'pending' } });
    fireEvent.change(within(dialog).getByLabelText('Tahmini Teslim Tarihi'), { target: { value: '' } });
    fireEvent.click(within(dialog).getByText('Güncelle'));
    await eventually(() => expect(screen.queryByTestId('service-detail-dialog')).toBeNull());
    // No status note and no date: both left out.
    expect(bodies('PATCH')).toEqual([{ businessId: 'biz-1', orderId: 'j2', status: 'pending', vendorNote: 'Sipariş verildi' }]);
    await eventually(() => expect(row('j2').dataset.status).toBe('pending'));
  });

  it('a new job from two services and a product; a guest without a name is not sent; a refusal keeps the dialog with its text', async () => {
    render(<ServiceTrackingPage />);
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    fireEvent.click(screen.getByTestId('new-service-request'));
    const dialog = screen.getByTestId('service-create-dialog');
    await eventually(() => expect(within(dialog).getAllByTestId('catalog-entry')).toHaveLength(2));
    fireEvent.change(within(dialog).getByPlaceholderText('Manuel hizmet/ürün adı'), { target: { value: 'Elle yazılan' } });
    fireEvent.click(within(dialog).getByLabelText('Fön tamiri +'));
    fireEvent.click(within(dialog).getByLabelText('Fön tamiri +'));
    fireEvent.click(within(dialog).getByRole('tab', { name: 'Ürünler' }));
    fireEvent.click(within(dialog).getByLabelText('Plaka +'));
    expect(within(dialog).getByTestId('selection-box').textContent).toContain('Seçili (3 kalem)');
    expect(within(dialog).getByTestId('selection-total').textContent).toBe('1.560 ₺');

    fireEvent.click(within(dialog).getByText('Talep Oluştur'));
    expect(within(dialog).getByRole('alert').textContent).toBe('Misafir müşterinin adını girin');
    expect(bodies('POST')).toEqual([]);

    fireEvent.click(within(dialog).getByText('Kayıtlı Müşteri'));
    failCreate = 'Kayıtlı müşteri bulunamadı';
    fireEvent.click(within(dialog).getByText('Talep Oluştur'));
    await eventually(() => expect(within(dialog).getByRole('alert').textContent).toBe('Kayıtlı müşteri bulunamadı'));
    expect(bodies('POST')).toEqual([
      {
        customerType: 'registered',
        customerSearch: '',
        guestCustomerName: '',
        guestCustomerPhone: '',
        guestCustomerEmail: '',
        serviceName: 'Fön tamiri x2, Plaka',
        servicePrice: 1560,
        note: '',
        estimatedCompletionDate: '',
        initialStatus: 'confirmed',
        businessId: 'biz-1',
      },
    ]);
    expect(server.calls('/api/vendor/service-orders').filter((r) => r.method === 'POST')[0].url).toBe('/api/vendor/service-orders?businessId=biz-1');

    failCreate = null;
    fireEvent.click(within(dialog).getByText('Talep Oluştur'));
    await eventually(() => expect(screen.queryByTestId('service-create-dialog')).toBeNull());
    // Opening again starts afresh.
    fireEvent.click(screen.getByTestId('new-service-request'));
    expect(screen.queryByTestId('selection-box')).toBeNull();
    expect(screen.getByText('Misafir', { selector: 'button' }).getAttribute('aria-pressed')).toBe('true');
  });

  it('call and message go through the desktop bridge', async () => {
    const shell = installFakeShell({ shell_open_external: () => ({ ok: true }) });
    render(<ServiceTrackingPage />);
    await eventually(() => expect(screen.getAllByTestId('service-row')).toHaveLength(3));
    fireEvent.click(within(row('j1')).getByLabelText('Ara'));
    fireEvent.click(within(row('j1')).getByLabelText('WhatsApp'));
    await eventually(() => expect(shell.calls.map((c) => c.args)).toEqual([{ url: 'tel:+905321112233' }, { url: 'https://wa.me/905321112233' }]));
  });

  it('without a business only the notice shows', () => {
    useAppStore.setState({ businessId: null });
    render(<ServiceTrackingPage />);
    expect(screen.getByText('İşletme bulunamadı.')).toBeTruthy();
    expect(server.calls()).toEqual([]);
  });
});
