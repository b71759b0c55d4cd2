// Fills a marketplace database for the appointments benchmark: the demo data, then 5,000 appointments on today
// (this machine's calendar day, the one the page opens on) for the salon, and a history of 5,000 appointments
// over the past two years for one staff member (Elif Şahin).
// Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/appointments-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import { insertAppointment } from '../marketplace/src/resources/appointments/queries.ts';
import { listStaff } from '../marketplace/src/resources/staff/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const PER_SET = 5000;
const STATUSES = ['pending', 'confirmed', 'completed', 'cancelled', 'no_show'];
const SERVICES: [string, number, number][] = [['Saç Kesimi', 45, 350], ['Manikür', 40, 300], ['Cilt Bakımı', 60, 750], ['Fön', 30, 200]];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: appointments-seed.mts <data dir>');
  process.exit(2);
}
const db = openDatabase(path.join(path.resolve(dataDir), 'marketplace.db'));
migrate(db);
if (!isEmpty(db)) {
  console.error('the database is not empty; give a fresh data folder');
  process.exit(2);
}
const ids = await seedDemo(db, systemClock);
const elif = listStaff(db, ids.salon, null).find((s) => s.displayName === 'Elif Şahin')!.id;

const local = (d: Date) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const today = new Date();
const hhmm = (m: number) => `${String(Math.floor(m / 60) % 24).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
let n = 0;
const add = (date: string, time: string, staffId: string | null) => {
  const [serviceName, duration, servicePrice] = SERVICES[n % SERVICES.length];
  insertAppointment(db, {
    id: newId(),
    businessId: ids.salon,
    branchId: ids.salonBranch,
    customerId: null,
    customerName: `Müşteri ${n}`,
    serviceName,
    staffId,
    date,
    time,
    duration,
    servicePrice,
    status: STATUSES[n % STATUSES.length],
    paymentStatus: n % 7 === 0 ? 'deposit_paid' : null,
    remainingAmount: n % 7 === 0 ? 100 : null,
    createdAt: new Date().toISOString(),
  });
  n += 1;
};
db.transaction(() => {
  for (let i = 0; i < PER_SET; i++) add(local(today), hhmm(8 * 60 + (i % 720)), null);
  for (let i = 0; i < PER_SET; i++) {
    const day = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 700 + Math.floor(i / 7));
    add(local(day), hhmm(9 * 60 + (i % 7) * 60), elif);
  }
})();
db.close();
console.log(`seeded ${n} appointments`);
