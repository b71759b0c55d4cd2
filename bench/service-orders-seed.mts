// Fills a marketplace database for the service-tracking benchmark: the demo data, then 5,000 more jobs for the
// salon's desk in every status, each with the history of the stages it went through.
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/service-orders-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertHistory, insertServiceOrder, nextOrderNumber } from '../marketplace/src/resources/service-orders/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const JOBS = 5000;
const PATHS = [['pending'], ['pending', 'confirmed'], ['pending', 'confirmed', 'in-progress'], ['pending', 'confirmed', 'in-progress', 'waiting-parts'],
  ['pending', 'confirmed', 'in-progress', 'ready'], ['pending', 'confirmed', 'in-progress', 'ready', 'completed'], ['pending', 'cancelled']];
const WORK: [string, number][] = [['Saç kurutma makinesi tamiri', 650], ['Saç düzleştirici tamiri', 480], ['Peruk bakımı', 450], ['Epilasyon cihazı bakımı', 1200]];
const NAMES = ['Selin Aydın', 'Murat Şahin', 'Deniz Koç', 'Ayten Kara', 'Burak Ekinci', 'Nazlı Er', 'Gökhan Arslan', 'Elif Yıldız'];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: service-orders-seed.mts <data dir>');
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
db.transaction(() => {
  const first = Number(nextOrderNumber(db, ids.salon).slice(1));
  for (let i = 0; i < JOBS; i++) {
    const id = newId();
    const steps = PATHS[i % PATHS.length];
    const [work, price] = WORK[i % WORK.length];
    const created = now - (i + 1) * 3_600_000;
    insertServiceOrder(db, {
      id,
      businessId: ids.salon,
      branchId: ids.salonBranch,
      orderNumber: `S${String(first + i).padStart(5, '0')}`,
      customerId: null,
      customerName: `${NAMES[i % NAMES.length]} ${i}`,
      customerPhone: `0532${String(1_000_000 + i).padStart(7, '0')}`,
      serviceName: work,
      servicePrice: price,
      status: steps.at(-1)!,
      createdAt: new Date(created).toISOString(),
    });
    steps.forEach((status, k) => insertHistory(db, { id: newId(), orderId: id, status, note: k === 1 ? 'Müşteri arandı' : null, at: new Date(created + k * 600_000).toISOString() }));
  }
})();
db.close();
