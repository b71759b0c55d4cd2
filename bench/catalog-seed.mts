// Fills a marketplace database for the catalog-page benchmark: the demo data, then 5,000 products in each of the
// restaurant's two branches (some with variants, option groups, pictures, stock 0, inactive) and 200 services.
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/catalog-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertCatalogProduct, insertCatalogService } from '../marketplace/src/resources/catalog/queries.ts';
import { blankProduct, blankService } from '../marketplace/src/resources/catalog/rules.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const PER_BRANCH = 5000;
const NAMES = ['Adana', 'Urfa', 'Beyti', 'Pide', 'Lahmacun', 'Ayran', 'Şalgam', 'Künefe', 'Sütlaç', 'Mantı', 'Çorba', 'Salata'];
const CATEGORIES = ['Kebaplar', 'İçecekler', 'Tatlılar', 'Çorbalar', 'Pide ve Lahmacun'];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: catalog-seed.mts <data dir>');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);
const now = new Date().toISOString();
db.transaction(() => {
  for (const branchId of [ids.restaurantBranch1, ids.restaurantBranch2]) {
    for (let i = 0; i < PER_BRANCH; i++) {
      const variants = i % 7 === 0 ? [{ name: 'Küçük', price: 50 + (i % 90) }, { name: 'Büyük', price: 80 + (i % 90) }] : [];
      insertCatalogProduct(db, ids.restaurant, { catalog: 'own', branchId }, blankProduct(newId(), {
        name: `${NAMES[i % NAMES.length]} ${i}`,
        description: i % 3 === 0 ? 'Günlük taze hazırlanır.' : '',
        price: variants.length ? 0 : 20 + (i % 400),
        category: CATEGORIES[i % CATEGORIES.length],
        barcode: String(8690000000000 + i),
        images: i % 4 === 0 ? [`/uploads/demo/urun-${i % 50}.svg`] : [],
        deliveryOptions: ['standard'],
        stock: i % 11 === 0 ? 0 : i % 200,
        isAvailable: i % 11 !== 0,
        isActive: i % 29 !== 0,
        unitType: i % 5 === 0 ? 'kg' : 'piece',
        variants,
        optionGroups: i % 9 === 0 ? [{ id: `g${i}`, name: 'Ekstra', type: 'checkbox', required: false, maxSelections: 2, options: [{ id: `o${i}`, name: 'Sos', priceAdd: 5, isAvailable: true }] }] : [],
      }), now);
    }
    for (let i = 0; i < 100; i++)
      insertCatalogService(
        db,
        ids.restaurant,
        { catalog: 'own', branchId },
        blankService(newId(), { name: `Organizasyon ${i}`, duration: 60, price: 500 + i, category: 'Organizasyon', serviceType: ['standard'], depositAmount: 100 }),
        now,
      );
  }
})();
db.close();
console.log(`catalog-seed: ${PER_BRANCH} products and 100 services in each of the restaurant's two branches`);
