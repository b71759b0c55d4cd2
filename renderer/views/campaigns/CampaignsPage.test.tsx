import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { CampaignsPage } from './CampaignsPage';
import type { Campaign } from './model';

const day = (offset: number) => new Date(Date.now() + offset * 86_400_000).toISOString().slice(0, 10);
const fixture = (): Campaign[] => [
  { campaignId: 'c-run', name: 'Hafta Sonu', discountType: 'percentage', discountValue: 15, startDate: day(-5), endDate: day(5), isActive: true, usageCount: 3, maxUsageCount: 50 },
  { campaignId: 'c-old', name: 'Kış', discountType: 'fixed', discountValue: 75, minOrderAmount: 400, startDate: day(-60), endDate: day(-5), isActive: true, usageCount: 9 },
  { campaignId: 'c-off', name: 'Tatlı', discountType: 'percentage', discountValue: 10, startDate: day(-60), endDate: day(-5), isActive: false, usageCount: 0 },
];

let server: TestServer;
let campaigns: Campaign[];
let failWrites: string | null;

beforeAll(async () => {
  server = await startServer((req, res) => {
    const [path, query] = req.url.split('?');
    if (path !== '/api/vendor/campaigns') return sendJson(res, 404, { error: 'Bulunamadı' });
    if (req.method === 'GET') return sendJson(res, 200, { campaigns });
    if (failWrites) return sendJson(res, 409, { error: failWrites });
    const id = new URLSearchParams(query).get('id');
    const body = req.body ? JSON.parse(req.body) : {};
    if (req.method === 'POST') campaigns = [{ campaignId: 'c-new', usageCount: 0, isActive: true, ...body }, ...campaigns];
    if (req.method === 'PUT') campaigns = campaigns.map((c) => (c.campaignId === id ? { ...c, ...body } : c));
    if (req.method === 'DELETE') campaigns = campaigns.filter((c) => c.campaignId !== id);
    sendJson(res, 200, { ok: true });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  campaigns = fixture();
  failWrites = null;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz-1', businessPermissions: null, managerRole: null });
});

const card = (id: string) => screen.getAllByTestId('campaign-card').find((c) => c.dataset.campaignId === id)!;
const field = (name: string) => screen.getByTestId('campaign-form').querySelector(`[name="${name}"]`) as HTMLInputElement;

describe('campaigns page', () => {
  it('shows each campaign with its state, discount, minimum and usage; an expired one cannot be switched', async () => {
    render(<CampaignsPage />);
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(3));
    expect(server.calls('/api/vendor/campaigns')[0].url).toBe('/api/vendor/campaigns?businessId=biz-1');
    const states = screen.getAllByTestId('campaign-card').map((c) => [c.dataset.campaignId, within(c).getByTestId('campaign-state').textContent]);
    expect(states).toEqual([
      ['c-run', 'Aktif'],
      ['c-old', 'Sona Erdi'],
      ['c-off', 'Duraklatıldı'],
    ]);
    expect(card('c-run').textContent).toContain('%15 İndirim');
    expect(within(card('c-run')).getByTestId('campaign-usage').textContent).toBe('3/50 kullanım');
    expect(card('c-old').textContent).toContain('75 TL İndirim');
    expect(card('c-old').textContent).toContain('Min. 400 TL');
    expect((within(card('c-old')).getByTestId('campaign-switch') as HTMLButtonElement).disabled).toBe(true);
    expect((within(card('c-off')).getByTestId('campaign-switch') as HTMLButtonElement).disabled).toBe(false);
  });

  it("a branch manager sees the campaigns and why they cannot change them; nothing that writes is offered", async () => {
    useAppStore.setState({ businessPermissions: ['daily', 'branchCatalog', 'sharedCatalog'], managerRole: 'products_full' });
    render(<CampaignsPage />);
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(3));
    expect(screen.getByTestId('role-notice').textContent).toBe('Bu işlem yalnızca işletme sahibine ve yöneticilerine açık');
    expect(screen.getByTestId('new-campaign').matches(':disabled')).toBe(true);
    for (const c of screen.getAllByTestId('campaign-card')) {
      expect(within(c).getAllByRole('button').every((b) => b.matches(':disabled')), c.dataset.campaignId).toBe(true);
    }
  });

  it('the switch sends the opposite and flips the card without reloading; a refusal shows the server\'s text in the red notice', async () => {
    render(<CampaignsPage />);
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(3));
    const reads = () => server.calls('/api/vendor/campaigns').filter((c) => c.method === 'GET').length;
    const readsBefore = reads();
    fireEvent.click(within(card('c-run')).getByTestId('campaign-switch'));
    await eventually(() => expect(within(card('c-run')).getByTestId('campaign-state').textContent).toBe('Duraklatıldı'));
    const put = server.calls('/api/vendor/campaigns').filter((c) => c.method === 'PUT').at(-1)!;
    expect([put.url, JSON.parse(put.body)]).toEqual(['/api/vendor/campaigns?id=c-run', { isActive: false }]);
    expect(reads()).toBe(readsBefore);

    failWrites = 'Kampanya süresi dolmuş';
    fireEvent.click(within(card('c-off')).getByTestId('campaign-switch'));
    await eventually(() => expect(screen.getByTestId('campaign-notice').textContent).toBe('Kampanya süresi dolmuş'));
    expect(within(card('c-off')).getByTestId('campaign-state').textContent).toBe('Duraklatıldı');
  });

  it('the form refuses bad input with the texts, keeps what was typed, sends capitals and shows the server’s refusal', async () => {
    render(<CampaignsPage />);
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(3));
    fireEvent.click(screen.getByTestId('new-campaign'));
    const save = () => fireEvent.click(screen.getByTestId('campaign-save'));
    const error = () => screen.getByTestId('campaign-form-error').textContent?.trim();
    save();
    expect(error()).toBe('Kampanya adı zorunludur');
    fireEvent.change(field('name'), { target: { value: 'Yaz İndirimi' } });
    fireEvent.change(field('discountValue'), { target: { value: '100.5' } });
    save();
    expect(error()).toBe("Yüzde indirim 100'ü geçemez");
    fireEvent.change(field('discountValue'), { target: { value: '20' } });
    fireEvent.change(field('endDate'), { target: { value: field('startDate').value } });
    save();
    expect(error()).toBe('Bitiş tarihi başlangıçtan sonra olmalıdır');
    fireEvent.change(field('endDate'), { target: { value: '2099-01-01' } });
    fireEvent.change(field('maxUsageCount'), { target: { value: '0' } });
    save();
    expect(error()).toBe('Maksimum kullanım sayısı en az 1 olmalıdır (sınırsız için boş bırakın)');
    fireEvent.change(field('maxUsageCount'), { target: { value: '' } });
    fireEvent.click(screen.getByRole('radio', { name: 'Kod ile Kupon' }));
    // Turkish small letters become Turkish capitals, and such a code is accepted.
    fireEvent.change(field('couponCode'), { target: { value: 'indirim' } });
    expect(field('couponCode').value).toBe('İNDİRİM');
    fireEvent.change(field('couponCode'), { target: { value: 'yaza20' } });
    expect(field('couponCode').value).toBe('YAZA20');

    failWrites = 'Bu kupon kodu başka bir kampanyada kullanılıyor';
    save();
    await eventually(() => expect(error()).toBe('Bu kupon kodu başka bir kampanyada kullanılıyor'));
    expect(field('name').value).toBe('Yaz İndirimi');

    failWrites = null;
    save();
    await eventually(() => expect(screen.queryByTestId('campaign-form')).toBeNull());
    const post = server.calls('/api/vendor/campaigns').filter((c) => c.method === 'POST').at(-1)!;
    expect(JSON.parse(post.body)).toMatchObject({ businessId: 'biz-1', name: 'Yaz İndirimi', discountValue: 20, couponType: 'code', couponCode: 'YAZA20', maxUsageCount: null });
    expect(screen.getByTestId('campaign-notice').textContent).toBe('Kampanya oluşturuldu');
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(4));
  });

  it('editing fills the form; deleting asks with the name and removes the card', async () => {
    render(<CampaignsPage />);
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(3));
    fireEvent.click(within(card('c-old')).getByLabelText('Düzenle: Kış'));
    expect([field('name').value, field('discountValue').value, field('minOrderAmount').value, field('maxUsageCount').value]).toEqual(['Kış', '75', '400', '']);
    fireEvent.click(screen.getByText('İptal'));

    fireEvent.click(within(card('c-old')).getByLabelText('Sil: Kış'));
    expect(screen.getByRole('alertdialog').textContent).toContain('Kış isimli kampanyayı silmek istediğinizden emin misiniz?');
    fireEvent.click(screen.getByTestId('confirm-delete'));
    await eventually(() => expect(screen.getAllByTestId('campaign-card')).toHaveLength(2));
    expect(screen.getByTestId('campaign-notice').textContent).toBe('Kampanya silindi');
  });
});
