// Fills a marketplace database for the dashboard benchmark: the demo data, then 2,000 more customers and
// 10,000 more orders for the demo vendor's first business (the restaurant), spread over the last 90 days
// with a share of them today. Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/dashboard-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertCustomer } from '../marketplace/src/resources/customers/queries.ts';
import { insertOrder } from '../marketplace/src/resources/orders/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const CUSTOMERS = 2000;
const ORDERS = 10000;
const STATUSES = ['pending', 'confirmed', 'preparing', 'ready', 'delivering', 'delivered', 'completed', 'cancelled'];
const PRODUCTS: [string, number][] = [['Adana Kebap', 320], ['Lahmacun', 90], ['Ayran', 35], ['Künefe', 160], ['Pide', 210], ['Mantı', 240]];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: dashboard-seed.mts <data dir>');
  process.exit(2);
}

const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);

// A fixed pseudo-random sequence, so every run builds the same shape.
let state = 12345;
const rand = () => ((state = (state * 1103515245 + 12345) % 2147483648) / 2147483648);

const now = Date.now();
const started = Date.now();
db.transaction(() => {
  const customers: [string, string][] = [];
  for (let i = 0; i < CUSTOMERS; i++) {
    const id = newId();
    const name = `Müşteri ${i + 1}`;
    insertCustomer(db, { id, businessId: ids.restaurant, userId: null, name, phone: `0533${String(1000000 + i)}`, email: null, createdAt: new Date(now - 100 * 86_400_000).toISOString() });
    customers.push([id, name]);
  }
  for (let i = 0; i < ORDERS; i++) {
    // About 2 % of the orders are today's, the rest spread over the last 90 days.
    const ageMs = rand() < 0.02 ? Math.floor(rand() * 6 * 3_600_000) : Math.floor(rand() * 90 * 86_400_000);
    const [customerId, customerName] = customers[Math.floor(rand() * customers.length)];
    const items = Array.from({ length: 1 + Math.floor(rand() * 3) }, () => {
      const [productName, unitPrice] = PRODUCTS[Math.floor(rand() * PRODUCTS.length)];
      return { productName, quantity: 1 + Math.floor(rand() * 3), unitPrice };
    });
    insertOrder(db, {
      id: newId(),
      businessId: ids.restaurant,
      branchId: rand() < 0.5 ? ids.restaurantBranch1 : ids.restaurantBranch2,
      orderNumber: String(5000 + i),
      customerId,
      customerName,
      status: STATUSES[Math.floor(rand() * STATUSES.length)],
      items,
      totalKurus: items.reduce((s, it) => s + it.unitPrice * 100 * it.quantity, 0),
      deliveryType: 'delivery',
      createdAt: new Date(now - ageMs).toISOString(),
    });
  }
})();
db.close();
console.log(`seeded ${CUSTOMERS} customers and ${ORDERS} orders for the restaurant in ${Date.now() - started} ms`);
