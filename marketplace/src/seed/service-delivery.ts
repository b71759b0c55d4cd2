import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { prep } from '../core/db.js';
import { newId } from '../core/ids.js';
import { insertHistory, insertServiceOrder, nextOrderNumber } from '../resources/service-orders/queries.js';
import { replaceDeliveryZones } from '../resources/delivery-zones/queries.js';
import { layoutCity } from '../resources/geo/layout.js';
import { ISTANBUL } from '../resources/geo/istanbul.js';
import { replaceCity } from '../resources/geo/queries.js';
import { insertCatalogProduct, insertCatalogService } from '../resources/catalog/queries.js';
import { blankProduct, blankService } from '../resources/catalog/rules.js';

const STAGES = ['pending', 'confirmed', 'in-progress', 'ready', 'completed'];

/** The salon's desk: devices and hairpieces taken in for repair and care, in every stage, with their histories. */
function seedServiceJobs(db: Db, clock: Clock, salon: string, branch: string) {
  prep(db, "UPDATE businesses SET features = json_set(features, '$.serviceTracking', json('true')) WHERE id = ?").run(salon);
  const sub = prep(db, 'SELECT id FROM subscriptions WHERE business_id = ?').get(salon) as { id: string } | undefined;
  if (sub)
    prep(db, 'INSERT INTO subscription_addons (subscription_id, addon_id, start_date, end_date) VALUES (?, ?, NULL, NULL)').run(
      sub.id,
      'serviceTracking',
    );

  const now = clock.now().getTime();
  // The desk composes jobs from the business's own repair services and spare parts.
  const created = clock.now().toISOString();
  const site = { catalog: 'own' as const, branchId: null };
  (
    [
      ['Saç kurutma makinesi tamiri', 650],
      ['Saç düzleştirici tamiri', 480],
      ['Peruk bakımı', 450],
    ] as const
  ).forEach(([name, price], i) =>
    insertCatalogService(
      db,
      salon,
      site,
      blankService(newId(), { name, price, duration: 60, category: 'Teknik Servis' }),
      created,
      100 + i,
    ),
  );
  (
    [
      ['Fön makinesi başlığı', 120],
      ['Düzleştirici plakası', 260],
    ] as const
  ).forEach(([name, price], i) =>
    insertCatalogProduct(db, salon, site, blankProduct(newId(), { name, price, category: 'Yedek Parça', stock: 10 }), created, 100 + i),
  );
  const at = (hoursAgo: number) => new Date(now - hoursAgo * 3_600_000).toISOString();
  const regulars = prep(db, 'SELECT id, name, phone FROM customers WHERE business_id = ? ORDER BY created_at, id LIMIT 2').all(salon) as {
    id: string;
    name: string;
    phone: string | null;
  }[];
  const jobs: {
    customer: { name: string; phone: string | null; id?: string };
    service: string;
    price: number;
    status: string;
    hoursAgo: number;
    note?: string;
    vendorNote?: string;
    due?: number;
    notes?: Record<string, string>;
  }[] = [
    {
      customer: { name: 'Selin Aydın', phone: '0532 411 22 33' },
      service: 'Saç kurutma makinesi tamiri',
      price: 650,
      status: 'pending',
      hoursAgo: 2,
      note: 'Cihaz ara ara kapanıyor.',
    },
    {
      customer: { name: 'Murat Şahin', phone: '+90 533 200 10 10' },
      service: 'Peruk bakımı x2',
      price: 900,
      status: 'pending',
      hoursAgo: 5,
    },
    {
      customer: regulars[0] ?? { name: 'Elif Yıldız', phone: '05354440011' },
      service: 'Saç düzleştirici tamiri',
      price: 480,
      status: 'confirmed',
      hoursAgo: 20,
      due: 2,
    },
    {
      customer: { name: 'Deniz Koç', phone: '0536 555 66 77' },
      service: 'Epilasyon cihazı bakımı',
      price: 1200,
      status: 'in-progress',
      hoursAgo: 30,
      vendorNote: 'Başlık değişecek.',
      due: 1,
      notes: { 'in-progress': 'Cihaz açıldı, temizlik yapılıyor.' },
    },
    {
      customer: { name: 'Gökhan Arslan', phone: '05425556677' },
      service: 'Saç kesim makinesi bıçak değişimi',
      price: 350,
      status: 'waiting-parts',
      hoursAgo: 50,
      vendorNote: 'Bıçak siparişi verildi.',
      due: 4,
      notes: { 'waiting-parts': 'Yedek bıçak tedarikçiden bekleniyor.' },
    },
    {
      customer: regulars[1] ?? { name: 'Can Öztürk', phone: '05301112233' },
      service: 'Postiş yenileme',
      price: 900,
      status: 'ready',
      hoursAgo: 72,
      notes: { ready: 'Teslime hazır, müşteri arandı.' },
    },
    {
      customer: { name: 'Ayten Kara', phone: '0216 300 40 50' },
      service: 'Protez tırnak onarımı',
      price: 250,
      status: 'completed',
      hoursAgo: 120,
    },
    {
      customer: { name: 'Burak Ekinci', phone: null },
      service: 'Fön makinesi tamiri',
      price: 400,
      status: 'cancelled',
      hoursAgo: 96,
      notes: { cancelled: 'Müşteri onarımdan vazgeçti.' },
    },
  ];
  jobs.forEach((j, i) => {
    const id = newId();
    const ago = j.hoursAgo;
    const due = j.due !== undefined ? new Date(now + j.due * 86_400_000).toISOString().slice(0, 10) : null;
    insertServiceOrder(db, {
      id,
      businessId: salon,
      branchId: branch,
      orderNumber: nextOrderNumber(db, salon),
      customerId: j.customer.id ?? null,
      customerName: j.customer.name,
      customerPhone: j.customer.phone,
      serviceName: j.service,
      servicePrice: j.price,
      status: j.status,
      note: j.note ?? null,
      vendorNote: j.vendorNote ?? null,
      estimatedCompletionDate: due,
      createdAt: at(ago),
    });
    // The stages the job went through, spread between its creation and now.
    const path =
      j.status === 'waiting-parts'
        ? ['pending', 'confirmed', 'in-progress', 'waiting-parts']
        : j.status === 'cancelled'
          ? ['pending', 'cancelled']
          : STAGES.slice(0, STAGES.indexOf(j.status) + 1);
    path.forEach((status, k) =>
      insertHistory(db, {
        id: newId(),
        orderId: id,
        status,
        note: j.notes?.[status] ?? null,
        at: at(ago - (k * ago) / (path.length + 1) - i * 0.001),
      }),
    );
  });
}

