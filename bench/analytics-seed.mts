// Fills a marketplace database for the analytics benchmark: the demo data (with its year of history), then
// more restaurant orders over the last 365 days until the restaurant holds 100,000 orders, shaped like the
// demo's (lunch and dinner peaks, one to four lines, some with options). Run from marketplace/:
//   cd marketplace && node --import tsx ../bench/analytics-seed.mts <data dir> [orders]
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { insertOrder } from '../marketplace/src/resources/orders/queries.ts';
import { generator } from '../marketplace/src/seed/history.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const dataDir = process.argv[2];
const TARGET = Number(process.argv[3] ?? 100_000);
if (!dataDir) {
  console.error('usage: analytics-seed.mts <data dir> [orders]');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);
const have = (db.prepare('SELECT COUNT(*) AS n FROM orders WHERE business_id = ?').get(ids.restaurant) as { n: number }).n;
const customers = (db.prepare('SELECT id, name FROM customers WHERE business_id = ?').all(ids.restaurant) as { id: string; name: string }[]);

const rnd = generator(4242);
const MENU: [string, string, number][] = [['p-adana', 'Adana Kebap', 320], ['p-lahmacun', 'Lahmacun', 90], ['p-ayran', 'Ayran', 35], ['p-kunefe', 'Künefe', 160], ['p-pide', 'Pide', 210], ['p-manti', 'Mantı', 240], ['p-iskender', 'İskender', 380]];
const HOURS = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 9, 11, 6, 3, 2, 3, 6, 10, 11, 7, 3, 1];
const EXTRA = { optionId: 'opt-buyuk', optionName: 'Büyük porsiyon', groupName: 'Porsiyon', priceAdd: 90 };
const now = Date.now();
const started = Date.now();
db.transaction(() => {
  for (let i = have; i < TARGET; i++) {
    const back = rnd.int(1, 365);
    const at = new Date(now - back * 86_400_000);
    at.setUTCHours(rnd.weighted(HOURS) - 3, rnd.int(0, 59));
    const items = Array.from({ length: rnd.int(1, 4) }, () => {
      const [productId, productName, price] = MENU[rnd.int(0, MENU.length - 1)];
      const big = rnd.next() < 0.2;
      return { productId, productName, quantity: rnd.int(1, 3), unitPrice: price + (big ? 90 : 0), ...(big ? { options: [EXTRA] } : {}) };
    });
    const who = rnd.next() < 0.7 ? customers[rnd.int(0, customers.length - 1)] : null;
    const cancelled = rnd.next() < 0.06;
    insertOrder(db, {
      id: `bench-${i}`,
      businessId: ids.restaurant,
      branchId: rnd.next() < 0.6 ? ids.restaurantBranch1 : ids.restaurantBranch2,
      orderNumber: `B${i}`,
      customerId: who?.id ?? null,
      customerName: who?.name ?? 'Misafir',
      status: cancelled ? 'cancelled' : 'delivered',
      items,
      totalKurus: items.reduce((s, x) => s + Math.round(x.unitPrice * 100) * x.quantity, 0),
      deliveryType: 'delivery',
      paymentStatus: cancelled ? 'pending' : 'paid',
      paymentMethod: cancelled ? null : ['card', 'cash', 'online'][rnd.weighted([55, 30, 15])],
      createdAt: at.toISOString(),
    } as Parameters<typeof insertOrder>[1]);
  }
})();
const total = (db.prepare('SELECT COUNT(*) AS n FROM orders WHERE business_id = ?').get(ids.restaurant) as { n: number }).n;
db.pragma('wal_checkpoint(TRUNCATE)');
db.close();
console.log(`seeded: the restaurant holds ${total} orders (${Date.now() - started} ms)`);
