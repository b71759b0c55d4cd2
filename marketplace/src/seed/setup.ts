import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { newId } from '../core/ids.js';
import { replaceBusinessCategories } from '../resources/categories/queries.js';
import {
  insertReviewPhotos,
  setPaymentSettings,
  setProfileExtras,
  updateBranchProfile,
  updateBusinessProfile,
} from '../resources/businesses/profile.js';
import { DAYS } from '../resources/businesses/schema.js';
import { insertSubscription } from '../resources/subscription/queries.js';

type Hours = { day: string; closed: boolean; timeRanges: { open: string; close: string }[] }[];

/** Seven days: `open`–`close` on the days listed as open, closed otherwise. */
const hours = (open: string, close: string, openDays = 6, split?: [string, string]): Hours =>
  DAYS.map((day, i) => ({
    day,
    closed: i >= openDays,
    timeRanges:
      i >= openDays
        ? []
        : split
          ? [
              { open, close: split[0] },
              { open: split[1], close },
            ]
          : [{ open, close }],
  }));

const pic = (name: string) => `/uploads/demo/${name}.png`;
const gallery = (slug: string, n: number) => Array.from({ length: n }, (_, i) => pic(`${slug}-${i + 1}`));

interface Ids {
  restaurant: string;
  restaurantBranch1: string;
  restaurantBranch2: string;
  salon: string;
  salonBranch: string;
  hotel: string;
  carPark: string;
  taxi: string;
  cafe: string;
  cafeBranch: string;
}

