// Fills a marketplace database for the delivery-zones benchmark: the demo data, then a city of 20 districts of
// 50 neighbourhoods each (1,000 generated shapes) that the restaurant and its branches are moved to.
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/delivery-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { gridCity, layoutCity } from '../marketplace/src/resources/geo/layout.ts';
import { replaceCity } from '../marketplace/src/resources/geo/queries.ts';
import { updateBranchProfile, updateBusinessProfile } from '../marketplace/src/resources/businesses/profile.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

export const BENCH_CITY = 'Deneme Şehri';

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: delivery-seed.mts <data dir>');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);
db.transaction(() => {
  replaceCity(db, 'deneme-sehri', layoutCity(gridCity(20, 50)));
  updateBusinessProfile(db, ids.restaurant, { city: BENCH_CITY, district: 'İlçe 1' });
  for (const b of [ids.restaurantBranch1, ids.restaurantBranch2]) updateBranchProfile(db, b, { city: BENCH_CITY, district: 'İlçe 1' });
})();
db.close();
