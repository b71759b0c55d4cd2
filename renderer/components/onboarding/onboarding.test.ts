import { describe, expect, it } from 'vitest';
import { explainElement, localGuide } from './assistant';
import { FALLBACK_BOX, cardPosition, clampFab, fabTop, highlightBox, parsePlace, snapFab } from './geometry';
import { GENERAL_TOUR, TASK_TOURS, offeredTours, resolveRoute, stepForAnchor, stepsOf } from './tours';

describe('overlay geometry', () => {
  it.each([
    // target → frame
    [{ top: 100, left: 200, width: 50, height: 20 }, { top: 94, left: 194, width: 62, height: 32 }],
    // Near the top-left corner the frame keeps 8 px from the edges.
    [{ top: 2, left: 0, width: 40, height: 40 }, { top: 8, left: 8, width: 52, height: 52 }],
  ])('frame around %j', (target, frame) => expect(highlightBox(target)).toEqual(frame));

  it.each([
    // target, window → card
    [{ top: 100, left: 200, width: 50, height: 20 }, { width: 1280, height: 800 }, { top: 136, left: 200 }],
    // Low on the screen: no lower than 220 px above the bottom.
    [{ top: 700, left: 200, width: 50, height: 40 }, { width: 1280, height: 800 }, { top: 580, left: 200 }],
    // Far right: no further than 320 px before the right edge; far left: 16 px in.
    [{ top: 10, left: 1200, width: 60, height: 20 }, { width: 1280, height: 800 }, { top: 46, left: 960 }],
    [{ top: 10, left: 2, width: 60, height: 20 }, { width: 1280, height: 800 }, { top: 46, left: 16 }],
    // The fixed box used when no anchor is found.
    [FALLBACK_BOX, { width: 1280, height: 800 }, { top: 200, left: 24 }],
  ])('card for %j in %j', (target, win, card) => expect(cardPosition(target, win)).toEqual(card));

  it('the assistant button: kept 12 px inside while dragged, snapped to the side of its centre at the same relative height', () => {
    const size = { width: 56, height: 56 };
    const win = { width: 1000, height: 624 };
    expect(clampFab(-40, 900, size, win)).toEqual({ x: 12, y: 556 });
    expect(snapFab(400, 12, size, win)).toEqual({ side: 'left', topRatio: 0 });
    expect(snapFab(480, 284, size, win)).toEqual({ side: 'right', topRatio: 0.5 });
    expect(fabTop({ side: 'right', topRatio: 0.5 }, 624, 56)).toBe(284);
    expect(fabTop({ side: 'right', topRatio: 1 }, 624, 56)).toBe(556);
  });

  it.each([
    ['{"side":"left","topRatio":0.25}', { side: 'left', topRatio: 0.25 }],
    ['{"side":"up","topRatio":0.25}', null],
    ['{"side":"left","topRatio":2}', null],
    ['not json', null],
    [null, null],
  ])('stored place %s', (text, place) => expect(parsePlace(text)).toEqual(place));
});