/** Profiles, hours, pictures, categories, payment methods and the missing subscriptions of the demo businesses. */
export function seedBusinessSetup(db: Db, clock: Clock, ids: Ids): void {
  const now = clock.now().getTime();
  const D = 86_400_000;
  const iso = (days: number) => new Date(now + days * D).toISOString();

  const profiles: [string, string, Parameters<typeof updateBusinessProfile>[2], string[], number, string | null][] = [
    [
      ids.restaurant,
      'lezzet-duragi',
      {
        description: 'Ev yapımı kebap, pide ve tatlılar. Kadıköy ve Beşiktaş şubelerimizde taze ve hızlı servis.',
        email: 'iletisim@lezzetduragi.example',
        whatsapp: '+90 532 000 00 01',
        website: 'https://lezzetduragi.example',
        instagram: 'lezzetduragi',
        facebook: 'lezzetduragi',
        address: 'Caferağa Mah. Moda Cad. No: 12',
        city: 'İstanbul',
        district: 'Kadıköy',
        locationLat: 40.9875,
        locationLng: 29.0258,
        workingHours: JSON.stringify(hours('10:00', '23:00', 7)),
      },
      ['restaurant', 'bakery'],
      4.6,
      'active',
    ],
    [
      ids.salon,
      'isilti-guzellik',
      {
        description: 'Cilt bakımı, manikür ve saç tasarımında uzman ekip.',
        email: 'randevu@isilti.example',
        whatsapp: '+90 532 000 00 02',
        instagram: 'isiltiguzellik',
        address: 'Bağdat Cad. No: 210',
        city: 'İstanbul',
        district: 'Maltepe',
        locationLat: 40.9632,
        locationLng: 29.0918,
        // Its hours come with its appointment book (seedScheduling): every day, so any day's bookings can be shown.
      },
      ['beauty_salon', 'spa_massage'],
      4.8,
      'pending',
    ],
    [
      ids.hotel,
      'bogaz-manzara-otel',
      {
        description: 'Boğaz manzaralı 24 oda, kahvaltı dahil konaklama ve vale hizmeti.',
        email: 'rezervasyon@bogazmanzara.example',
        whatsapp: '+90 532 000 00 03',
        website: 'https://bogazmanzara.example',
        address: 'Kuruçeşme Cad. No: 44',
        city: 'İstanbul',
        district: 'Beşiktaş',
        locationLat: 41.0555,
        locationLng: 29.033,
        workingHours: JSON.stringify(hours('00:00', '23:59', 7)),
      },
      ['hotel'],
      4.4,
      'active',
    ],
    [
      ids.carPark,
      'merkez-otopark',
      {
        description: 'Kapalı, kameralı 120 araçlık otopark.',
        email: 'otopark@merkez.example',
        address: 'Halaskargazi Cad. No: 5',
        city: 'İstanbul',
        district: 'Şişli',
        locationLat: 41.0522,
        locationLng: 28.9877,
        workingHours: JSON.stringify(hours('07:00', '23:00', 7)),
      },
      ['parking_lot'],
      4.1,
      null,
    ],
    [
      ids.taxi,
      'yildiz-taksi',
      {
        description: '7/24 taksi durağı; havalimanı transferi.',
        whatsapp: '+90 532 000 00 05',
        address: 'Yıldız Posta Cad. No: 1',
        city: 'İstanbul',
        district: 'Beşiktaş',
        locationLat: 41.0478,
        locationLng: 29.0096,
        workingHours: JSON.stringify(hours('00:00', '23:59', 7)),
      },
      ['taxi'],
      4.2,
      'other',
    ],
    [
      ids.cafe,
      'kahve-kosesi',
      {
        description: 'Nitelikli kahve ve ev yapımı kekler.',
        email: 'merhaba@kahvekosesi.example',
        address: 'Moda Cad. No: 80',
        city: 'İstanbul',
        district: 'Kadıköy',
        locationLat: 40.9843,
        locationLng: 29.0269,
        workingHours: JSON.stringify(hours('08:00', '22:00', 7)),
      },
      ['cafe'],
      4.7,
      'active',
    ],
  ];
  for (const [id, slug, profile, categories, rating, iyzico] of profiles) {
    updateBusinessProfile(db, id, {
      ...profile,
      coverImage: pic(`${slug}-cover`),
      logo: pic(`${slug}-logo`),
      gallery: JSON.stringify(gallery(slug, 4)),
    });
    replaceBusinessCategories(db, id, categories, categories[0]);
    setProfileExtras(db, id, { rating, iyzicoStatus: iyzico });
    setPaymentSettings(db, id, null, { cash: { enabled: true }, online: { enabled: iyzico === 'active' } });
    insertReviewPhotos(
      db,
      id,
      ['google', 'yandex', 'google'].map((source, i) => ({ id: newId(), src: pic(`${slug}-review-${i + 1}`), source })),
    );
  }

  // Branches show the business's pictures (they are shared) unless they have their own.
  const branch = (id: string, p: Parameters<typeof updateBranchProfile>[2]) =>
    updateBranchProfile(db, id, { coverImage: pic('lezzet-duragi-cover'), logo: pic('lezzet-duragi-logo'), ...p });
  branch(ids.restaurantBranch1, {
    description: 'Moda sahiline iki dakika; paket servis ve gel-al.',
    phone: '02163000001',
    email: 'kadikoy@lezzetduragi.example',
    address: 'Caferağa Mah. Moda Cad. No: 12',
    city: 'İstanbul',
    district: 'Kadıköy',
    locationLat: 40.9875,
    locationLng: 29.0258,
    workingHours: JSON.stringify(hours('10:00', '23:00', 7)),
  });
  branch(ids.restaurantBranch2, {
    description: 'Çarşı içinde, öğle menüsü ile.',
    phone: '02123000002',
    address: 'Sinanpaşa Mah. Ortabahçe Cad. No: 3',
    city: 'İstanbul',
    district: 'Beşiktaş',
    locationLat: 41.0429,
    locationLng: 29.0061,
    workingHours: JSON.stringify(hours('11:00', '22:00', 6)),
  });
  setPaymentSettings(db, ids.restaurant, ids.restaurantBranch2, { cash: { enabled: true }, online: { enabled: false } });
  branch(ids.salonBranch, {
    coverImage: pic('isilti-guzellik-cover'),
    logo: pic('isilti-guzellik-logo'),
    address: 'Bağdat Cad. No: 210',
    city: 'İstanbul',
    district: 'Maltepe',
    workingHours: JSON.stringify(hours('09:00', '19:00')),
  });
  branch(ids.cafeBranch, {
    coverImage: pic('kahve-kosesi-cover'),
    logo: pic('kahve-kosesi-logo'),
    address: 'Moda Cad. No: 80',
    city: 'İstanbul',
    district: 'Kadıköy',
  });

  // The taxi station's subscription has run out (the hotel keeps none, so both states show).
  insertSubscription(db, {
    id: newId(),
    businessId: ids.taxi,
    plan: 'monthly',
    status: 'expired',
    monthlyFee: 599,
    discount: 0,
    startDate: iso(-45),
    endDate: iso(-15),
    autoRenew: false,
    addons: [{ addonId: 'premium', startDate: iso(-45), endDate: iso(-15) }],
  });
}
