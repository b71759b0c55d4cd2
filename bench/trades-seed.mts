// Fills a marketplace database for the trades benchmark: the demo data, then 5,000 stays at the hotel (over 200
// rooms, in every state) and a car park of 200 spaces with 5,000 reservations on today's date (UTC, the day the
// page opens on), 25 half-hour bookings per space. Run from marketplace/ so that its modules resolve:
//   cd marketplace && node --import tsx ../bench/trades-seed.mts <data dir>
import path from 'node:path';
import { systemClock } from '../marketplace/src/core/clock.ts';
import { migrate, openDatabase } from '../marketplace/src/core/db.ts';
import { newId } from '../marketplace/src/core/ids.ts';
import * as hotel from '../marketplace/src/resources/hotel/queries.ts';
import * as parking from '../marketplace/src/resources/parking/queries.ts';
import { isEmpty, seedDemo } from '../marketplace/src/seed.ts';

const STAYS = 5000;
const ROOMS = 200;
const SPACES = 200;
const PER_SPACE = 25;
const NAMES = ['Ahmet', 'Ayşe', 'Mehmet', 'Fatma', 'Can', 'Elif', 'Emre', 'Zeynep', 'Burak', 'Selin'];
const SURNAMES = ['Yılmaz', 'Kaya', 'Demir', 'Şahin', 'Çelik', 'Öztürk', 'Arslan', 'Koç'];

const dataDir = process.argv[2];
if (!dataDir) {
  console.error('usage: trades-seed.mts <data dir>');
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
const day = (offset: number) => new Date(now + offset * 86_400_000).toISOString().slice(0, 10);
db.transaction(() => {
  const rooms = Array.from({ length: ROOMS }, (_, i) => ({
    id: `bench-${i}`,
    name: `Oda ${1000 + i}`,
    type: 'double',
    capacity: 2,
    pricePerUnit: 2000 + (i % 10) * 100,
    image: '',
    images: [],
    amenities: ['WiFi'],
    status: i % 50 === 0 ? 'maintenance' : 'available',
    addons: [],
    description: '',
    smokingAllowed: false,
  }));
  hotel.replaceRooms(db, ids.hotel, rooms);
  for (let i = 0; i < STAYS; i++) {
    // The last stay of each of the first 150 rooms is in house; the rest departed, cancelled or reserved.
    const inHouse = i >= STAYS - 150;
    const from = inHouse ? -1 : -400 + Math.floor(i / 13);
    hotel.insertStay(db, {
      id: newId(),
      business_id: ids.hotel,
      room_id: inHouse ? `bench-${i - (STAYS - 150)}` : `bench-${i % ROOMS}`,
      guest_name: `${NAMES[i % NAMES.length]} ${SURNAMES[i % SURNAMES.length]} ${i}`,
      guest_phone: `0532${String(1000000 + i)}`,
      check_in_date: day(from),
      check_out_date: day(from + 2),
      notes: null,
      status: inHouse ? 'active' : i % 17 === 0 ? 'cancelled' : i % 23 === 0 ? 'reserved' : 'checked_out',
      created_at: new Date(now + from * 86_400_000).toISOString(),
    });
  }

  const spaces = Array.from({ length: SPACES }, (_, i) => ({
    id: `slot_bench_${i}`,
    name: `${String.fromCharCode(65 + Math.floor(i / 20))}-${(i % 20) + 1}`,
    type: i % 15 === 0 ? 'disabled' : i % 9 === 0 ? 'electric' : 'normal',
    status: i % 40 === 0 ? 'blocked' : 'available',
  }));
  parking.replaceSlots(db, ids.carPark, spaces, 4000);
  for (const [i, s] of spaces.entries()) {
    for (let k = 0; k < PER_SPACE; k++) {
      parking.insertReservation(db, {
        id: newId(),
        business_id: ids.carPark,
        slot_id: s.id,
        slot_name: s.name,
        customer_name: `${NAMES[(i + k) % NAMES.length]} ${SURNAMES[k % SURNAMES.length]}`,
        customer_phone: `0533${String(1000000 + i * 100 + k)}`,
        plate_number: `34 B ${i * 100 + k}`,
        date: day(0),
        start_min: k * 30 + 6 * 60,
        end_min: k * 30 + 6 * 60 + 30,
        status: 'active',
        created_at: new Date(now).toISOString(),
      });
    }
  }
})();
db.close();