describe('tours', () => {
  it('task tours have their fixed steps; the first opens its route with the tab', () => {
    const counts = Object.fromEntries(Object.entries(TASK_TOURS).map(([id, steps]) => [id, steps.length]));
    expect(counts).toMatchObject({ 'product-add': 15, 'service-add': 16, 'gallery-photo-add': 6, 'cover-logo-add': 5, 'feature-purchase': 7, 'subscription-renewal': 8 });
    expect(TASK_TOURS['product-add'][0]).toMatchObject({ id: 'product-add:open-products-tab', targetId: 'products-tab-trigger', routePath: '/ridir/urunler', query: { tab: 'products' } });
    expect(TASK_TOURS['settings-tabs'][0]).toMatchObject({ targetId: 'settings-tab-general', fallbackTargetIds: ['settings-tabs-list', 'page-tour-body'], query: { tab: 'general' } });
    expect(TASK_TOURS['settings-tabs'][0].description).toMatch(/^Genel bilgiler sekmesine geçiyoruz\. /);
  });

  it('a page tour is menu, content, one step per page anchor, assistant', () => {
    const steps = stepsOf('/ridir/randevular');
    expect(steps.map((s) => s.id)).toEqual([
      '/ridir/randevular:menu',
      '/ridir/randevular:content',
      '/ridir/randevular:appointments-calendar',
      '/ridir/randevular:appointments-filters',
      '/ridir/randevular:appointments-list',
      '/ridir/randevular:assistant',
    ]);
    expect(steps.map((s) => s.title)).toEqual(['Randevular', 'Sayfa içeriği', 'Takvim', 'Randevu filtreleri', 'Randevu listesi', 'Bu sayfada yardım']);
    expect(steps[0]).toMatchObject({ targetId: 'nav-appointments', routePath: '/ridir/randevular', description: 'Randevu isteklerini ve günlük programınızı buradan yönetirsiniz.' });
    expect(steps[2].fallbackTargetIds).toEqual(['page-tour-body', 'panel-content']);
  });

  it.each([
    ['general', GENERAL_TOUR],
    ['task:nope', GENERAL_TOUR],
    ['/ridir/unknown', GENERAL_TOUR],
    ['task:cover-logo-add', TASK_TOURS['cover-logo-add']],
  ])('steps of %s', (id, steps) => expect(stepsOf(id)).toEqual(steps));

  it('offered tours: each route once, unknown ones dropped', () => {
    expect(offeredTours(['/ridir/siparisler', '/ridir/nope', '/ridir', '/ridir/siparisler']).map((t) => [t.id, t.shortTitle])).toEqual([
      ['/ridir/siparisler', 'Siparişler'],
      ['/ridir', 'Dashboard'],
    ]);
  });

  it.each([
    ['/ridir/urunler', 'packages', { page: 'urunler', catalogTab: 'packages' }],
    ['/ridir/urunler?x=1', 'bogus', { page: 'urunler', catalogTab: null }],
    ['/ridir/ayarlar', 'gallery', { page: 'ayarlar', catalogTab: null }],
    ['/ridir/raporlar', null, { page: 'raporlar', catalogTab: null }],
    ['/ridir/otel/odalar', null, null],
  ])('route %s with tab %s', (path, tab, target) => expect(resolveRoute(path, tab)).toEqual(target));
});

describe('assistant rules', () => {
  it.each([
    ['Yeni hizmet eklemek istiyorum', 'service-add'],
    ['HİZMET EKLE', 'service-add'],
    ['ürün ekle', 'product-add'],
    ['yeni ürün', 'product-add'],
    ['Ayarları nerede değiştiririm?', 'settings-tabs'],
    ['bekleyen siparişler', null],
    ['ürünlerimi göster', null],
  ])('%s → %s', (text, guide) => expect(localGuide(text)).toBe(guide));

  it('"Burası ne?" answers with a tour step, else the element\'s name, tooltip or text', () => {
    const el = (html: string) => {
      const box = document.createElement('div');
      box.innerHTML = html;
      return box.firstElementChild!;
    };
    expect(explainElement(el('<label data-onboarding-id="business-selector">x</label>'))).toBe(
      'İşletme ve şube seçimi\n\nBirden fazla işletme veya şube yönetiyorsanız, panelde yaptığınız işlemler burada seçili olan yere uygulanır.',
    );
    expect(stepForAnchor('panel-content')?.id).toBe('/ridir:content');
    expect(explainElement(el('<button aria-label="Kaydet">x</button>'))).toBe('Kaydet\n\nBu alan için kayıtlı detaylı tur açıklaması yok.');
    expect(explainElement(el('<span title="İpucu"></span>'))).toBe('İpucu\n\nBu alan için kayıtlı detaylı tur açıklaması yok.');
    expect(explainElement(el(`<p>  çok   ${'a'.repeat(200)} </p>`)).split('\n')[0]).toBe(`çok ${'a'.repeat(116)}`);
    expect(explainElement(el('<div></div>'))).toBe('Bu alan\n\nBu alan için kayıtlı detaylı tur açıklaması yok.');
    expect(explainElement(null)).toBe('Bu alanı tanıyamadım. Bir buton, kart veya form alanına tekrar tıklayın.');
  });
});
