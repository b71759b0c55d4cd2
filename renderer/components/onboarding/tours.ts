/**
 * The guided tours' contents: the general tour, one tour per page and the task tours, and the route table that
 * tours and the assistant open pages with. All texts are Turkish in every language.
 */
export interface TourStep {
  id: string;
  targetId: string;
  fallbackTargetIds?: readonly string[];
  title: string;
  description: string;
  routeKey?: string;
  routePath?: string;
  query?: { tab?: string };
  // Carried by some steps; the overlay does not act on them.
  waitForTargetId?: string;
  clickTargetId?: string;
  clickOnNext?: boolean;
  advanceWhenTargetReady?: boolean;
  advanceAfterAction?: boolean;
  requireTarget?: boolean;
}

/** Route → page key. */
export const ROUTES: Readonly<Record<string, string>> = {
  '/ridir': 'dashboard',
  '/ridir/urunler': 'urunler',
  '/ridir/siparisler': 'siparisler',
  '/ridir/randevular': 'randevular',
  '/ridir/kampanyalar': 'kampanyalar',
  '/ridir/ayarlar': 'ayarlar',
  '/ridir/raporlar': 'raporlar',
  '/ridir/hesap-analitik': 'hesap-analitik',
  '/ridir/musteriler': 'musteriler',
  '/ridir/subeler': 'subeler',
  '/ridir/mesajlar': 'mesajlar',
  '/ridir/otel': 'otel',
  '/ridir/pos': 'pos',
  '/ridir/qr-menu': 'qr-menu',
  '/ridir/teslimat-bolgeleri': 'teslimat-bolgeleri',
  '/ridir/servis-takip': 'servis-takip',
  '/ridir/otopark': 'otopark',
  '/ridir/taksi': 'taksi',
  '/ridir/calisanlar': 'calisanlar',
  '/ridir/askida-urun': 'askida-urun',
};

/** Catalog tabs a route may name. */
export const CATALOG_TABS = ['services', 'products', 'packages', 'package-requests', 'categories', 'ortak'] as const;

/** What opening a route does: the page key to show and, for the catalog, the tab to open; null for an unknown route. */
export function resolveRoute(path: string, tab?: string | null): { page: string; catalogTab: string | null } | null {
  const page = ROUTES[path.split('?')[0]];
  if (!page) return null;
  const catalogTab = page === 'urunler' && tab && (CATALOG_TABS as readonly string[]).includes(tab) ? tab : null;
  return { page, catalogTab };
}

export const GENERAL_TOUR: readonly TourStep[] = [
  {
    id: 'business-context',
    targetId: 'business-selector',
    fallbackTargetIds: ['branch-selector', 'nav-dashboard'],
    title: 'İşletme ve şube seçimi',
    description: 'Birden fazla işletme veya şube yönetiyorsanız, panelde yaptığınız işlemler burada seçili olan yere uygulanır.',
  },
  {
    id: 'dashboard',
    targetId: 'nav-dashboard',
    title: 'Günlük özet',
    description: 'Dashboard üzerinden bugünkü sipariş, randevu, gelir ve müşteri özetinizi hızlıca takip edebilirsiniz.',
    routePath: '/ridir',
  },
  {
    id: 'assistant',
    targetId: 'assistant-button',
    title: 'AI asistan',
    description:
      'Ne yapmak istediğinizi yazın. Asistan sizi doğru sayfaya götürür veya onayınızla ürün, kampanya, sipariş ve randevu işlemlerini hazırlar.',
  },
];

interface PageTourDef {
  href: string;
  routeKey?: string;
  menu: string;
  title: string;
  shortTitle: string;
  summary: string;
  content: string;
  action: string;
  steps: readonly [anchor: string, title: string, text: string][];
}

