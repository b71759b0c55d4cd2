// Fills a marketplace database for the selling benchmark: the demo data, then 5,000 products at the restaurant's
// first branch (barcodes, stock, some variants and pictures) and 5,000 customers of the restaurant with one to
// three delivered orders each. Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/selling-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertCatalogProduct } from '../marketplace/src/resources/catalog/queries.ts';
import { blankProduct } from '../marketplace/src/resources/catalog/rules.ts';
import { insertCustomer } from '../marketplace/src/resources/customers/queries.ts';
import { insertOrder } from '../marketplace/src/resources/orders/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const ITEMS = 5000;
const CUSTOMERS = 5000;
const NAMES = ['Adana', 'Urfa', 'Beyti', 'Pide', 'Lahmacun', 'Ayran', 'Şalgam', 'Künefe', 'Sütlaç', 'Mantı', 'Çorba', 'Salata'];
const FIRST = ['Ayşe', 'Mehmet', 'Zeynep', 'Ali', 'Fatma', 'Mustafa', 'Elif', 'Can', 'Deniz', 'Ece', 'Burak', 'Selin'];
const LAST = ['Yılmaz', 'Kaya', 'Demir', 'Çelik', 'Şahin', 'Öztürk', 'Aydın', 'Arslan', 'Doğan', 'Koç'];
const CATEGORIES = ['Kebaplar', 'İçecekler', 'Tatlılar', 'Çorbalar', 'Pide ve Lahmacun'];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: selling-seed.mts <data dir>');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);
const now = Date.now();
const iso = (ms: number) => new Date(ms).toISOString();
db.transaction(() => {
  for (let i = 0; i < ITEMS; i++) {
    const variants = i % 7 === 0 ? [{ name: 'Küçük', price: 50 + (i % 90) }, { name: 'Büyük', price: 80 + (i % 90) }] : [];
    insertCatalogProduct(
      db,
      ids.restaurant,
      { catalog: 'own', branchId: ids.restaurantBranch1 },
      blankProduct(newId(), {
        name: `${NAMES[i % NAMES.length]} ${i}`,
        price: variants.length ? 0 : 20 + (i % 400),
        category: CATEGORIES[i % CATEGORIES.length],
        barcode: String(8680000000000 + i),
        images: i % 4 === 0 ? [`/uploads/demo/urun-${i % 50}.svg`] : [],
        stock: i % 11 === 0 ? 0 : i % 200,
        unitType: i % 5 === 0 ? 'kg' : 'piece',
        variants,
      }),
      iso(now),
    );
  }
  let number = 200000;
  for (let i = 0; i < CUSTOMERS; i++) {
    const customerId = newId();
    const name = `${FIRST[i % FIRST.length]} ${LAST[(i * 7) % LAST.length]} ${i}`;
    insertCustomer(db, {
      id: customerId,
      businessId: ids.restaurant,
      userId: null,
      name,
      phone: `053${String(10000000 + i).padStart(8, '0')}`,
      email: i % 3 === 0 ? `musteri${i}@example.com` : null,
      createdAt: iso(now - (400 - (i % 400)) * 86_400_000),
    });
    for (let k = 0; k < 1 + (i % 3); k++) {
      const unitPrice = 50 + ((i * 13 + k * 7) % 500);
      insertOrder(db, {
        id: newId(),
        businessId: ids.restaurant,
        branchId: i % 2 ? ids.restaurantBranch1 : ids.restaurantBranch2,
        orderNumber: String(number++),
        customerId,
        customerName: name,
        status: 'delivered',
        items: [{ productName: NAMES[(i + k) % NAMES.length], quantity: 1 + (k % 2), unitPrice }],
        totalKurus: unitPrice * 100 * (1 + (k % 2)),
        paymentStatus: 'paid',
        paymentMethod: 'cash',
        createdAt: iso(now - ((i * 37 + k * 11) % (300 * 24)) * 3_600_000),
      });
    }
  }
})();
db.close();
console.log(`selling-seed: ${ITEMS} products at the restaurant's first branch, ${CUSTOMERS} customers with their orders`);
