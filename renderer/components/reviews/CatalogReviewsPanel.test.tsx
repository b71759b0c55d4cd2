import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { CatalogReviewsPanel } from './CatalogReviewsPanel';

let server: TestServer;
beforeAll(async () => {
  server = await startServer((req, res) => {
    if (req.url.startsWith('/api/vendor/catalog-reviews?'))
      return sendJson(res, 200, {
        reviews: [
          { id: 'r1', reviewType: 'package', targetType: 'package', targetId: 'pk1', targetName: 'Gelin Paketi', userName: '', rating: 4, comment: 'İyi', reply: 'Sağolun', createdAt: 'dün' },
        ],
        targets: [
          { targetType: 'package', targetId: 'pk1', targetName: 'Gelin Paketi', reviewCount: 1 },
          { targetType: 'service', targetId: 's1', targetName: 'Fön', reviewCount: 2 },
        ],
      });
    if (req.method === 'PATCH') return sendJson(res, 200, { ok: true });
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  server.requests.length = 0;
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'b1' });
});
const loads = () => server.calls().filter((r) => r.method === 'GET').map((r) => Object.fromEntries(new URL(r.url, 'http://x').searchParams));

describe('catalog review panel', () => {
  it('loads only when opened; a package target is asked by packageId; a one-character reply is not sent', async () => {
    render(<CatalogReviewsPanel />);
    expect(loads()).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: /Ürün ve hizmet yorumları/ }));
    await screen.findByText('1 son yorum');
    expect(loads()).toEqual([{ businessId: 'b1', limit: '30' }]);
    const review = screen.getByTestId('catalog-review');
    expect(review.textContent).toContain('Müşteri');
    expect(review.textContent).toContain('Paket');
    expect(review.textContent).toContain('Gelin Paketi · dün'); // an unreadable date is shown as it is
    expect(review.textContent).toContain('4.0 · 1 yorum');
    expect(review.textContent).toContain('Mevcut yanıt');

    fireEvent.click(screen.getByRole('button', { name: 'Gelin Paketi (1)' }));
    await eventually(() => expect(loads()).toHaveLength(2));
    expect(loads()[1]).toEqual({ businessId: 'b1', limit: '30', reviewType: 'package', packageId: 'pk1' });
    fireEvent.click(screen.getByRole('button', { name: 'Fön (2)' }));
    await eventually(() => expect(loads()).toHaveLength(3));
    expect(loads()[2]).toEqual({ businessId: 'b1', limit: '30', reviewType: 'catalog', targetType: 'service', targetId: 's1' });

    const field = screen.getByPlaceholderText('Yanıtı güncelle...');
    fireEvent.change(field, { target: { value: ' a ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Yanıtı kaydet' }));
    await new Promise((r) => setTimeout(r, 100));
    expect(server.calls().filter((r) => r.method === 'PATCH')).toHaveLength(0);
    fireEvent.change(field, { target: { value: ' Teşekkürler ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Yanıtı kaydet' }));
    await eventually(() => expect(server.calls().filter((r) => r.method === 'PATCH')).toHaveLength(1));
    const patch = server.calls().find((r) => r.method === 'PATCH')!;
    expect(patch.url).toBe('/api/vendor/catalog-reviews/r1/reply');
    expect(JSON.parse(patch.body)).toEqual({ reviewType: 'package', reply: 'Teşekkürler' });
    await eventually(() => expect((field as HTMLTextAreaElement).value).toBe(''));
    await eventually(() => expect(loads()).toHaveLength(4));
  });
});