export const PAGE_TOURS: readonly PageTourDef[] = [
  {
    href: '/ridir', routeKey: 'ridir', menu: 'nav-dashboard', title: 'Dashboard turu', shortTitle: 'Dashboard',
    summary: 'Günün özetini ve son hareketleri tek ekranda görürsünüz.',
    content: 'Kartlar bugünkü sipariş, randevu, gelir ve müşteri sayılarını gösterir.',
    action: 'Bekleyen randevuları buradan hızlıca onaylayabilir veya iptal edebilirsiniz.',
    steps: [
      ['dashboard-summary-cards', 'Özet kartları', 'Bugünkü randevu, bekleyen sipariş, günlük gelir ve müşteri sayınız.'],
      ['dashboard-recent-activity', 'Son hareketler', 'Son siparişler ve bugünkü randevular burada listelenir.'],
    ],
  },
  {
    href: '/ridir/urunler', routeKey: 'ridirProducts', menu: 'nav-products-services', title: 'Ürün/Hizmetler turu', shortTitle: 'Ürünler',
    summary: 'Ürünlerinizi, hizmetlerinizi, paketlerinizi ve kategorilerinizi buradan yönetirsiniz.',
    content: 'Sekmeler arasında geçerek kataloğunuzun her bölümünü düzenleyebilirsiniz.',
    action: 'Yeni ürün veya hizmet eklerken asistandan adım adım rehber isteyebilirsiniz.',
    steps: [
      ['categories-tab-trigger', 'Kategoriler', 'Ürün ve hizmetlerinizi gruplayan kategoriler.'],
      ['services-tab-trigger', 'Hizmetler', 'Randevu ile satılan hizmetleriniz.'],
      ['products-tab-trigger', 'Ürünler', 'Sipariş ve POS ile satılan ürünleriniz.'],
      ['packages-tab-trigger', 'Paketler', 'Birden fazla seanstan oluşan hizmet paketleri.'],
      ['package-requests-tab-trigger', 'Paket talepleri', 'Müşterilerin paket satın alma talepleri.'],
      ['products-toolbar', 'Ürün araçları', 'Arama, filtreler ve yeni ürün butonu.'],
      ['service-packages-toolbar', 'Paket araçları', 'Yeni paket oluşturma ve arama.'],
      ['service-packages-list', 'Paket listesi', 'Tanımlı paketleriniz ve durumları.'],
      ['package-requests-filters', 'Talep filtreleri', 'Talepleri durumlarına göre süzün.'],
      ['package-requests-list', 'Talep listesi', 'Onay bekleyen ve sonuçlanan paket talepleri.'],
    ],
  },
  {
    href: '/ridir/siparisler', routeKey: 'ridirOrders', menu: 'nav-orders', title: 'Siparişler turu', shortTitle: 'Siparişler',
    summary: 'Gelen siparişleri aşama aşama buradan yönetirsiniz.',
    content: 'Siparişler durumlarına göre sekmelerde toplanır.',
    action: 'Onay, hazırlık ve teslim adımlarında müşteriye bildirim gider.',
    steps: [
      ['orders-status-tabs', 'Durum sekmeleri', 'Planlanmış, bekleyen, aktif ve tamamlanan siparişler.'],
      ['orders-filter-bar', 'Filtreler', 'Siparişleri arayın ve süzün.'],
      ['orders-list', 'Sipariş listesi', 'Her kartta siparişin ürünleri ve sonraki adım butonları bulunur.'],
    ],
  },
  {
    href: '/ridir/pos', routeKey: 'ridirPos', menu: 'nav-pos', title: 'POS turu', shortTitle: 'POS',
    summary: 'Kasada hızlı satış yaparsınız.', content: 'Ürünleri seçip sepete ekleyin, ödemeyi alın.',
    action: 'Satışlar sipariş olarak kaydedilir ve raporlara yansır.',
    steps: [
      ['pos-product-grid', 'Ürünler', 'Satılacak ürünü seçin.'],
      ['pos-cart', 'Sepet', 'Seçilen ürünler ve toplam tutar.'],
      ['pos-payment-actions', 'Ödeme', 'Nakit veya kartla ödemeyi tamamlayın.'],
    ],
  },
  {
    href: '/ridir/qr-menu', routeKey: 'ridirQrMenu', menu: 'nav-qr-menu', title: 'QR menü turu', shortTitle: 'QR menü',
    summary: 'Masalarınız için QR menü kodlarını yönetirsiniz.', content: 'Misafirler kodu okutarak menüyü açar ve sipariş verir.',
    action: 'Masa siparişleri doğrudan siparişler sayfasına düşer.',
    steps: [
      ['qr-menu-preview', 'Menü önizleme', 'Misafirin gördüğü menü.'],
      ['qr-menu-code-list', 'QR kodları', 'Masa başına kodları indirin veya yazdırın.'],
    ],
  },
  {
    href: '/ridir/randevular', routeKey: 'ridirAppointments', menu: 'nav-appointments', title: 'Randevular turu', shortTitle: 'Randevular',
    summary: 'Randevu isteklerini ve günlük programınızı buradan yönetirsiniz.',
    content: 'Randevu listesi tarih ve durum bazlı takip için kullanılır.',
    action: 'Onay, iptal ve tamamlandı işlemlerinde müşteri bildirimleri tetiklenebilir.',
    steps: [
      ['appointments-calendar', 'Takvim', 'Günlere göre randevu yoğunluğunuz.'],
      ['appointments-filters', 'Randevu filtreleri', 'Randevuları durum ve çalışana göre süzün.'],
      ['appointments-list', 'Randevu listesi', 'Seçilen günün randevuları ve işlemleri.'],
    ],
  },
  {
    href: '/ridir/musteriler', routeKey: 'ridirCustomers', menu: 'nav-customers', title: 'Müşteriler turu', shortTitle: 'Müşteriler',
    summary: 'Müşterilerinizi ve geçmişlerini burada görürsünüz.', content: 'Her müşterinin sipariş ve randevu geçmişi tutulur.',
    action: 'Sadık müşterilerinize özel kampanya hazırlayabilirsiniz.',
    steps: [
      ['customers-search', 'Müşteri arama', 'İsim veya telefonla arayın.'],
      ['customers-list', 'Müşteri listesi', 'Müşteriler ve toplam harcamaları.'],
    ],
  },
  {
    href: '/ridir/teslimat-bolgeleri', routeKey: 'ridirDeliveryZones', menu: 'nav-delivery-zones', title: 'Teslimat bölgeleri turu', shortTitle: 'Teslimat',
    summary: 'Paket servis yaptığınız bölgeleri tanımlarsınız.', content: 'Her bölgenin ücreti ve en az sipariş tutarı olabilir.',
    action: 'Bölge dışındaki adreslerden sipariş alınmaz.',
    steps: [
      ['delivery-zones-list', 'Bölge listesi', 'Tanımlı teslimat bölgeleriniz.'],
      ['delivery-zones-map', 'Harita', 'Bölgeleri harita üzerinde çizin.'],
    ],
  },
  {
    href: '/ridir/servis-takip', routeKey: 'ridirServiceTracking', menu: 'nav-service-tracking', title: 'Servis takip turu', shortTitle: 'Servis takip',
    summary: 'Teslim aldığınız işleri aşama aşama takip edersiniz.', content: 'Servis kayıtları durumlarına göre listelenir.',
    action: 'Durum değiştiğinde müşteriyi arayabilir veya mesaj gönderebilirsiniz.',
    steps: [
      ['service-tracking-status-tabs', 'Durum sekmeleri', 'İşleri durumlarına göre süzün.'],
      ['service-tracking-list', 'Servis listesi', 'Kayıtlar ve hızlı ilerletme butonları.'],
    ],
  },
  {
    href: '/ridir/otopark', routeKey: 'ridirParking', menu: 'nav-parking', title: 'Otopark turu', shortTitle: 'Otopark',
    summary: 'Otoparkınızın doluluğunu ve araçları yönetirsiniz.', content: 'Giriş ve çıkışlar anlık kaydedilir.',
    action: 'Çıkışta ücret süreye göre hesaplanır.',
    steps: [
      ['parking-occupancy', 'Doluluk', 'Boş ve dolu yerler.'],
      ['parking-vehicle-list', 'Araç listesi', 'İçerideki araçlar ve giriş saatleri.'],
    ],
  },
  {
    href: '/ridir/kampanyalar', routeKey: 'ridirCampaigns', menu: 'nav-campaigns', title: 'Kampanyalar turu', shortTitle: 'Kampanyalar',
    summary: 'Kampanya ve kuponlarınızı buradan yönetirsiniz.', content: 'Aktif, planlanmış ve biten kampanyalar listelenir.',
    action: 'Asistan sizin için kampanya taslağı hazırlayabilir; kaydetmeden önce onayınız alınır.',
    steps: [
      ['campaigns-toolbar', 'Kampanya araçları', 'Yeni kampanya ve kupon oluşturma.'],
      ['campaigns-list', 'Kampanya listesi', 'Kampanyalarınız ve kullanım sayıları.'],
    ],
  },
  {
    href: '/ridir/subeler', routeKey: 'ridirBranches', menu: 'nav-branches', title: 'Şubeler turu', shortTitle: 'Şubeler',
    summary: 'Şubelerinizi ve ortak kataloğu yönetirsiniz.', content: 'Her şubenin kendi ayarları ve yöneticisi olabilir.',
    action: 'Şube seçimi üst menüden tüm sayfalara uygulanır.',
    steps: [
      ['branches-toolbar', 'Şube araçları', 'Yeni şube ekleme.'],
      ['branches-list', 'Şube listesi', 'Şubeleriniz ve durumları.'],
    ],
  },
  {
    href: '/ridir/raporlar', routeKey: 'ridirReports', menu: 'nav-reports', title: 'Raporlar turu', shortTitle: 'Raporlar',
    summary: 'Satış ve gelir raporlarınızı dönem seçerek incelersiniz.', content: 'Grafikler seçilen dönemin verileriyle çizilir.',
    action: 'Özeti CSV olarak dışa aktarabilirsiniz.',
    steps: [
      ['reports-date-filter', 'Dönem seçimi', 'Bugün, bu hafta, bu ay, bu yıl veya özel aralık.'],
      ['reports-charts', 'Grafikler', 'Gelir trendi ve dağılımlar.'],
      ['reports-summary-cards', 'Özet kartları', 'Dönemin toplam rakamları.'],
    ],
  },
  {
    href: '/ridir/hesap-analitik', menu: 'nav-analytics', title: 'Hesap analitik turu', shortTitle: 'Analitik',
    summary: 'Gelirinizi, komisyonunuzu ve satış analizlerinizi dönem dönem incelersiniz.',
    content: 'Bütün rakamlar seçilen dönemin siparişlerinden, randevularından ve servis kayıtlarından hesaplanır.',
    action: 'Dönem özetini "Dışa Aktar" ile CSV dosyası olarak indirebilirsiniz.',
    steps: [
      ['analytics-overview', 'Özet kartları', 'Toplam gelir, net kazanç, sipariş, müşteri ve iptal rakamları.'],
      ['analytics-charts', 'Grafikler', 'Gelir trendi, gelir kaynakları, saatlik ve günlük yoğunluk.'],
    ],
  },
  {
    href: '/ridir/mesajlar', routeKey: 'ridirMessages', menu: 'nav-messages', title: 'Mesajlar turu', shortTitle: 'Mesajlar',
    summary: 'Müşterilerinizle yazışmalarınız burada.', content: 'Yeni mesajlar anında listenin başına gelir.',
    action: 'Okunmamış mesaj sayısı menüde görünür.',
    steps: [
      ['messages-thread-list', 'Konuşmalar', 'Müşterilerle konuşmalarınız.'],
      ['messages-active-thread', 'Açık konuşma', 'Seçilen konuşmanın mesajları ve yanıt alanı.'],
    ],
  },
  {
    href: '/ridir/askida-urun', menu: 'nav-suspended-product', title: 'Askıda ürün turu', shortTitle: 'Askıda ürün',
    summary: 'Askıya bırakılan ürünleri takip edersiniz.', content: 'Bağışlanan ve teslim edilen ürünler listelenir.',
    action: 'İhtiyaç sahibine teslimi buradan işaretlersiniz.',
    steps: [
      ['suspended-product-summary', 'Özet', 'Askıdaki ürün sayıları.'],
      ['suspended-product-list', 'Liste', 'Askıdaki ürünler.'],
    ],
  },
  {
    href: '/ridir/taksi', menu: 'nav-taxi', title: 'Taksi çağrı turu', shortTitle: 'Taksi',
    summary: 'Taksi çağrılarını ve araçları yönetirsiniz.', content: 'Çağrılar geliş sırasına göre listelenir.',
    action: 'Çağrıyı uygun araca atayabilirsiniz.',
    steps: [
      ['taxi-call-list', 'Çağrılar', 'Bekleyen ve süren çağrılar.'],
      ['taxi-vehicle-status', 'Araçlar', 'Araçların durumu.'],
    ],
  },
  {
    href: '/ridir/calisanlar', menu: 'nav-staff', title: 'Çalışanlar turu', shortTitle: 'Çalışanlar',
    summary: 'Çalışanlarınızı ve çalışma saatlerini yönetirsiniz.', content: 'Randevular çalışanlara atanır.',
    action: 'Çalışan performansını analitik sayfasında görebilirsiniz.',
    steps: [
      ['staff-toolbar', 'Çalışan araçları', 'Yeni çalışan ekleme.'],
      ['staff-list', 'Çalışan listesi', 'Çalışanlarınız ve unvanları.'],
    ],
  },
  {
    href: '/ridir/ayarlar', routeKey: 'ridirSettings', menu: 'nav-settings', title: 'Ayarlar turu', shortTitle: 'Ayarlar',
    summary: 'İşletmenizin bilgilerini, saatlerini ve özelliklerini düzenlersiniz.', content: 'Ayarlar sekmelere ayrılmıştır.',
    action: 'Değişiklikler kaydedildiğinde pazaryerinde hemen görünür.',
    steps: [
      ['settings-tabs-list', 'Sekmeler', 'Genel bilgilerden yorumlara kadar ayar bölümleri.'],
      ['settings-tab-panel', 'Sekme içeriği', 'Seçilen bölümün alanları.'],
    ],
  },
  {
    href: '/ridir/otel', routeKey: 'ridirHotel', menu: 'nav-hotel-dashboard', title: 'Otel dashboard turu', shortTitle: 'Otel',
    summary: 'Otelinizin günlük durumunu görürsünüz.', content: 'Doluluk, giriş ve çıkışlar özetlenir.',
    action: 'Bugünkü işlemler kartından hızlı işlem yapabilirsiniz.',
    steps: [
      ['hotel-occupancy-summary', 'Doluluk', 'Bugünkü doluluk oranı.'],
      ['hotel-today-actions', 'Bugünkü işlemler', 'Giriş ve çıkış yapacak misafirler.'],
    ],
  },
  {
    href: '/ridir/otel/odalar', menu: 'nav-hotel-rooms', title: 'Otel odaları turu', shortTitle: 'Odalar',
    summary: 'Odalarınızı ve durumlarını yönetirsiniz.', content: 'Her oda durumuna göre renklendirilir.', action: 'Odayı temizliğe veya bakıma alabilirsiniz.',
    steps: [
      ['hotel-rooms-grid', 'Oda tablosu', 'Tüm odalar ve durumları.'],
      ['hotel-room-actions', 'Oda işlemleri', 'Seçilen odanın işlemleri.'],
    ],
  },
  {
    href: '/ridir/otel/rezervasyonlar', menu: 'nav-hotel-reservations', title: 'Otel rezervasyonları turu', shortTitle: 'Rezervasyonlar',
    summary: 'Rezervasyonları takvim üzerinde yönetirsiniz.', content: 'Rezervasyonlar tarih ve odaya göre gösterilir.', action: 'Yeni rezervasyonu takvimden ekleyebilirsiniz.',
    steps: [
      ['hotel-reservations-calendar', 'Takvim', 'Odaların doluluk takvimi.'],
      ['hotel-reservations-list', 'Rezervasyon listesi', 'Yaklaşan rezervasyonlar.'],
    ],
  },
  {
    href: '/ridir/otel/misafirler', routeKey: 'ridirHotelGuests', menu: 'nav-hotel-guests', title: 'Otel misafirleri turu', shortTitle: 'Misafirler',
    summary: 'Misafir kayıtlarınızı yönetirsiniz.', content: 'Konaklama geçmişi misafir kartında tutulur.', action: 'Misafiri isim veya telefonla bulabilirsiniz.',
    steps: [
      ['hotel-guests-search', 'Misafir arama', 'İsim veya telefonla arayın.'],
      ['hotel-guests-list', 'Misafir listesi', 'Misafirler ve konaklamaları.'],
    ],
  },
  {
    href: '/ridir/otel/housekeeping', routeKey: 'ridirHotelHousekeeping', menu: 'nav-hotel-housekeeping', title: 'Housekeeping turu', shortTitle: 'Housekeeping',
    summary: 'Oda temizlik görevlerini takip edersiniz.', content: 'Görevler odalara ve personele atanır.', action: 'Tamamlanan görev odayı hazır durumuna getirir.',
    steps: [
      ['housekeeping-status-board', 'Durum panosu', 'Temiz, kirli ve bakımdaki odalar.'],
      ['housekeeping-task-list', 'Görev listesi', 'Açık temizlik görevleri.'],
    ],
  },
];

