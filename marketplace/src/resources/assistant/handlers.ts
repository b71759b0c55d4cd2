import type { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { parseJson } from '../../core/db.js';
import { businessDay } from '../../core/day.js';
import { badRequest, forbidden } from '../../core/errors.js';
import { listBranches, type BusinessAccess } from '../businesses/queries.js';
import * as orders from '../orders/queries.js';
import * as appointments from '../appointments/queries.js';
import { summaryFigures } from '../analytics/handlers.js';
import { languageOf, periodRange } from '../analytics/period.js';
import { PAGES, classify, type Intent, type PageId, type Period } from './rules.js';
import type { assistantBody } from './schema.js';

type Lang = 'tr' | 'en' | 'az';
type Texts = Record<Lang, string>;

export interface AssistantAction {
  type: 'start_tour' | 'start_task_tour' | 'navigate' | 'filter_orders' | 'filter_appointments';
  label: string;
  requiresConfirmation: boolean;
  payload?: Record<string, string>;
}

const PAGE_NAMES: Record<PageId, Texts> = {
  analytics: { tr: 'Hesap & Analitik', en: 'Account & Analytics', az: 'Hesab & Analitika' },
  orders: { tr: 'Siparişler', en: 'Orders', az: 'Sifarişlər' },
  appointments: { tr: 'Randevular', en: 'Appointments', az: 'Görüşlər' },
  messages: { tr: 'Mesajlar', en: 'Messages', az: 'Mesajlar' },
  packages: { tr: 'Hizmet paketleri', en: 'Service packages', az: 'Xidmət paketləri' },
  catalog: { tr: 'Ürünler ve hizmetler', en: 'Products and services', az: 'Məhsullar və xidmətlər' },
  campaigns: { tr: 'Kampanyalar', en: 'Campaigns', az: 'Kampaniyalar' },
  customers: { tr: 'Müşteriler', en: 'Customers', az: 'Müştərilər' },
  staff: { tr: 'Çalışanlar', en: 'Staff', az: 'İşçilər' },
  branches: { tr: 'Şubeler', en: 'Branches', az: 'Filiallar' },
  settings: { tr: 'Ayarlar', en: 'Settings', az: 'Parametrlər' },
  pos: { tr: 'POS', en: 'POS', az: 'POS' },
  dashboard: { tr: 'Dashboard', en: 'Dashboard', az: 'Dashboard' },
};

const TASK_NAMES: Record<string, Texts> = {
  'product-add': { tr: 'ürün ekleme', en: 'adding a product', az: 'məhsul əlavə etmə' },
  'service-add': { tr: 'hizmet ekleme', en: 'adding a service', az: 'xidmət əlavə etmə' },
  'gallery-photo-add': { tr: 'galeriye fotoğraf ekleme', en: 'adding gallery photos', az: 'qalereyaya foto əlavə etmə' },
  'cover-logo-add': { tr: 'kapak ve logo ekleme', en: 'adding a cover and logo', az: 'üz qabığı və loqo əlavə etmə' },
  'feature-purchase': { tr: 'özellik satın alma', en: 'buying a feature', az: 'xüsusiyyət alma' },
  'subscription-renewal': { tr: 'abonelik uzatma', en: 'renewing the subscription', az: 'abunəliyi uzatma' },
};

const PERIOD_NAMES: Record<Period, Texts> = {
  daily: { tr: 'Bugün', en: 'Today', az: 'Bu gün' },
  weekly: { tr: 'Bu hafta', en: 'This week', az: 'Bu həftə' },
  monthly: { tr: 'Bu ay', en: 'This month', az: 'Bu ay' },
  yearly: { tr: 'Bu yıl', en: 'This year', az: 'Bu il' },
};

const T = {
  tour: {
    tr: 'Panel turunu başlatabilirim: işletme seçimi, günlük özet ve asistan adım adım gösterilir.',
    en: 'I can start the panel tour: business selection, the daily summary and the assistant, step by step.',
    az: 'Panel turunu başlada bilərəm: biznes seçimi, günlük xülasə və assistent addım-addım göstərilir.',
  },
  tourAction: { tr: 'Panel turunu başlat', en: 'Start the panel tour', az: 'Panel turunu başlat' },
  task: {
    tr: '{task} rehberini adım adım başlatabilirim.',
    en: 'I can start the step-by-step guide for {task}.',
    az: '{task} bələdçisini addım-addım başlada bilərəm.',
  },
  taskAction: { tr: 'Rehberi başlat', en: 'Start the guide', az: 'Bələdçini başlat' },
  pending: { tr: 'Bekleyen {n} siparişiniz var.', en: 'You have {n} pending orders.', az: '{n} gözləyən sifarişiniz var.' },
  pendingNone: {
    tr: 'Şu an bekleyen siparişiniz yok.',
    en: 'You have no pending orders right now.',
    az: 'Hazırda gözləyən sifarişiniz yoxdur.',
  },
  pendingConfirm: {
    tr: 'Siparişleri tek tek kontrol ederek onaylayabilirsiniz.',
    en: 'You can review and confirm them one by one.',
    az: 'Onları bir-bir yoxlayıb təsdiqləyə bilərsiniz.',
  },
  ordersAction: { tr: 'Siparişleri aç', en: 'Open orders', az: 'Sifarişləri aç' },
  confirmOrdersAction: {
    tr: 'Bekleyen siparişleri onaylamaya git',
    en: 'Go to confirm pending orders',
    az: 'Gözləyən sifarişləri təsdiqləməyə keç',
  },
  today: { tr: 'Bugün {n} randevunuz var.', en: 'You have {n} appointments today.', az: 'Bu gün {n} görüşünüz var.' },
  todayNone: { tr: 'Bugün için randevunuz yok.', en: 'You have no appointments today.', az: 'Bu gün üçün görüşünüz yoxdur.' },
  apptsAction: { tr: 'Randevuları aç', en: 'Open appointments', az: 'Görüşləri aç' },
  off: { tr: '{page} bu işletmede kapalı.', en: '{page} is switched off for this business.', az: '{page} bu biznes üçün bağlıdır.' },
  revenue: {
    tr: '{period} toplam geliriniz {total}: {orders} sipariş, {appts} randevu, net {net}.',
    en: '{period} your total revenue is {total}: {orders} orders, {appts} appointments, net {net}.',
    az: '{period} ümumi gəliriniz {total}: {orders} sifariş, {appts} görüş, xalis {net}.',
  },
  analyticsAction: { tr: 'Analitiği aç', en: 'Open analytics', az: 'Analitikanı aç' },
  campaign: {
    tr: 'Yeni kampanyayı Kampanyalar sayfasında hazırlayabilirsiniz; kaydetmeden önce her alanı görürsünüz.',
    en: 'You can prepare the new campaign on the Campaigns page; you see every field before it is saved.',
    az: 'Yeni kampaniyanı Kampaniyalar səhifəsində hazırlaya bilərsiniz; yadda saxlamadan əvvəl hər sahəni görürsünüz.',
  },
  campaignAction: { tr: 'Kampanya hazırlamaya başla', en: 'Start preparing a campaign', az: 'Kampaniya hazırlamağa başla' },
  page: { tr: '{page} sayfasını açabilirim.', en: 'I can open the {page} page.', az: '{page} səhifəsini aça bilərəm.' },
  pageAction: { tr: '{page} sayfasına git', en: 'Go to {page}', az: '{page} səhifəsinə keç' },
  help: {
    tr: 'Bunu tam anlayamadım. Örneğin "bekleyen siparişleri göster", "bu ay ne kadar kazandım", "yeni ürün ekle" veya "panel turunu başlat" yazabilirsiniz.',
    en: 'I did not quite get that. Try for example "show pending orders", "revenue this month", "add a new product" or "start the panel tour".',
    az: 'Bunu tam anlamadım. Məsələn "gözləyən sifarişləri göstər", "bu ay gəlir", "yeni məhsul əlavə et" və ya "panel turunu başlat" yazın.',
  },
} satisfies Record<string, Texts>;

const say = (text: Texts, lang: Lang, values: Record<string, string | number> = {}) =>
  text[lang].replace(/\{(\w+)\}/g, (_, k: string) => String(values[k] ?? ''));

const money = (value: number, lang: Lang) =>
  `${new Intl.NumberFormat(lang === 'en' ? 'en-US' : 'tr-TR', { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(value)} ₺`;

/** The branch the answer is about: a branch manager's own; else the one named, which must be the business's. */
function branchOf(ctx: AppContext, a: BusinessAccess, named: string | null | undefined): string | null {
  if (!named) return a.branchId;
  if (a.branchId) {
    if (named !== a.branchId) throw forbidden('Bu şubeye erişim yetkiniz yok');
    return named;
  }
  if (!listBranches(ctx.db, a.business.id).some((b) => b.id === named)) throw badRequest('Şube bu işletmeye ait değil');
  return named;
}

export function answer(ctx: AppContext, a: BusinessAccess, body: z.infer<typeof assistantBody>) {
  const lang = languageOf(body.locale);
  const branch = branchOf(ctx, a, body.branchId);
  const intent: Intent = classify(body.message);
  const features = parseJson<Record<string, boolean>>(a.business.features, {});
  const navigate = (page: PageId, label: string, requiresConfirmation = false): AssistantAction => {
    const def = PAGES[page];
    return { type: 'navigate', label, requiresConfirmation, payload: 'tab' in def ? { path: def.path, tab: def.tab } : { path: def.path } };
  };
  const reply = (message: string, actions: AssistantAction[] = []) => ({ message, actions });

  switch (intent.kind) {
    case 'tour':
      return reply(say(T.tour, lang), [{ type: 'start_tour', label: say(T.tourAction, lang), requiresConfirmation: false }]);
    case 'task':
      return reply(say(T.task, lang, { task: TASK_NAMES[intent.tourId][lang] }), [
        { type: 'start_task_tour', label: say(T.taskAction, lang), requiresConfirmation: false, payload: { tourId: intent.tourId } },
      ]);
    case 'pendingOrders': {
      if (features.order === false) return reply(say(T.off, lang, { page: PAGE_NAMES.orders[lang] }));
      const n = orders.countByStatus(ctx.db, a.business.id, branch, 'pending');
      if (n === 0)
        return reply(say(T.pendingNone, lang), [{ type: 'filter_orders', label: say(T.ordersAction, lang), requiresConfirmation: false }]);
      const text = say(T.pending, lang, { n }) + (intent.confirm ? ' ' + say(T.pendingConfirm, lang) : '');
      // Confirming orders changes data: the action only leads there, and asks first.
      return reply(text, [
        intent.confirm
          ? { type: 'filter_orders', label: say(T.confirmOrdersAction, lang), requiresConfirmation: true, payload: { status: 'pending' } }
          : { type: 'filter_orders', label: say(T.ordersAction, lang), requiresConfirmation: false, payload: { status: 'pending' } },
      ]);
    }
    case 'todayAppointments': {
      if (features.appointment === false) return reply(say(T.off, lang, { page: PAGE_NAMES.appointments[lang] }));
      const n = appointments.countDay(ctx.db, a.business.id, branch, businessDay(ctx.clock.now()));
      return reply(say(n ? T.today : T.todayNone, lang, { n }), [
        { type: 'filter_appointments', label: say(T.apptsAction, lang), requiresConfirmation: false, payload: { date: 'today' } },
      ]);
    }
    case 'revenue': {
      const f = summaryFigures(ctx, { ...a, branchId: branch }, periodRange(intent.period, ctx.clock.now()));
      return reply(
        say(T.revenue, lang, {
          period: PERIOD_NAMES[intent.period][lang],
          total: money(f.totalRevenue, lang),
          orders: f.totalOrders,
          appts: f.totalAppointments,
          net: money(f.netAfterCommission, lang),
        }),
        [navigate('analytics', say(T.analyticsAction, lang))],
      );
    }
    case 'campaign':
      return reply(say(T.campaign, lang), [navigate('campaigns', say(T.campaignAction, lang), true)]);
    case 'page': {
      const name = PAGE_NAMES[intent.page][lang];
      return reply(say(T.page, lang, { page: name }), [navigate(intent.page, say(T.pageAction, lang, { page: name }))]);
    }
    default:
      return reply(say(T.help, lang), [{ type: 'start_tour', label: say(T.tourAction, lang), requiresConfirmation: false }]);
  }
}
