import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { DeliveryZonesPage } from './DeliveryZonesPage';

const square = (x: number) => ({ type: 'Polygon', coordinates: [[[x, 40], [x + 1, 40], [x + 1, 41], [x, 41], [x, 40]]] });
const boundaries = {
  districts: { type: 'FeatureCollection', features: [{ type: 'Feature', properties: { name: 'Kadıköy' }, geometry: square(29) }, { type: 'Feature', properties: { name: 'Beşiktaş' }, geometry: square(28) }] },
  neighborhoods: {
    type: 'FeatureCollection',
    features: [
      { type: 'Feature', properties: { district: 'Kadıköy', name: 'Caferağa Mah.', cleanName: 'Caferağa' }, geometry: square(29) },
      { type: 'Feature', properties: { district: 'Kadıköy', name: 'Osmanağa Mah.', cleanName: 'Osmanağa' }, geometry: square(29) },
      { type: 'Feature', properties: { district: 'Beşiktaş', name: 'Bebek Mah.', cleanName: 'Bebek' }, geometry: square(28) },
    ],
  },
};

let server: TestServer;
let business: Record<string, unknown>;
let failSave = false;

beforeAll(async () => {
  server = await startServer(async (req, res) => {
    const path = req.url.split('?')[0];
    if (req.method === 'GET' && path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [business] });
    if (req.method === 'GET' && path === '/api/geo/boundaries') return sendJson(res, 200, boundaries);
    if (req.method === 'PUT' && path === '/api/vendor/businesses') {
      if (failSave) return sendJson(res, 400, { error: 'Teslimat ücreti seçili olmayan bir mahalle için gönderilmiş' });
      return sendJson(res, 200, { business: {} });
    }
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  failSave = false;
  server.requests.length = 0;
  business = {
    id: 'biz-1',
    city: 'İstanbul',
    district: 'Kadıköy',
    branches: [
      { id: 'br-1', name: 'Kadıköy Şubesi', city: 'İstanbul', district: 'Kadıköy' },
      { id: 'br-2', name: 'Beşiktaş Şubesi', city: 'İstanbul', district: 'Beşiktaş' },
    ],
    deliveryNeighborhoods: ['kadikoy-caferaga', 'sisli-merkez'],
    deliveryZoneSettings: [{ neighborhoodId: 'kadikoy-caferaga', minOrderAmount: 150, deliveryFee: 10 }],
  };
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', selectedBranchId: null });
});

const status = () => screen.getByTestId('delivery-status').textContent;
const puts = () => server.calls('/api/vendor/businesses').filter((r) => r.method === 'PUT').map((r) => JSON.parse(r.body));
const openGroup = async (district: string) => {
  const group = await screen.findByText(district, { selector: 'button' });
  fireEvent.click(group);
};

describe('delivery zones page', () => {
  it('loads the area of the first branch, picks a neighbourhood with bulk fee only, saves the whole selection and flashes', async () => {
    render(<DeliveryZonesPage />);
    await eventually(() => expect(screen.getAllByTestId('neighborhood-group')).toHaveLength(1));
    expect(server.calls('/api/geo/boundaries')[0].url).toBe('/api/geo/boundaries?city=istanbul');
    expect(screen.getByTestId('delivery-description').textContent).toBe('Teslimat yapacağınız mahalleleri ve koşulları belirleyin — İstanbul / Kadıköy');
    expect(screen.getAllByTestId('district-chip').map((c) => c.textContent)).toEqual(['Kadıköy']);
    // Districts in Turkish order; the id of another district stays selected.
    expect(within(screen.getByTestId('district-list')).getAllByRole('checkbox').map((c) => c.parentElement!.textContent)).toEqual(['Beşiktaş', 'Kadıköy']);
    expect(screen.getByTestId('neighborhood-count').textContent).toBe('2 / 2 seçili');
    expect(status()).toBe('2 seçili');

    await openGroup('Kadıköy');
    const osmanaga = screen.getAllByTestId('neighborhood').find((n) => n.dataset.id === 'kadikoy-osmanaga')!;
    fireEvent.click(within(osmanaga).getByRole('checkbox'));
    expect(status()).toBe('Kaydedilmemiş değişiklikler');
    fireEvent.change(screen.getByLabelText('Teslimat Ücreti (₺)', { selector: '#dz-bulk-fee' }), { target: { value: '25' } });
    fireEvent.click(screen.getByText('Uygula'));
    expect((screen.getByLabelText('Min. Sepet (₺)', { selector: '#dz-min-kadikoy-caferaga' }) as HTMLInputElement).value).toBe('150');
    expect((screen.getByLabelText('Min. Sepet (₺)', { selector: '#dz-min-kadikoy-osmanaga' }) as HTMLInputElement).value).toBe('');

    fireEvent.click(screen.getByTestId('delivery-save'));
    await eventually(() => expect(status()).toBe('✓ Kaydedildi'));
    expect(puts()).toEqual([
      {
        deliveryNeighborhoods: ['kadikoy-caferaga', 'sisli-merkez', 'kadikoy-osmanaga'],
        deliveryZoneSettings: [
          { neighborhoodId: 'kadikoy-caferaga', minOrderAmount: 150, deliveryFee: 25 },
          { neighborhoodId: 'sisli-merkez', minOrderAmount: 0, deliveryFee: 25 },
          { neighborhoodId: 'kadikoy-osmanaga', minOrderAmount: 0, deliveryFee: 25 },
        ],
      },
    ]);
    expect(server.calls('/api/vendor/businesses').filter((r) => r.method === 'PUT')[0].url).toBe('/api/vendor/businesses?businessId=biz-1');
    expect((screen.getByTestId('delivery-save') as HTMLButtonElement).disabled).toBe(true);
  });

  it('a branch change clears districts and neighbourhoods; saving then sends an empty selection; a refusal keeps the edits with its text', async () => {
    render(<DeliveryZonesPage />);
    await eventually(() => expect(screen.getAllByTestId('neighborhood-group')).toHaveLength(1));
    fireEvent.change(screen.getByTestId('delivery-branch-select'), { target: { value: 'br-2' } });
    await eventually(() => expect(screen.getAllByTestId('district-chip').map((c) => c.textContent)).toEqual(['Beşiktaş']));
    expect(screen.getByTestId('neighborhood-count').textContent).toBe('0 / 1 seçili');
    failSave = true;
    fireEvent.click(screen.getByTestId('delivery-save'));
    await eventually(() => expect(status()).toContain('Teslimat ücreti seçili olmayan bir mahalle için gönderilmiş'));
    expect(status()).toContain('Kaydedilmemiş değişiklikler');
    expect(puts()).toEqual([{ deliveryNeighborhoods: [], deliveryZoneSettings: [] }]);

    fireEvent.click(screen.getByText('Geri Al'));
    expect(status()).toBe('2 seçili');
  });

  it('select all keeps only the chosen districts; the district "all" reaches hidden ones; an empty search reads the English text', async () => {
    useAppStore.setState({ language: 'en' });
    render(<DeliveryZonesPage />);
    await eventually(() => expect(screen.getAllByTestId('neighborhood-group')).toHaveLength(1));
    fireEvent.click(screen.getByText('Select All'));
    expect(screen.getByTestId('neighborhood-count').textContent).toBe('2 / 2 selected');
    expect((screen.getByText('Select All') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByText('Clear All'));
    const search = screen.getByPlaceholderText('Mahalle ara...');
    fireEvent.change(search, { target: { value: 'osman' } });
    fireEvent.click(within(screen.getByTestId('neighborhood-group')).getByText('All'));
    expect(screen.getByTestId('neighborhood-count').textContent).toBe('2 / 2 selected');
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('"zzz" No results found for')).toBeTruthy();
  });

  it('without a city only the warning shows, and no boundaries are asked for', async () => {
    business = { id: 'biz-1', city: '', district: '', branches: [] };
    render(<DeliveryZonesPage />);
    await eventually(() => expect(screen.getByText('Şehir seçilmedi')).toBeTruthy());
    expect(screen.getByText("Ayarlar'dan önce işletme şehrini belirleyin.")).toBeTruthy();
    expect(server.calls('/api/geo/boundaries')).toEqual([]);
  });
});
