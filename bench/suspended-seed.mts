// Fills a marketplace database for the suspended-products benchmark: the demo data, then 5,000 shared products of
// the restaurant, every one donatable and donated (so the fund, the hand-out form and the product list each have
// 5,000 rows), and 2,000 hand-outs for the history.
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/suspended-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertCatalogProduct } from '../marketplace/src/resources/catalog/queries.ts';
import { blankProduct } from '../marketplace/src/resources/catalog/rules.ts';
import { insertDispense, insertDonation } from '../marketplace/src/resources/suspended/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const PRODUCTS = 5000;
const HANDOUTS = 2000;

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: suspended-seed.mts <data dir>');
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
const at = (minutesAgo: number) => new Date(now - minutesAgo * 60_000).toISOString();
db.transaction(() => {
  const mark = db.prepare('UPDATE products SET suspendable = 1 WHERE id = ?');
  const products: { id: string; name: string }[] = [];
  for (let i = 0; i < PRODUCTS; i++) {
    const product = blankProduct(`bench_${i}`, { name: `Askı ürünü ${i}`, price: 20 + (i % 300), category: 'Genel' });
    insertCatalogProduct(db, ids.restaurant, { catalog: 'shared' }, product, at(0));
    mark.run(product.id);
    products.push({ id: product.id, name: product.name });
  }
  products.forEach((p, i) =>
    insertDonation(db, {
      id: newId(),
      businessId: ids.restaurant,
      productId: p.id,
      productName: p.name,
      quantity: 3 + (i % 5),
      donorName: i % 3 === 0 ? null : `Bağışçı ${i}`,
      donorUserId: null,
      createdAt: at(PRODUCTS - i),
    }),
  );
  for (let i = 0; i < HANDOUTS; i++)
    insertDispense(db, {
      id: newId(),
      businessId: ids.restaurant,
      note: `Teslim ${i}`,
      photoUrl: null,
      createdBy: ids.vendor,
      createdAt: at(HANDOUTS - i),
      items: [{ productId: products[i].id, productName: products[i].name, quantity: 1 }],
    });
})();
db.close();
