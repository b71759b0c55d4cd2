/**
 * What a typed request asks for, decided by keyword rules (Turkish and English words, with or without Turkish
 * letters). Deterministic and local: the same text always gives the same intent.
 */
export type Period = 'daily' | 'weekly' | 'monthly' | 'yearly';
export type TaskTour = 'product-add' | 'service-add' | 'gallery-photo-add' | 'cover-logo-add' | 'feature-purchase' | 'subscription-renewal';

export type Intent =
  | { kind: 'tour' }
  | { kind: 'task'; tourId: TaskTour }
  | { kind: 'pendingOrders'; confirm: boolean }
  | { kind: 'todayAppointments' }
  | { kind: 'revenue'; period: Period }
  | { kind: 'campaign' }
  | { kind: 'page'; page: PageId }
  | { kind: 'help' };

/** Lower case with Turkish rules, then Turkish letters folded to plain ones, so "ÜRÜN", "ürün" and "urun" match alike. */
export function normalise(text: string): string {
  const folded: Record<string, string> = { ç: 'c', ğ: 'g', ı: 'i', ö: 'o', ş: 's', ü: 'u', â: 'a', î: 'i', û: 'u', ə: 'e' };
  return text
    .toLocaleLowerCase('tr')
    .replace(/[çğıöşüâîûə]/g, (c) => folded[c])
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/\s+/g, ' ')
    .trim();
}

/** Pages the assistant can open: route, tab, and the words that name them. */
export const PAGES = {
  analytics: { path: '/ridir/hesap-analitik', words: ['analitik', 'analiz', 'rapor', 'istatistik', 'analytics', 'report', 'statistic'] },
  orders: { path: '/ridir/siparisler', words: ['siparis', 'order'] },
  appointments: { path: '/ridir/randevular', words: ['randevu', 'appointment', 'booking'] },
  messages: { path: '/ridir/mesajlar', words: ['mesaj', 'sohbet', 'message', 'chat', 'inbox'] },
  packages: { path: '/ridir/urunler', tab: 'packages', words: ['paket', 'package'] },
  catalog: { path: '/ridir/urunler', words: ['urun', 'hizmet', 'menu', 'katalog', 'product', 'service', 'catalog'] },
  campaigns: { path: '/ridir/kampanyalar', words: ['kampanya', 'kupon', 'campaign', 'coupon'] },
  customers: { path: '/ridir/musteriler', words: ['musteri', 'customer', 'client'] },
  staff: { path: '/ridir/calisanlar', words: ['calisan', 'personel', 'staff', 'employee'] },
  branches: { path: '/ridir/subeler', words: ['sube', 'branch'] },
  settings: { path: '/ridir/ayarlar', words: ['ayar', 'setting', 'calisma saat', 'opening hour'] },
  pos: { path: '/ridir/pos', words: ['pos', 'kasa', 'satis ekrani', 'point of sale', 'till'] },
  dashboard: { path: '/ridir', words: ['dashboard', 'ana sayfa', 'ozet', 'home', 'overview'] },
} as const;
export type PageId = keyof typeof PAGES;

const has = (t: string, words: readonly string[]) => words.some((w) => (w.length <= 3 ? new RegExp(`\\b${w}\\b`).test(t) : t.includes(w)));

const ADD = ['ekle', 'yeni', 'olustur', 'add', 'new', 'create'];

export function classify(text: string): Intent {
  const t = normalise(text);
  if (has(t, ['tur', 'turu', 'tour', 'rehber', 'guide', 'walkthrough']) && !(has(t, ['hizmet', 'service', 'product']) && has(t, ADD)))
    return { kind: 'tour' };
  if (has(t, ['hizmet', 'service']) && has(t, ADD)) return { kind: 'task', tourId: 'service-add' };
  if (has(t, ['urun', 'product']) && has(t, ADD)) return { kind: 'task', tourId: 'product-add' };
  if (has(t, ['kapak', 'cover', 'logo'])) return { kind: 'task', tourId: 'cover-logo-add' };
  if (has(t, ['foto', 'galeri', 'photo', 'gallery', 'picture'])) return { kind: 'task', tourId: 'gallery-photo-add' };
  if (has(t, ['abonelik', 'subscription', 'uzat', 'renew'])) return { kind: 'task', tourId: 'subscription-renewal' };
  if (has(t, ['ozellik', 'feature', 'eklenti', 'add-on', 'addon']) && has(t, ['satin', 'al', 'buy', 'purchase']))
    return { kind: 'task', tourId: 'feature-purchase' };
  if (has(t, PAGES.orders.words) && has(t, ['bekleyen', 'bekliyor', 'pending', 'waiting', 'yeni', 'new', 'onay', 'confirm']))
    return { kind: 'pendingOrders', confirm: has(t, ['onayla', 'confirm']) };
  if (has(t, PAGES.appointments.words) && has(t, ['bugun', 'today', 'gunun'])) return { kind: 'todayAppointments' };
  if (has(t, ['ciro', 'gelir', 'kazanc', 'kazandim', 'hasilat', 'revenue', 'earn', 'income', 'turnover', 'sales'])) {
    const period: Period = has(t, ['bugun', 'today'])
      ? 'daily'
      : has(t, ['hafta', 'week'])
        ? 'weekly'
        : has(t, ['yil', 'yili', 'yillik', 'sene', 'year'])
          ? 'yearly'
          : 'monthly';
    return { kind: 'revenue', period };
  }
  if (has(t, PAGES.campaigns.words) && has(t, [...ADD, 'hazirla', 'prepare', 'baslat', 'start', 'indirim', 'discount']))
    return { kind: 'campaign' };
  for (const [page, def] of Object.entries(PAGES) as [PageId, (typeof PAGES)[PageId]][]) {
    if (has(t, def.words)) return { kind: 'page', page };
  }
  return { kind: 'help' };
}
