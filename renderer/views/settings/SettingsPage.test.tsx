import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { SettingsPage } from './SettingsPage';

const business = () => ({
  id: 'biz/1',
  name: 'Lezzet Durağı',
  slug: 'lezzet-duragi',
  businessType: 'restaurant',
  features,
  modules: {},
  categoryIds: ['restaurant'],
  description: 'Kebap',
  address: 'Moda',
  location: { lat: 40.98, lng: 29.02 },
  workingHours: [{ day: 'Pazartesi', open: '10:00', close: '22:00' }],
  gallery: ['/uploads/g1.png'],
  branches: [{ id: 'br1', name: 'Kadıköy Şubesi', features: {}, location: { lat: 0, lng: 0 } }],
});

let server: TestServer;
let features: Record<string, boolean>;
let failPut: string | null;
let uploads = 0;

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [business()] });
    if (req.method === 'GET' && path === '/api/categories') return sendJson(res, 500, { error: 'down' });
    if (req.method === 'GET' && path === '/api/vendor/payment-settings') return sendJson(res, 200, { paymentSettings: { cash: { enabled: true }, online: { enabled: false } }, iyzicoSubMerchantStatus: 'pending' });
    if (req.method === 'GET' && path === '/api/vendor/subscription') return sendJson(res, 200, { subscription: { status: 'active', monthlyFee: 599, discount: 10, endDate: '2020-01-01T00:00:00Z', activeAddons: [] } });
    if (req.method === 'GET' && path === '/api/packages') return sendJson(res, 200, { packages: [{ type: 'addon', slug: 'api', monthlyPrice: 5 }] });
    if (req.method === 'GET' && path === '/api/vendor/external-reviews/photos') return sendJson(res, 200, { photos: [{ src: 'http://x/p.png', source: 'google' }, { src: 'http://x/q.png', source: 'tripadvisor' }] });
    if ((req.method === 'PUT' || req.method === 'PATCH') && failPut) return sendJson(res, 409, { error: failPut });
    if (req.method === 'PUT' && path === '/api/vendor/businesses' && JSON.parse(req.body).features) features = JSON.parse(req.body).features;
    if (req.method === 'POST' && path === '/api/upload') return sendJson(res, 201, { url: `/uploads/new-${++uploads}.png` });
    sendJson(res, 200, {});
  });
});
afterAll(() => server.close());

beforeEach(() => {
  features = { order: true, wifi: false };
  failPut = null;
  uploads = 0;
  server.requests.length = 0;
  sessionStorage.clear();
  useUnsavedChangesStore.getState().reset();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz/1', selectedBranchId: null, businessSlug: 'lezzet-duragi' });
});

const bodies = (method: string, path: string) => server.calls(path).filter((r) => r.method === method).map((r) => JSON.parse(r.body));
const status = () => screen.getByTestId('save-status').textContent;
const openTab = (k: string) => fireEvent.click(document.querySelector(`[data-tab="${k}"]`)!);