const FALLBACK_BODY = ['page-tour-body', 'panel-content'] as const;

/** The steps of a page tour: menu, content, one per page anchor, assistant. */
export function pageTourSteps(def: PageTourDef): TourStep[] {
  const r = def.href;
  return [
    { id: `${r}:menu`, targetId: def.menu, title: def.shortTitle, description: def.summary, routePath: r, routeKey: def.routeKey },
    { id: `${r}:content`, targetId: 'page-tour-body', fallbackTargetIds: ['panel-content'], title: 'Sayfa içeriği', description: def.content },
    ...def.steps.map(([anchor, title, text]) => ({ id: `${r}:${anchor}`, targetId: anchor, fallbackTargetIds: FALLBACK_BODY, title, description: text })),
    { id: `${r}:assistant`, targetId: 'assistant-button', title: 'Bu sayfada yardım', description: def.action },
  ];
}

type TaskDef = readonly [name: string, anchor: string, title: string, description: string][];

const task = (id: string, route: string, tab: string, steps: TaskDef): TourStep[] =>
  steps.map(([name, anchor, title, description], i) => ({
    id: `${id}:${name}`,
    targetId: anchor,
    fallbackTargetIds: FALLBACK_BODY,
    title,
    description,
    ...(i === 0 ? { routePath: route, query: { tab } } : {}),
  }));

