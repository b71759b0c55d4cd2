import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen, within } from '@testing-library/react';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { SettingsPage } from './SettingsPage';

const GOOGLE = 'https://www.google.com/maps/place/Lezzet+Durağı';
const reviews = (n: number, prefix: string) => Array.from({ length: n }, (_, i) => ({ author: `${prefix}${i + 1}`, rating: 5, text: `metin ${i + 1}`, date: '2026-12-0' + (i + 1) }));

let server: TestServer;
let gather: { status: number; body: unknown };
let saveStatus: number;
let replyStatus: number;
let savedGoogle: { google: unknown; reviews: unknown[] };

beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    const query = new URL(req.url, 'http://x').searchParams;
    if (path === '/api/vendor/businesses') return sendJson(res, 200, { businesses: [{ id: 'biz1', name: 'Lezzet Durağı', googleMapsUrl: GOOGLE, features: {} }] });
    if (path === '/api/reviews' && req.method === 'GET')
      return sendJson(res, 200, { reviews: [{ _id: 'r1', userName: 'Ayşe', rating: 5, comment: 'Harika', createdAt: 'dün', reply: 'Teşekkürler', replyDate: '2026-12-10T10:00:00Z' }, { _id: 'r2', userName: 'Mehmet', rating: 3, comment: 'Geç geldi', createdAt: '2026-12-09T10:00:00Z' }] });
    if (path === '/api/reviews' && req.method === 'PUT')
      return replyStatus === 200
        ? sendJson(res, 200, { review: { reply: JSON.parse(req.body).reply, replyDate: '2026-12-11T09:00:00Z' } })
        : sendJson(res, replyStatus, { error: 'Yetkiniz yok' });
    if (path === '/api/vendor/external-reviews/saved')
      return query.get('source') === 'google' ? sendJson(res, 200, savedGoogle) : sendJson(res, 500, { error: 'down' });
    if (path === '/api/vendor/external-reviews/scrape') return sendJson(res, gather.status, gather.body);
    if (path === '/api/vendor/external-reviews/save') {
      if (saveStatus !== 200) return sendJson(res, saveStatus, { error: 'Google: Geçersiz bağlantı' });
      savedGoogle = { google: { rating: 4.6, totalReviews: 312, fetchedAt: 'x' }, reviews: reviews(5, 'G') };
      return sendJson(res, 200, { ok: true });
    }
    sendJson(res, 200, {});
  });
});
afterAll(() => server.close());

beforeEach(() => {
  gather = { status: 200, body: { results: [] } };
  saveStatus = 200;
  replyStatus = 200;
  savedGoogle = { google: { rating: 4.2, totalReviews: 300, fetchedAt: 'x' }, reviews: reviews(1, 'Eski') };
  server.requests.length = 0;
  sessionStorage.clear();
  useUnsavedChangesStore.getState().reset();
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'biz1', businessObjectId: 'obj/1', selectedBranchId: null, businessPermissions: null, managerRole: null });
});

const bodies = (path: string) => server.calls(path).filter((r) => r.method !== 'GET').map((r) => JSON.parse(r.body));
const gets = (path: string) => server.calls(path).map((r) => Object.fromEntries(new URL(r.url, 'http://x').searchParams));
async function openReviews() {
  render(<SettingsPage />);
  fireEvent.click(await screen.findByRole('tab', { name: 'Yorumlar' }));
  await screen.findByText('Ayşe');
}

