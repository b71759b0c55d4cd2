import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { newId } from '../core/ids.js';
import { hashPassword } from '../core/passwords.js';
import { insertUser } from '../resources/auth/queries.js';
import { insertCampaign, type CampaignWrite } from '../resources/campaigns/queries.js';
import { insertCustomer, setBlocked } from '../resources/customers/queries.js';
import { insertOrder, nextOrderNumber } from '../resources/orders/queries.js';

/** The demo account a business blocked (signs in with the demo password; cannot order at the salon). */
export const BLOCKED_DEMO_ACCOUNT = 'kerem@demo.local';

const D = 86_400_000;

/**
 * Campaigns in every state (running, planned, ended, switched off, used up) with each coupon kind, regulars of
 * the café, hotel, car park and taxi station with past orders, and a customer the salon blocked. Dates are
 * relative to the clock, as the rest of the demo.
 */
export async function seedSelling(
  db: Db,
  clock: Clock,
  ids: { restaurant: string; salon: string; cafe: string; cafeBranch: string; hotel: string; carPark: string; taxi: string },
  password: string,
): Promise<void> {
  const now = clock.now();
  const day = (offset: number) => new Date(now.getTime() + offset * D).toISOString().slice(0, 10);
  const created = (offset: number) => new Date(now.getTime() + offset * D).toISOString();
  const hash = await hashPassword(password);
  db.transaction(() => {
    let n = 0;
    const campaign = (businessId: string, c: Partial<CampaignWrite> & Pick<CampaignWrite, 'name' | 'discountValue'>, usage = 0) =>
      insertCampaign(
        db,
        newId(),
        businessId,
        {
          branchId: null,
          description: '',
          discountType: 'percentage',
          minOrderAmount: 0,
          startDate: day(-10),
          endDate: day(20),
          appliesTo: 'all',
          maxUsageCount: null,
          isActive: true,
          couponType: 'none',
          couponCode: null,
          ...c,
        },
        created(-40 + n++),
        usage,
      );

    const R = ids.restaurant;
    campaign(R, { name: 'Hafta Sonu İndirimi', description: 'Cumartesi ve pazar tüm menüde %15 indirim.', discountValue: 15 }, 12);
    campaign(
      R,
      {
        name: 'Hoş Geldin',
        description: 'İlk siparişinize özel %10 indirim kodu.',
        discountValue: 10,
        couponType: 'code',
        couponCode: 'HOSGELDIN',
        maxUsageCount: 100,
      },
      23,
    );
    campaign(
      R,
      {
        name: 'Öğle Menüsü',
        description: '300 TL ve üzeri siparişlerde 50 TL indirim.',
        discountType: 'fixed',
        discountValue: 50,
        minOrderAmount: 300,
        couponType: 'selectable',
        maxUsageCount: 200,
        appliesTo: 'products',
      },
      41,
    );
    campaign(
      R,
      {
        name: 'İlk 5 Müşteri',
        description: 'Açılışa özel, ilk beş kullanımda %25.',
        discountValue: 25,
        couponType: 'code',
        couponCode: 'ILK5',
        maxUsageCount: 5,
      },
      5,
    );
    campaign(R, {
      name: 'Bayram İndirimi',
      description: 'Bayram boyunca %20 indirim.',
      discountValue: 20,
      startDate: day(15),
      endDate: day(19),
      couponType: 'code',
      couponCode: 'BAYRAM20',
    });
    campaign(
      R,
      { name: 'Kış Kampanyası', discountType: 'fixed', discountValue: 75, minOrderAmount: 400, startDate: day(-60), endDate: day(-5) },
      87,
    );
    campaign(
      R,
      {
        name: 'Tatlı Günleri',
        description: 'Tatlılarda %10, şimdilik durduruldu.',
        discountValue: 10,
        couponType: 'selectable',
        isActive: false,
      },
      9,
    );

    const S = ids.salon;
    campaign(
      S,
      {
        name: 'Cilt Bakımı Haftası',
        description: 'Tüm hizmetlerde %20.',
        discountValue: 20,
        appliesTo: 'services',
        couponType: 'selectable',
        maxUsageCount: 50,
      },
      3,
    );
    campaign(S, {
      name: 'Gelin Paketi',
      discountType: 'fixed',
      discountValue: 250,
      minOrderAmount: 1500,
      startDate: day(30),
      endDate: day(90),
      couponType: 'code',
      couponCode: 'GELIN250',
    });
    campaign(S, { name: 'Yaz Bakımı', discountValue: 15, startDate: day(-120), endDate: day(-30) }, 31);

    const C = ids.cafe;
    campaign(
      C,
      {
        name: 'Kahve Saati',
        description: '15.00-17.00 arası kahvelerde %10.',
        discountValue: 10,
        couponType: 'code',
        couponCode: 'KAHVE10',
      },
      17,
    );
    campaign(C, { name: 'Öğrenci İndirimi', discountValue: 15, couponType: 'selectable', isActive: false }, 4);

    // Regulars of the businesses that have few or none yet, each with a few past, paid orders.
    const regulars: [string, string | null, [string, string, [string, number][]][]][] = [
      [
        C,
        ids.cafeBranch,
        [
          [
            'Deniz Aksoy',
            '05321110001',
            [
              ['Latte', 95],
              ['Cheesecake', 140],
              ['Filtre Kahve', 80],
              ['Latte', 95],
            ],
          ],
          [
            'Selin Arslan',
            '05321110002',
            [
              ['Türk Kahvesi', 70],
              ['Cheesecake', 140],
            ],
          ],
          ['Burak Çelik', '05321110003', [['Soğuk Demleme', 110]]],
        ],
      ],
      [
        ids.hotel,
        null,
        [
          [
            'Hans Müller',
            '05321110011',
            [
              ['Oda Servisi: Kahvaltı', 650],
              ['Minibar', 240],
              ['Çamaşır', 300],
            ],
          ],
          ['Elif Güneş', '05321110012', [['Oda Servisi: Akşam Yemeği', 980]]],
          [
            'Murat Ekinci',
            '05321110013',
            [
              ['Spa Paketi', 1500],
              ['Minibar', 120],
            ],
          ],
        ],
      ],
      [
        ids.carPark,
        null,
        [
          [
            'Okan Yıldırım',
            '05321110021',
            [
              ['Günlük Park', 400],
              ['Günlük Park', 400],
              ['Aylık Abonelik', 3500],
            ],
          ],
          ['Gizem Koç', '05321110022', [['3 Saat Park', 180]]],
          [
            'Volkan Er',
            '05321110023',
            [
              ['Vale Hizmeti', 150],
              ['1 Saat Park', 80],
            ],
          ],
        ],
      ],
      [
        ids.taxi,
        null,
        [
          [
            'Ayten Baş',
            '05321110031',
            [
              ['Havalimanı Transferi', 950],
              ['Şehir İçi', 240],
              ['Şehir İçi', 310],
            ],
          ],
          ['Kaan Öz', '05321110032', [['Havalimanı Transferi', 950]]],
          ['Nur Demir', '05321110033', [['Şehir İçi', 180]]],
        ],
      ],
    ];
    for (const [businessId, branchId, people] of regulars) {
      people.forEach(([name, phone, bought], p) => {
        const customerId = newId();
        insertCustomer(db, { id: customerId, businessId, userId: null, name, phone, email: null, createdAt: created(-70 + p * 9) });
        bought.forEach(([productName, unitPrice], k) =>
          insertOrder(db, {
            id: newId(),
            businessId,
            branchId,
            orderNumber: nextOrderNumber(db, businessId),
            customerId,
            customerName: name,
            status: 'delivered',
            items: [{ productName, quantity: 1, unitPrice }],
            totalKurus: unitPrice * 100,
            deliveryType: 'takeaway',
            paymentStatus: 'paid',
            paymentMethod: k % 2 ? 'card' : 'cash',
            lastConfirmedAt: created(-30 + p * 5 + k * 3),
            createdAt: created(-30 + p * 5 + k * 3),
          }),
        );
      });
    }

    // A customer account the salon blocked after repeated no-shows.
    const kerem = newId();
    insertUser(db, {
      id: kerem,
      email: BLOCKED_DEMO_ACCOUNT,
      name: 'Kerem Taş',
      phone: '05320000009',
      role: 'user',
      passwordHash: hash,
      createdAt: created(-60),
    });
    const customer = newId();
    insertCustomer(db, {
      id: customer,
      businessId: S,
      userId: kerem,
      name: 'Kerem Taş',
      phone: '05320000009',
      email: BLOCKED_DEMO_ACCOUNT,
      createdAt: created(-50),
    });
    setBlocked(db, [customer], true);
  })();
}
