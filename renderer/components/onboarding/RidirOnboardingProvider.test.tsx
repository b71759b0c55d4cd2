import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import { RidirOnboardingProvider, useRidirOnboarding } from './RidirOnboardingProvider';

let server: TestServer;
let reply: { status: number; body: unknown };
beforeAll(async () => {
  server = await startServer((req, res) => {
    if (req.url === '/api/vendor/assistant') return sendJson(res, reply.status, reply.body);
    sendJson(res, 404, { error: 'Bulunamadı' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  localStorage.clear();
  server.requests.length = 0;
  reply = { status: 200, body: { message: 'Tamam', actions: [] } };
  useAppStore.setState({ apiBaseUrl: server.url, token: 't', language: 'tr', businessId: 'b1', activePage: 'dashboard', pendingUrunlerTab: null });
});

const SEEN = 'ridir_onboarding_seen:u1:b1';
const wait = (ms: number) => act(() => new Promise((r) => setTimeout(r, ms)));

function Workspace({ seen = true }: { seen?: boolean }) {
  if (seen) localStorage.setItem(SEEN, '1');
  return (
    <RidirOnboardingProvider userKey="u1" businessId="b1" branchId="br1" businessName="Demo Esnaf" routes={['/ridir', '/ridir/randevular', '/ridir/urunler']}>
      <label data-onboarding-id="business-selector">
        İşletme <select aria-label="İşletme" />
      </label>
    </RidirOnboardingProvider>
  );
}

async function openSheet() {
  fireEvent.click(await screen.findByRole('button', { name: 'Asistan: Vudur AI asistanını aç' }));
  return screen.findByRole('dialog', { name: 'Vudur AI Asistanı' });
}
async function type(text: string) {
  fireEvent.change(screen.getByRole('textbox', { name: 'Asistana mesaj yaz' }), { target: { value: text } });
  fireEvent.click(screen.getByRole('button', { name: 'Gönder' }));
}

describe('guided tours', () => {
  it('the hook fails outside the provider', () => {
    function Outside() {
      useRidirOnboarding();
      return null;
    }
    expect(() => render(<Outside />)).toThrow('useRidirOnboarding must be used inside RidirOnboardingProvider');
  });

  it('the first visit opens the general tour after 650 ms; after "Atla" it does not open again for that user and business', async () => {
    const first = render(<Workspace seen={false} />);
    await wait(500);
    expect(screen.queryByTestId('tour-overlay')).toBeNull();
    // Generous: a loaded machine runs the 650 ms timer late.
    const card = await screen.findByTestId('tour-card', {}, { timeout: 5000 });
    expect(screen.getByTestId('tour-progress').textContent).toBe('Adım 1 / 3');
    expect(card.textContent).toContain('İşletme ve şube seçimi');
    fireEvent.click(screen.getByRole('button', { name: 'İleri' }));
    // The assistant step: its anchor is the button. The third step is the last: "Bitir".
    await eventually(() => expect(screen.getByTestId('tour-progress').textContent).toBe('Adım 2 / 3'));
    expect(useAppStore.getState().activePage).toBe('dashboard');
    fireEvent.click(screen.getByRole('button', { name: 'Atla' }));
    expect(screen.queryByTestId('tour-overlay')).toBeNull();
    expect(localStorage.getItem(SEEN)).toBe('1');
    first.unmount();
    render(<Workspace seen={false} />);
    await wait(900);
    expect(screen.queryByTestId('tour-overlay')).toBeNull();
  });

  it('a step whose anchors are all missing highlights the fixed box and still shows its card', async () => {
    render(<Workspace />);
    await openSheet();
    fireEvent.click(screen.getByRole('button', { name: 'Ürün ekle' }));
    const card = await screen.findByTestId('tour-card', {}, { timeout: 2000 });
    expect(card.textContent).toContain('Ürünler sekmesini aç');
    expect(useAppStore.getState()).toMatchObject({ activePage: 'urunler', pendingUrunlerTab: 'products' });
    const frame = screen.getByTestId('tour-highlight');
    expect([frame.style.top, frame.style.left, frame.style.width, frame.style.height]).toEqual(['114px', '18px', '292px', '76px']);
    expect([card.style.top, card.style.left]).toEqual(['200px', '24px']);
  });
});

describe('assistant', () => {
  it('on the appointments page offers that page\'s tour; typed "hizmet ekle" starts the service tour without asking the server', async () => {
    useAppStore.setState({ activePage: 'randevular' });
    render(<Workspace />);
    const sheet = await openSheet();
    expect(sheet.textContent).toContain('Demo Esnaf için hızlı yardım ve işlem asistanı');
    expect(screen.getByRole('button', { name: 'Bu sayfayı göster (Randevular)' })).toBeTruthy();
    await type('Yeni bir hizmet ekle');
    await screen.findByText('İlgili rehberi başlatıyorum.');
    const overlay = await screen.findByTestId('tour-overlay', {}, { timeout: 2000 });
    expect(overlay.dataset.stepId).toBe('service-add:open-services-tab');
    expect(server.calls('/api/vendor/assistant')).toHaveLength(0);
    expect(screen.queryByTestId('assistant-sheet')).toBeNull();
  });

  it('asks the server, shows its answer and actions; a confirmed navigation opens the catalog on its packages tab', async () => {
    reply = {
      status: 200,
      body: { message: 'Paketleri açabilirim.', actions: [{ type: 'navigate', label: 'Paketlere git', requiresConfirmation: true, payload: { path: '/ridir/urunler', tab: 'packages' } }] },
    };
    render(<Workspace />);
    await openSheet();
    await type('  paketlerim  ');
    await screen.findByText('Paketleri açabilirim.');
    expect(JSON.parse(server.calls('/api/vendor/assistant')[0].body)).toEqual({ message: 'paketlerim', businessId: 'b1', branchId: 'br1', locale: 'tr' });
    fireEvent.click(screen.getByRole('button', { name: 'Onayla: Paketlere git' }));
    expect(useAppStore.getState()).toMatchObject({ activePage: 'urunler', pendingUrunlerTab: 'packages' });
  });

  it.each([
    [{ status: 403, body: { error: 'Bu işletmeye erişim yetkiniz yok' } }, 'Bu işletmeye erişim yetkiniz yok'],
    [{ status: 500, body: {} }, 'Asistan yanıtı alınamadı'],
    [{ status: 200, body: { actions: [] } }, 'İsteğinizi değerlendirdim.'],
  ])('answer %j is shown as "%s"', async (answer, text) => {
    reply = answer;
    render(<Workspace />);
    await openSheet();
    await type('bugün ne var');
    await screen.findByText(text);
    expect((screen.getByRole('textbox', { name: 'Asistana mesaj yaz' }) as HTMLTextAreaElement).value).toBe('');
  });

  it('"Burası ne?" explains the clicked element instead of letting the click do its work', async () => {
    render(<Workspace />);
    await openSheet();
    fireEvent.click(screen.getByRole('button', { name: 'Burası ne?' }));
    expect(screen.queryByTestId('assistant-sheet')).toBeNull();
    expect(screen.queryByRole('button', { name: 'Asistan: Vudur AI asistanını aç' })).toBeNull();
    await screen.findByTestId('what-is-this-banner');
    fireEvent.click(screen.getByRole('combobox', { name: 'İşletme' }));
    const messages = await screen.findByTestId('assistant-messages');
    const items = [...messages.querySelectorAll('li')].map((li) => li.textContent);
    expect(items.slice(-2)).toEqual([
      'Burası ne?',
      'İşletme ve şube seçimi\n\nBirden fazla işletme veya şube yönetiyorsanız, panelde yaptığınız işlemler burada seçili olan yere uygulanır.',
    ]);
    expect(screen.queryByTestId('what-is-this-banner')).toBeNull();
  });
});