/** The restaurant delivers from its Kadıköy branch to the neighbourhoods around Moda, priced by distance. */
function seedDeliveryArea(db: Db, restaurant: string) {
  const area: [string, number, number][] = [
    ['kadikoy-caferaga', 150, 0],
    ['kadikoy-osmanaga', 150, 0],
    ['kadikoy-rasimpasa', 150, 10],
    ['kadikoy-zuhtupasa', 200, 15],
    ['kadikoy-feneryolu', 200, 15],
    ['kadikoy-fenerbahce', 250, 20],
    ['kadikoy-hasanpasa', 200, 15],
    ['kadikoy-kosuyolu', 250, 25],
  ];
  replaceDeliveryZones(
    db,
    restaurant,
    area.map(([id]) => id),
    area.map(([neighborhoodId, minOrderAmount, deliveryFee]) => ({ neighborhoodId, minOrderAmount, deliveryFee })),
  );
}

export function seedServiceDelivery(db: Db, clock: Clock, ids: { salon: string; salonBranch: string; restaurant: string }): void {
  db.transaction(() => {
    replaceCity(db, 'istanbul', layoutCity(ISTANBUL));
    seedServiceJobs(db, clock, ids.salon, ids.salonBranch);
    seedDeliveryArea(db, ids.restaurant);
  })();
}