const SETTINGS_TABS: readonly [tab: string, title: string, text: string, details: readonly string[]][] = [
  ['general', 'Genel bilgiler', 'İşletme adı, iletişim ve konum bilgileri.', ['settings-general-preview', 'settings-general-basic-info', 'settings-general-contact-fields', 'settings-general-location-fields']],
  ['hours', 'Çalışma saatleri', 'Her gün için açılış ve kapanış saatleri.', ['settings-hours-channel-selector', 'settings-hours-presets', 'settings-hours-days-list']],
  ['features', 'Özellikler', 'Ücretli ek özellikler ve iletişim seçenekleri.', ['settings-features-addons', 'settings-features-communication', 'settings-features-venue']],
  ['payment', 'Ödeme', 'Kabul ettiğiniz ödeme yöntemleri.', ['settings-payment-methods', 'settings-payment-cash', 'settings-payment-door-pos', 'settings-payment-takeaway', 'settings-payment-online', 'settings-payment-iyzico-status', 'settings-payment-iyzico-summary']],
  ['subscription', 'Abonelik', 'Paketiniz, bitiş tarihi ve eklentiler.', ['settings-subscription-status', 'settings-subscription-auto-renew', 'settings-subscription-active-addons', 'settings-subscription-plan-renewal', 'settings-subscription-extra-branch']],
  ['notifications', 'Bildirimler', 'Hangi olaylarda bildirim alacağınız.', ['settings-notifications-orders', 'settings-notifications-appointments', 'settings-notifications-reviews', 'settings-notifications-daily-summary']],
  ['gallery', 'Galeri', 'İşletme ve yorum fotoğrafları.', ['settings-gallery-business-photos', 'settings-gallery-photo-grid', 'settings-gallery-add-photo', 'settings-gallery-review-photos']],
  ['reviews', 'Yorumlar', 'Pazaryeri ve dış kaynak yorumları.', ['settings-reviews-external-sources', 'settings-reviews-google-url', 'settings-reviews-yandex-url', 'settings-reviews-fetch-actions', 'settings-reviews-source-filters', 'settings-reviews-summary', 'settings-reviews-star-breakdown', 'settings-reviews-combined-list']],
];