describe('reviews tab', () => {
  it('lists site and saved reviews with filters and the rating box; each source may fail alone', async () => {
    await openReviews();
    await screen.findByText('Eski1');
    expect(gets('/api/reviews')).toEqual([{ businessId: 'obj/1' }]);
    expect(gets('/api/vendor/external-reviews/saved').map((q) => `${q.businessId}:${q.source}:${q.limit}`).sort()).toEqual(['biz1:google:50', 'biz1:yandex:50']);
    const chip = (name: RegExp) => screen.getByRole('button', { name });
    expect([/^Hepsi/, /^Site/, /^Google/, /^Yandex/].map((n) => chip(n).textContent)).toEqual(['Hepsi (3)', 'Site (2)', 'Google (1)', 'Yandex (0)']);
    expect(screen.getByTestId('rating-summary').textContent).toBe('4.2Google · 300 yorum');
    const entries = screen.getAllByTestId('review-entry');
    expect(entries.map((e) => within(e).getAllByText(/^(Site|Google|Yandex)$/)[0].textContent)).toEqual(['Site', 'Site', 'Google']);
    expect(entries[0].textContent).toContain('dün'); // an unreadable date as it is
    expect(within(entries[0]).getByTestId('site-reply').textContent).toContain('Yanıtınız');
    fireEvent.click(chip(/^Google/));
    expect(screen.getAllByTestId('review-entry')).toHaveLength(1);
    fireEvent.click(chip(/^Yandex/));
    expect(screen.getByText('Henüz yorum yok.')).toBeTruthy();
  });

  it('a branch manager reads and filters the reviews; replying and storing the rating are not offered, with the reason', async () => {
    useAppStore.setState({ businessPermissions: ['daily', 'branchCatalog', 'branchSettings'], managerRole: 'full' });
    await openReviews();
    const reason = 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık';
    expect(screen.getByTestId('role-notice').textContent).toBe(reason);
    const reply = screen.getByRole('button', { name: 'Yanıtla: Mehmet' });
    expect([reply.matches(':disabled'), reply.title]).toEqual([true, reason]);
    fireEvent.click(screen.getByRole('button', { name: /^Site/ }));
    expect(screen.getAllByTestId('review-entry')).toHaveLength(2);
  });

  it('replies: one box at a time, blank refused, failure shown, success takes the answer', async () => {
    await openReviews();
    const replyTo = (who: string) => fireEvent.click(screen.getByRole('button', { name: `Yanıtla: ${who}` }));
    replyTo('Ayşe');
    expect((screen.getByPlaceholderText('Yanıtınızı yazın...') as HTMLTextAreaElement).value).toBe('Teşekkürler');
    expect(screen.queryByTestId('site-reply')).toBeNull(); // hidden while a box is open
    replyTo('Mehmet');
    const box = screen.getByPlaceholderText('Yanıtınızı yazın...') as HTMLTextAreaElement;
    expect(screen.getAllByPlaceholderText('Yanıtınızı yazın...')).toHaveLength(1);
    expect(box.value).toBe('');
    fireEvent.change(box, { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Gönder' }));
    expect(screen.getByText('Yanıt boş olamaz.')).toBeTruthy();
    replyStatus = 403;
    fireEvent.change(box, { target: { value: '  Özür dileriz  ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Gönder' }));
    await screen.findByText('Yetkiniz yok');
    replyStatus = 200;
    fireEvent.click(screen.getByRole('button', { name: 'Gönder' }));
    await eventually(() => expect(screen.queryByPlaceholderText('Yanıtınızı yazın...')).toBeNull());
    expect(bodies('/api/reviews')).toEqual([
      { reviewId: 'r2', reply: 'Özür dileriz' },
      { reviewId: 'r2', reply: 'Özür dileriz' },
    ]);
    expect(screen.getAllByTestId('site-reply').map((r) => r.textContent)).toEqual([expect.stringContaining('Teşekkürler'), expect.stringContaining('Özür dileriz')]);
  });

  it('gathers: Google failing and Yandex succeeding shows the error, the reviews and no save', async () => {
    await openReviews();
    const google = screen.getByPlaceholderText(/google\.com\/maps/) as HTMLInputElement;
    expect(google.value).toBe(GOOGLE); // starts as the business's map link
    fireEvent.change(screen.getByPlaceholderText(/yandex/), { target: { value: ' https://yandex.com.tr/maps/org/x/1/reviews/ ' } });
    gather = {
      status: 200,
      body: { results: [{ source: 'google', count: 0, rating: null, error: 'Bu bağlantıda yorum bulunamadı' }, { source: 'yandex', count: 5, rating: 4.4, totalReviews: 57, reviews: reviews(5, 'Y') }] },
    };
    fireEvent.click(screen.getByRole('button', { name: 'Yorumları Çek' }));
    await eventually(() => expect(screen.getAllByTestId('gather-result')).toHaveLength(2));
    const [g, y] = screen.getAllByTestId('gather-result');
    expect(g.textContent).toBe('Google0 yorumBu bağlantıda yorum bulunamadı');
    expect(y.textContent).toContain('5 yorum · ⭐ 4.4 · toplam 57');
    expect(y.textContent).toContain('Y3 (5⭐) — metin 3…ve 2 yorum daha');
    expect(y.textContent).not.toContain('Y4');
    expect(screen.queryByRole('button', { name: 'Google Puanını Kaydet' })).toBeNull();
    expect(bodies('/api/vendor/external-reviews/scrape')).toEqual([{ googleUrl: GOOGLE, yandexUrl: 'https://yandex.com.tr/maps/org/x/1/reviews/' }]);

    // The links survive a tab change; with both blank the button waits.
    fireEvent.click(screen.getByRole('tab', { name: 'Genel' }));
    fireEvent.click(screen.getByRole('tab', { name: 'Yorumlar' }));
    expect((screen.getByPlaceholderText(/yandex/) as HTMLInputElement).value).toContain('yandex.com.tr');
    fireEvent.change(screen.getByPlaceholderText(/google\.com\/maps/), { target: { value: ' ' } });
    fireEvent.change(screen.getByPlaceholderText(/yandex/), { target: { value: '' } });
    expect((screen.getByRole('button', { name: 'Yorumları Çek' }) as HTMLButtonElement).disabled).toBe(true);

    gather = { status: 502, body: {} };
    fireEvent.change(screen.getByPlaceholderText(/google\.com\/maps/), { target: { value: GOOGLE } });
    fireEvent.click(screen.getByRole('button', { name: 'Yorumları Çek' }));
    await screen.findByText('Yorumlar çekilemedi.');
    expect(screen.queryAllByTestId('gather-result')).toHaveLength(0);
  });

  it('stores the Google rating: success note and reload; a failure goes to the page card', async () => {
    await openReviews();
    gather = { status: 200, body: { results: [{ source: 'google', count: 5, rating: 4.6, totalReviews: 312, reviews: reviews(5, 'G') }] } };
    fireEvent.click(screen.getByRole('button', { name: 'Yorumları Çek' }));
    fireEvent.change(screen.getByPlaceholderText(/yandex/), { target: { value: 'https://yandex.com.tr/maps/org/x/1/reviews/' } });
    saveStatus = 400;
    fireEvent.click(await screen.findByRole('button', { name: 'Google Puanını Kaydet' }));
    expect((await screen.findByTestId('settings-error')).textContent).toBe('Google: Geçersiz bağlantı');
    // A Yandex link whose gathering succeeded is stored along.
    gather = { status: 200, body: { results: [{ source: 'google', count: 5, reviews: [] }, { source: 'yandex', count: 1, reviews: [] }] } };
    fireEvent.click(screen.getByRole('button', { name: 'Yorumları Çek' }));
    await eventually(() => expect(screen.getAllByTestId('gather-result')).toHaveLength(2));
    saveStatus = 200;
    fireEvent.click(screen.getByRole('button', { name: 'Google Puanını Kaydet' }));
    await screen.findByText('Dış kaynak verileri başarıyla kaydedildi.');
    expect(bodies('/api/vendor/external-reviews/save')).toEqual([
      { businessId: 'biz1', googleUrl: GOOGLE },
      { businessId: 'biz1', googleUrl: GOOGLE, yandexUrl: 'https://yandex.com.tr/maps/org/x/1/reviews/' },
    ]);
    await eventually(() => expect(screen.getByTestId('rating-summary').textContent).toBe('4.6Google · 312 yorum'));
    expect(screen.getByRole('button', { name: /^Google \(/ }).textContent).toBe('Google (5)');
  });
});