describe('settings page', () => {
  it('edits the business profile: dirty arms the guard, save sends the checked profile, then reads back and flashes', async () => {
    render(<SettingsPage />);
    const name = (await screen.findByLabelText('İşletme Adı')) as HTMLInputElement;
    expect(server.calls('/api/vendor/businesses')[0].url).toBe('/api/vendor/businesses?businessId=biz%2F1');
    expect(status()).toBe('Değişiklik yok.');
    fireEvent.change(name, { target: { value: 'Lezzet Durağı Moda' } });
    expect(screen.getByTestId('preview-name').textContent).toBe('Lezzet Durağı Moda');
    expect(status()).toBe('Kaydedilmemiş değişiklikler var.');
    await eventually(() => expect(useUnsavedChangesStore.getState().isDirty).toBe(true));

    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(bodies('PUT', '/api/vendor/businesses')).toHaveLength(1));
    const [sent] = bodies('PUT', '/api/vendor/businesses');
    expect(server.calls('/api/vendor/businesses').find((r) => r.method === 'PUT')!.url).toBe('/api/vendor/businesses?businessId=biz%2F1');
    expect(sent).toMatchObject({ name: 'Lezzet Durağı Moda', slug: 'lezzet-duragi', categoryId: 'restaurant', categoryIds: ['restaurant'], primaryCategoryId: 'restaurant', location: { lat: 40.98, lng: 29.02 } });
    expect('coverImage' in sent || 'city' in sent).toBe(false);
    await eventually(() => expect(status()).toBe('✓ Kaydedildi.'));
    // The reload brings the server's name back, so the tab is clean again once the flash is over.
    await eventually(() => expect(status()).toBe('Değişiklik yok.'), 4000);
  });

  it('four categories send nothing and show the check; a refused save shows the server text and keeps the edits', async () => {
    render(<SettingsPage />);
    await screen.findByTestId('category-picker');
    for (const [group, category] of [['Güzellik & Bakım', 'barber'], ['Sağlık', 'pharmacy'], ['Ev & Oto', 'plumbing']]) {
      fireEvent.click(screen.getByRole('button', { name: group }));
      fireEvent.click(document.querySelector(`[data-category="${category}"]`)!);
    }
    expect(screen.getAllByTestId('category-chip')).toHaveLength(4);
    expect(screen.getByTestId('category-error').textContent).toBe('En fazla 3 kategori seçebilirsiniz.');
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(screen.getByTestId('settings-error').textContent).toBe('En fazla 3 kategori seçebilirsiniz.'));
    expect(bodies('PUT', '/api/vendor/businesses')).toHaveLength(0);

    fireEvent.click(document.querySelector('[data-category="plumbing"]')!);
    failPut = 'Bu bağlantı adı başka bir işletmede kullanılıyor';
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(screen.getByTestId('settings-error').textContent).toBe(failPut!));
    expect(screen.getAllByTestId('category-chip')).toHaveLength(3);
    expect(status()).toBe('Kaydedilmemiş değişiklikler var.');
  });

  it('with a branch selected: the branch request without business-only fields; the gallery still goes to the business', async () => {
    useAppStore.setState({ selectedBranchId: 'br1' });
    render(<SettingsPage />);
    const name = await screen.findByLabelText('Şube Adı');
    expect(screen.getByTestId('settings-title').textContent).toBe('Kadıköy Şubesi — Ayarlar');
    expect(screen.queryByTestId('category-picker')).toBeNull();
    fireEvent.change(name, { target: { value: 'Moda Şubesi' } });
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(bodies('PATCH', '/api/vendor/businesses/branches')).toHaveLength(1));
    const [branch] = bodies('PATCH', '/api/vendor/businesses/branches');
    expect(branch).toMatchObject({ id: 'br1', name: 'Moda Şubesi', location: { lat: 41.0082, lng: 28.9784 } });
    for (const k of ['slug', 'website', 'socialMedia', 'categoryIds', 'categoryId']) expect(k in branch).toBe(false);

    openTab('gallery');
    const input = screen.getByTestId('gallery-input') as HTMLInputElement;
    const file = (n: string) => new File([new Uint8Array([0x89, 0x50, 0x4e, 0x47])], n, { type: 'image/png' });
    fireEvent.change(input, { target: { files: [file('a.png'), file('b.png')] } });
    await eventually(() => expect(screen.getAllByTestId('gallery-item')).toHaveLength(3));
    const folders = server.calls('/api/upload').map((r) => /name="folder"\r\n\r\n([^\r]*)/.exec(r.body)?.[1]);
    expect(folders).toEqual(['biz/1/br1/gallery', 'biz/1/br1/gallery']);
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(bodies('PUT', '/api/vendor/businesses')).toEqual([{ gallery: ['/uploads/g1.png', '/uploads/new-1.png', '/uploads/new-2.png'] }]));
    expect(screen.getAllByRole('img', { name: /^Yorum fotoğrafı/ })).toHaveLength(1);
  });

  it('tabs without a save action; the subscription tab from the dashboard, once', async () => {
    sessionStorage.setItem('quelto-settings-tab', 'subscription');
    const { unmount } = render(<SettingsPage />);
    const view = await screen.findByTestId('subscription-view');
    expect(sessionStorage.getItem('quelto-settings-tab')).toBeNull();
    expect(within(view).getByTestId('plan-monthly').textContent).toContain('539 TL');
    expect(within(view).getByTestId('plan-total').textContent).toBe('539.1 TL');
    expect(within(view).getByTestId('days-left').className).toContain('text-red-600');
    expect(within(view).queryByTestId('addon-api')).toBeNull();
    expect(status()).toBe('Bu sekmede kaydetme yok.');
    openTab('notifications');
    expect(status()).toBe('Bu sekmede kaydetme yok.');
    expect((screen.getByTestId('save-button') as HTMLButtonElement).disabled).toBe(true);
    // Kept on this device at once; ringing until seen is off by default and belongs to the order switch.
    const ring = screen.getByRole('switch', { name: 'Görülene kadar çal' });
    expect(ring.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(ring);
    fireEvent.click(screen.getByRole('switch', { name: 'Tüm işletmelerim' }));
    expect(JSON.parse(localStorage.getItem('quelto-notification-prefs')!)).toMatchObject({ ringUntilSeen: true, allBusinesses: true, newOrder: true });
    fireEvent.click(screen.getByRole('switch', { name: 'Yeni sipariş' }));
    expect((ring as HTMLButtonElement).disabled).toBe(true);
    localStorage.removeItem('quelto-notification-prefs');
    unmount();
    render(<SettingsPage />);
    await screen.findByTestId('general-tab');
  });

  it('hours: a stored open/close pair is one range, quick settings replace the week and save for the subject', async () => {
    render(<SettingsPage />);
    await screen.findByTestId('general-tab');
    openTab('hours');
    const monday = screen.getAllByTestId('day-card')[0];
    expect(monday.textContent).toContain('1 çalışma saati');
    expect(screen.getAllByTestId('day-card')[1].textContent).toContain('Kapalı');
    fireEvent.click(screen.getByText('7/24'));
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(bodies('PUT', '/api/vendor/businesses')).toHaveLength(1));
    const [{ workingHours }] = bodies('PUT', '/api/vendor/businesses');
    expect(workingHours).toHaveLength(7);
    expect(workingHours[6]).toEqual({ day: 'Pazar', closed: false, timeRanges: [{ open: '00:00', close: '23:59' }] });
  });

  it('the guard saves every tab with edits, as they stood, before the navigation goes on', async () => {
    render(<SettingsPage />);
    fireEvent.change(await screen.findByLabelText('İşletme Adı'), { target: { value: 'Yeni Ad' } });
    openTab('hours');
    fireEvent.click(screen.getByText('7/24'));
    let went = false;
    const guard = useUnsavedChangesStore.getState();
    await eventually(() => expect(useUnsavedChangesStore.getState().isDirty).toBe(true));
    expect(guard.tryAction({ type: 'navigate', target: 'siparisler', run: () => (went = true) })).toBe(false);
    await act(() => useUnsavedChangesStore.getState().confirmSave());
    const puts = bodies('PUT', '/api/vendor/businesses');
    expect(puts.map((b) => Object.keys(b).includes('workingHours') ? 'hours' : b.name)).toEqual(['Yeni Ad', 'hours']);
    expect(puts[1].workingHours[6].timeRanges).toEqual([{ open: '00:00', close: '23:59' }]);
    expect(went).toBe(true);
  });

  it('payment tab: both methods off warns and still saves; the door-POS feature is saved with it', async () => {
    render(<SettingsPage />);
    await screen.findByTestId('general-tab');
    openTab('payment');
    const editor = await screen.findByTestId('payment-editor');
    expect(within(editor).getByTestId('provider-status').textContent).toBe('iyzico: beklemede');
    fireEvent.click(within(editor).getByRole('switch', { name: 'Nakit' }));
    fireEvent.click(within(editor).getByRole('switch', { name: 'Kapıda POS' }));
    expect(within(editor).getByTestId('payment-warning')).toBeTruthy();
    fireEvent.click(screen.getByTestId('save-button'));
    await eventually(() => expect(bodies('PUT', '/api/vendor/payment-settings')).toHaveLength(1));
    expect(bodies('PUT', '/api/vendor/payment-settings')[0]).toEqual({ businessId: 'biz/1', paymentSettings: { cash: { enabled: false }, online: { enabled: false } } });
    await eventually(() => expect(bodies('PUT', '/api/vendor/businesses')).toEqual([{ features: { order: false, wifi: false } }]));
    await eventually(() => expect(screen.getByTestId('save-status').textContent).toBe('✓ Kaydedildi.'));
    expect(useAppStore.getState().businessFeatures.order).toBe(false);
  });
});