function settingsTabsTour(): TourStep[] {
  return SETTINGS_TABS.flatMap(([tab, title, text, details]) => [
    {
      id: `settings-tabs:${tab}-open`,
      targetId: `settings-tab-${tab}`,
      fallbackTargetIds: ['settings-tabs-list', 'page-tour-body'],
      title,
      description: `${title} sekmesine geçiyoruz. ${text}`,
      routePath: '/ridir/ayarlar',
      query: { tab },
    },
    {
      id: `settings-tabs:${tab}`,
      targetId: `settings-tab-${tab}`,
      fallbackTargetIds: [`settings-panel-${tab}`, 'settings-tab-panel', 'page-tour-body'],
      title,
      description: text,
    },
    ...details.map((anchor) => ({
      id: `settings-tabs:${anchor}`,
      targetId: anchor,
      fallbackTargetIds: [`settings-panel-${tab}`, 'settings-tab-panel', 'page-tour-body'],
      title,
      description: `${title}: ${text}`,
    })),
  ]);
}

export const TASK_TOURS: Readonly<Record<string, readonly TourStep[]>> = {
  'product-add': task('product-add', '/ridir/urunler', 'products', [
    ['open-products-tab', 'products-tab-trigger', 'Ürünler sekmesini aç', 'Ürün eklemek için önce Ürünler sekmesine geçin.'],
    ['open-modal', 'new-product-button', 'Yeni Ürün butonu', 'Ürün formunu bu butonla açın.'],
    ['modal', 'product-modal', 'Yeni Ürün Ekle', 'Formu yukarıdan aşağı doldurun.'],
    ['barcode', 'product-barcode-field', 'Barkod', 'Barkodu okutursanız ürün bilgileri otomatik gelebilir.'],
    ['name', 'product-name-field', 'Ürün adı', 'Müşterinin göreceği ad.'],
    ['description', 'product-description-field', 'Açıklama', 'İçerik ve öne çıkan özellikler.'],
    ['unit', 'product-unit-field', 'Birim', 'Adet, kilogram, litre gibi satış birimi.'],
    ['price-category', 'product-price-field', 'Fiyat ve kategori', 'Satış fiyatı ve ürünün kategorisi.'],
    ['stock', 'product-stock-field', 'Stok ve aktiflik', 'Stok adedi ve ürünün satışta olup olmadığı.'],
    ['variants', 'product-variants-field', 'Varyantlar', 'Beden, boy gibi seçenekli sürümler.'],
    ['images', 'product-images-field', 'Ürün görselleri', 'İyi bir fotoğraf satışı artırır.'],
    ['option-groups', 'product-option-groups-field', 'Seçenek grupları', 'Ekstra malzeme gibi ücretli seçenekler.'],
    ['digital', 'product-digital-field', 'Dijital ürün', 'İndirilebilir ürünler için.'],
    ['delivery', 'product-delivery-field', 'Teslimat seçenekleri', 'Paket servis, gel-al veya kargo.'],
    ['save', 'product-save-button', 'Kaydet', 'Ürün kaydedildiğinde hemen satışa çıkar.'],
  ]),
  'service-add': task('service-add', '/ridir/urunler', 'services', [
    ['open-services-tab', 'services-tab-trigger', 'Hizmetler sekmesini aç', 'Hizmet eklemek için Hizmetler sekmesine geçin.'],
    ['open-modal', 'new-service-button', 'Yeni Hizmet butonu', 'Hizmet formunu bu butonla açın.'],
    ['modal', 'service-modal', 'Yeni Hizmet Ekle', 'Formu yukarıdan aşağı doldurun.'],
    ['name', 'service-name-field', 'Hizmet adı', 'Müşterinin göreceği ad.'],
    ['description', 'service-description-field', 'Hizmet açıklaması', 'Hizmetin kapsamı.'],
    ['pricing-model', 'service-pricing-model-field', 'Fiyatlandırma modeli', 'Sabit veya başlangıç fiyatı.'],
    ['duration-price', 'service-duration-field', 'Süre ve fiyat', 'Randevu süresi ve ücret.'],
    ['category', 'service-category-field', 'Kategori', 'Hizmetin kategorisi.'],
    ['appointment', 'service-appointment-field', 'Randevu durumu', 'Randevu ile alınıp alınmadığı.'],
    ['marketplace', 'service-marketplace-field', 'Pazaryerinde göster', 'Hizmetin pazaryerinde listelenmesi.'],
    ['deposit', 'service-deposit-field', 'Kapora', 'Randevuda alınacak ön ödeme.'],
    ['variants', 'service-variants-field', 'Varyantlar', 'Süre veya seviyeye göre sürümler.'],
    ['images', 'service-images-field', 'Hizmet görselleri', 'Hizmeti tanıtan fotoğraflar.'],
    ['option-groups', 'service-option-groups-field', 'Seçenek grupları', 'Ek hizmet seçenekleri.'],
    ['service-type', 'service-type-field', 'Hizmet tipi', 'Yerinde, adreste veya çevrim içi.'],
    ['save', 'service-save-button', 'Kaydet', 'Hizmet kaydedildiğinde randevuya açılır.'],
  ]),
  'gallery-photo-add': task('gallery-photo-add', '/ridir/ayarlar', 'gallery', [
    ['open-gallery-tab', 'settings-tab-gallery', 'Galeri sekmesini aç', 'Fotoğraflar ayarların Galeri sekmesindedir.'],
    ['business-photos', 'settings-gallery-business-photos', 'İşletme galerisi', 'Pazaryerinde görünen fotoğraflarınız.'],
    ['add-photo', 'settings-gallery-add-photo', 'Yeni fotoğraf ekle', 'Bilgisayarınızdan fotoğraf seçin.'],
    ['photo-grid', 'settings-gallery-photo-grid', 'Fotoğraf listesi', 'Sıralayın veya silin.'],
    ['review-photos', 'settings-gallery-review-photos', 'Yorum fotoğrafları', 'Müşterilerin yorumlarla paylaştığı fotoğraflar.'],
    ['save', 'settings-gallery-save-bar', 'Kaydet', 'Değişiklikleri kaydedin.'],
  ]),
  'cover-logo-add': task('cover-logo-add', '/ridir/ayarlar', 'general', [
    ['open-general-tab', 'settings-tab-general', 'Genel sekmesini aç', 'Kapak ve logo Genel sekmesindedir.'],
    ['preview', 'settings-general-preview', 'Canlı önizleme', 'Değişikliklerin pazaryerindeki görünümü.'],
    ['cover', 'settings-general-cover-photo', 'Kapak görseli', 'Geniş, yatay bir fotoğraf seçin.'],
    ['logo', 'settings-general-logo-photo', 'Logo', 'Kare bir logo seçin.'],
    ['save', 'settings-general-save-bar', 'Kaydet', 'Değişiklikleri kaydedin.'],
  ]),
  'feature-purchase': task('feature-purchase', '/ridir/ayarlar', 'features', [
    ['open-features-tab', 'settings-tab-features', 'Özellikler sekmesini aç', 'Ek özellikler bu sekmededir.'],
    ['addons', 'settings-features-addons', 'Ücretli ek özellikler', 'Aboneliğinize eklenebilen özellikler.'],
    ['addon-list', 'settings-features-addon-list', 'Özellik listesi', 'Her özelliğin fiyatı ve durumu.'],
    ['addon-card', 'settings-features-addon-card', 'Özellik kartı', 'Özelliğin ne sağladığı.'],
    ['buy-button', 'settings-features-addon-buy', 'Satın al', 'Ödeme sayfası tarayıcıda açılır.'],
    ['communication', 'settings-features-communication', 'Ücretsiz iletişim özellikleri', 'Telefon ve mesaj seçenekleri.'],
    ['save', 'settings-features-save-bar', 'Değişiklikleri kaydet', 'Seçimlerinizi kaydedin.'],
  ]),
  'subscription-renewal': task('subscription-renewal', '/ridir/ayarlar', 'subscription', [
    ['open-subscription-tab', 'settings-tab-subscription', 'Abonelik sekmesini aç', 'Abonelik bilgileri bu sekmededir.'],
    ['status', 'settings-subscription-status', 'Abonelik durumu', 'Paketiniz ve bitiş tarihi.'],
    ['plan-renewal', 'settings-subscription-plan-renewal', 'Paket uzatma', 'Süre seçerek uzatın.'],
    ['monthly', 'settings-subscription-monthly-plan', 'Aylık plan', 'Her ay yenilenen paket.'],
    ['yearly', 'settings-subscription-yearly-plan', 'Yıllık plan', 'İndirimli yıllık paket.'],
    ['addons', 'settings-subscription-addon-selection', 'Eklenti seçimi', 'Uzatmaya eklenecek özellikler.'],
    ['summary', 'settings-subscription-total-summary', 'Tutar özeti', 'Ödenecek toplam.'],
    ['extend', 'settings-subscription-extend-button', 'Aboneliği uzat', 'Ödeme sayfası tarayıcıda açılır.'],
  ]),
  'settings-tabs': settingsTabsTour(),
};

