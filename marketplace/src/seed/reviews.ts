import type { Db } from '../core/db.js';
import { newId } from '../core/ids.js';
import { insertCatalogReview, insertSiteReview, putSourcePlace, saveOutside, type OutsideReview } from '../resources/reviews/queries.js';

/** The demo's place links on the two outside sources (the local stand-in knows them). */
export const DEMO_REVIEW_LINKS = {
  restaurantGoogle: 'https://www.google.com/maps/place/Lezzet+Durağı/@40.99,29.03,17z',
  restaurantYandex: 'https://yandex.com.tr/maps/org/lezzet_duragi/1234567890/reviews/',
  salonGoogle: 'https://maps.app.goo.gl/IsiltiSalon',
} as const;

const DAY = 86_400_000;

/**
 * Reviews for the demo: site reviews with and without replies, item and package reviews, and what the two
 * outside sources show for the restaurant and the salon (the restaurant's already gathered once).
 */
export function seedReviews(db: Db, now: Date, t: { restaurant: string; salon: string; cafe: string; customer: string }) {
  const ago = (days: number) => new Date(now.getTime() - days * DAY).toISOString();
  const site: [string, string | null, string, number, string, string | null, number][] = [
    [t.restaurant, t.customer, 'Ayşe Müşteri', 5, 'Adana kebap harikaydı, servis çok hızlı.', 'Teşekkür ederiz, yine bekleriz!', 2],
    [t.restaurant, null, 'Mehmet Demir', 4, 'Lezzetli ama paket biraz geç geldi.', null, 5],
    [t.restaurant, null, 'Zeynep Kaya', 3, 'Porsiyonlar küçüktü.', null, 9],
    [t.restaurant, null, 'Ali Yılmaz', 5, 'Künefe için bile gelinir.', 'Afiyet olsun!', 20],
    [t.salon, t.customer, 'Ayşe Müşteri', 5, 'Elif Hanım saçımı çok güzel kesti.', 'Sizi tekrar görmek isteriz.', 3],
    [t.salon, null, 'Selin Arslan', 4, 'Manikür güzeldi, biraz bekledim.', null, 12],
  ];
  for (const [businessId, userId, userName, rating, comment, reply, days] of site)
    insertSiteReview(db, {
      id: newId(),
      businessId,
      userId,
      userName,
      rating,
      comment,
      reply,
      replyDate: reply ? ago(days - 1) : null,
      createdAt: ago(days),
    });

  const catalog: [string, string, string, string, string, string, number, string, string | null, number][] = [
    [t.restaurant, 'catalog', 'product', 'p-adana', 'Adana Kebap', 'Burak Çelik', 5, 'Tam kıvamında, acısı yerinde.', 'Teşekkürler!', 1],
    [t.restaurant, 'catalog', 'product', 'p-adana', 'Adana Kebap', 'Gizem Koç', 4, 'Lavaş biraz soğuktu.', null, 4],
    [t.restaurant, 'catalog', 'product', 'p-kunefe', 'Künefe', 'Deniz Aydın', 5, 'Şehrin en iyisi.', null, 6],
    [t.salon, 'catalog', 'service', 's-sac', 'Saç Kesimi', 'Selin Arslan', 5, 'Çok memnun kaldım.', 'Biz de teşekkür ederiz.', 2],
    [t.salon, 'catalog', 'service', 's-cilt', 'Cilt Bakımı', 'Gizem Koç', 4, 'Rahatlatıcıydı.', null, 8],
    [t.salon, 'package', 'package', 'pk-cilt5', '5 Seans Cilt Bakımı', 'Burak Çelik', 5, 'Paket çok avantajlı.', null, 10],
    [t.cafe, 'catalog', 'product', 'c-latte', 'Latte', 'Ayşe Müşteri', 4, 'Köpüğü güzel.', null, 3],
  ];
  for (const [businessId, reviewType, targetType, targetId, targetName, userName, rating, comment, reply, days] of catalog)
    insertCatalogReview(db, {
      id: newId(),
      businessId,
      reviewType,
      targetType,
      targetId,
      targetName,
      userName,
      rating,
      comment,
      reply,
      createdAt: ago(days),
    });

  const outside = (names: [string, number, string][], from: number): OutsideReview[] =>
    names.map(([author, rating, text], i) => ({ author, rating, text, date: ago(from + i * 7).slice(0, 10) }));
  const google = {
    rating: 4.6,
    totalReviews: 312,
    reviews: outside(
      [
        ['Emre T.', 5, 'Kebaplar çok iyi.'],
        ['Merve K.', 4, 'Güzel ama kalabalık.'],
        ['Can Y.', 5, 'Hızlı servis.'],
        ['Ece D.', 4, ''],
        ['Onur B.', 5, 'Her hafta geliyoruz.'],
      ],
      3,
    ),
  };
  const yandex = {
    rating: 4.4,
    totalReviews: 57,
    reviews: outside(
      [
        ['Kerem A.', 4, 'İyi fiyat.'],
        ['Buse S.', 5, 'Çok lezzetli.'],
      ],
      5,
    ),
  };
  putSourcePlace(db, 'google', 'place:lezzet durağı', google);
  putSourcePlace(db, 'yandex', 'org:1234567890', yandex);
  putSourcePlace(db, 'google', 'short:isiltisalon', {
    rating: 4.8,
    totalReviews: 94,
    reviews: outside(
      [
        ['İrem Ö.', 5, 'Çok ilgililer.'],
        ['Oğuz K.', 5, 'Temiz ve düzenli.'],
      ],
      2,
    ),
  });
  // The restaurant gathered its outside reviews a week ago; newer ones appear on the next gathering.
  saveOutside(
    db,
    t.restaurant,
    'google',
    DEMO_REVIEW_LINKS.restaurantGoogle,
    ago(7),
    { ...google, reviews: google.reviews.slice(1) },
    newId,
  );
  saveOutside(db, t.restaurant, 'yandex', DEMO_REVIEW_LINKS.restaurantYandex, ago(7), yandex, newId);
}
