// Fills a marketplace database for the orders-page benchmark: the demo data, then 5,000 more orders for the demo
// vendor's first business (the restaurant) in every stage, some of them table orders with items added later.
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/orders-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertOrder } from '../marketplace/src/resources/orders/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const ORDERS = 5000;
// Stage shares: a busy day's open orders on top of a long history.
const STAGES: [string, number][] = [
  ['scheduled', 0.04],
  ['pending', 0.16],
  ['confirmed', 0.1],
  ['preparing', 0.12],
  ['ready', 0.08],
  ['delivering', 0.1],
  ['delivered', 0.3],
  ['cancelled', 0.1],
];
const TYPES = ['delivery', 'takeaway', 'cargo', 'pickup_service', 'dine_in'];
const PRODUCTS: [string, number][] = [['Adana Kebap', 320], ['Lahmacun', 90], ['Ayran', 35], ['Künefe', 160], ['Pide', 210], ['Mantı', 240]];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: orders-seed.mts <data dir>');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);

let state = 4242;
const rand = () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
const stageAt = (x: number) => {
  let acc = 0;
  for (const [stage, share] of STAGES) if (x < (acc += share)) return stage;
  return 'delivered';
};

const now = Date.now();
db.transaction(() => {
  for (let i = 0; i < ORDERS; i++) {
    const status = stageAt(rand());
    const created = new Date(now - Math.floor(rand() * 3 * 86_400_000));
    const qr = rand() < 0.15;
    const items = Array.from({ length: 1 + Math.floor(rand() * 4) }, () => {
      const [productName, unitPrice] = PRODUCTS[Math.floor(rand() * PRODUCTS.length)];
      return { productName, quantity: 1 + Math.floor(rand() * 3), unitPrice } as { productName: string; quantity: number; unitPrice: number; addedAt?: string };
    });
    const confirmed = status === 'scheduled' || status === 'pending' ? null : new Date(created.getTime() + 60_000).toISOString();
    if (qr && confirmed) items.push({ productName: 'Çay', quantity: 2, unitPrice: 15, addedAt: new Date(created.getTime() + 120_000).toISOString() });
    insertOrder(db, {
      id: newId(),
      businessId: ids.restaurant,
      branchId: rand() < 0.5 ? ids.restaurantBranch1 : ids.restaurantBranch2,
      orderNumber: String(20000 + i),
      customerId: null,
      customerName: `Müşteri ${i + 1}`,
      status,
      items,
      totalKurus: items.reduce((s, it) => s + it.unitPrice * 100 * it.quantity, 0),
      deliveryType: qr ? 'dine_in' : TYPES[Math.floor(rand() * 4)],
      paymentStatus: rand() < 0.5 ? 'paid' : 'pending',
      orderSource: qr ? 'qr' : 'app',
      tableName: qr ? `Masa ${1 + Math.floor(rand() * 20)}` : null,
      isScheduled: status === 'scheduled',
      scheduledFor: status === 'scheduled' ? new Date(now + 86_400_000).toISOString() : null,
      lastConfirmedAt: confirmed,
      createdAt: created.toISOString(),
    });
  }
})();
db.close();
console.log(`seeded ${ORDERS} orders for the restaurant`);