const PAGE_TOUR_BY_ROUTE = new Map(PAGE_TOURS.map((d) => [d.href, d]));

export interface OfferedTour {
  id: string;
  title: string;
  shortTitle: string;
  href: string;
}

/** The offered page tours: each route once, in the order given, unknown routes dropped. */
export function offeredTours(routes: readonly string[]): OfferedTour[] {
  const seen = new Set<string>();
  const out: OfferedTour[] = [];
  for (const r of routes) {
    const def = PAGE_TOUR_BY_ROUTE.get(r);
    if (!def || seen.has(r)) continue;
    seen.add(r);
    out.push({ id: r, title: def.title, shortTitle: def.shortTitle, href: r });
  }
  return out;
}

/** Steps of a tour id: "general", "task:<id>", a page tour's route; anything else is the general tour. */
export function stepsOf(tourId: string): readonly TourStep[] {
  if (tourId.startsWith('task:')) return TASK_TOURS[tourId.slice(5)] ?? GENERAL_TOUR;
  const def = PAGE_TOUR_BY_ROUTE.get(tourId);
  return def ? pageTourSteps(def) : GENERAL_TOUR;
}

/** Every step of every tour, in the order "Burası ne?" searches them. */
export const ALL_STEPS: readonly TourStep[] = [...GENERAL_TOUR, ...PAGE_TOURS.flatMap(pageTourSteps), ...Object.values(TASK_TOURS).flat()];

/** The first step whose target or fallbacks name the anchor. */
export const stepForAnchor = (anchor: string) =>
  ALL_STEPS.find((s) => s.targetId === anchor || (s.fallbackTargetIds ?? []).includes(anchor)) ?? null;

/** The page tour whose route opens the page key, if any. */
export const pageTourRouteOf = (pageKey: string) => Object.keys(ROUTES).find((r) => ROUTES[r] === pageKey && PAGE_TOUR_BY_ROUTE.has(r)) ?? null;
