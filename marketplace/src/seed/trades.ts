import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { newId } from '../core/ids.js';
import { insertOrder, nextOrderNumber } from '../resources/orders/queries.js';
import * as hotel from '../resources/hotel/queries.js';
import * as parking from '../resources/parking/queries.js';
import * as rides from '../resources/rides/queries.js';
import { businessDay, businessTime } from '../core/day.js';
import { toMinutes } from '../resources/parking/rules.js';

const D = 86_400_000;

/** Demo rows of the trades: the hotel's rooms, stays and folios; the car park's week; the taxi station's rides. */
export function seedTrades(db: Db, clock: Clock, ids: { hotel: string; carPark: string; taxi: string; customer: string }) {
  db.transaction(() => {
    seedHotel(db, clock, ids.hotel);
    seedParking(db, clock, ids.carPark);
    seedRides(db, clock, ids.taxi, ids.customer);
  })();
}

function seedHotel(db: Db, clock: Clock, businessId: string) {
  const now = clock.now();
  // The desk reads a bare stay date as midnight UTC, so the demo writes UTC calendar dates.
  const day = (offset: number) => new Date(now.getTime() + offset * D).toISOString().slice(0, 10);
  const at = (offsetHours: number) => new Date(now.getTime() + offsetHours * 3_600_000).toISOString();
  const room = (id: string, name: string, type: string, capacity: number, price: number, status: string, extra: object = {}) => ({
    id,
    name,
    type,
    capacity,
    pricePerUnit: price,
    image: '',
    images: [],
    amenities: ['WiFi', 'Klima', 'Smart TV'],
    status,
    addons: [],
    description: '',
    smokingAllowed: false,
    ...extra,
  });
  hotel.replaceRooms(db, businessId, [
    room('r101', 'Oda 101', 'single', 1, 1800, 'available', { bedType: 'single', areaM2: 18, floorNumber: 1 }),
    room('r102', 'Oda 102', 'double', 2, 2600, 'available', { bedType: 'queen', areaM2: 24, floorNumber: 1 }),
    room('r103', 'Oda 103', 'double', 2, 2600, 'available', { bedType: 'twin', areaM2: 24, floorNumber: 1 }),
    room('r104', 'Oda 104', 'double', 2, 2600, 'maintenance', { bedType: 'double', floorNumber: 1, description: 'Banyo yenileniyor.' }),
    room('r201', 'Oda 201', 'family', 4, 3900, 'available', {
      bedType: 'king',
      areaM2: 36,
      floorNumber: 2,
      amenities: ['WiFi', 'Klima', 'Balkon', 'Bebek Karyolası'],
    }),
    room('r202', 'Oda 202', 'double', 2, 2900, 'available', {
      bedType: 'king',
      areaM2: 26,
      floorNumber: 2,
      amenities: ['WiFi', 'Deniz Manzarası', 'Mini Bar'],
    }),
    room('r203', 'Oda 203', 'single', 1, 1700, 'inactive', { floorNumber: 2 }),
    room('r301', 'Boğaz Suit', 'suite', 3, 7500, 'available', {
      bedType: 'king',
      areaM2: 55,
      floorNumber: 3,
      cancellationPolicy: 'partial',
      description: 'Boğaz manzaralı, teraslı suit.',
      amenities: ['WiFi', 'Jakuzi', 'Deniz Manzarası', 'Teras', 'Kahvaltı dahil'],
    }),
  ]);
  hotel.saveSettings(db, businessId, {
    deposit_amount_kurus: 0,
    deposit_percent: 20,
    check_in_time: '14:00',
    check_out_time: '11:00',
    facilities: JSON.stringify(['free_wifi', 'breakfast_included', 'front_desk_24h', 'airport_shuttle', 'elevator']),
  });

  const stay = (
    roomId: string,
    guest: string,
    phone: string,
    from: number,
    to: number,
    status: string,
    created: number,
    out: string | null = null,
  ) => {
    const id = newId();
    hotel.insertStay(db, {
      id,
      business_id: businessId,
      room_id: roomId,
      guest_name: guest,
      guest_phone: phone,
      check_in_date: day(from),
      check_out_date: day(to),
      notes: null,
      status,
      created_at: at(created),
      checked_out_at: out,
    });
    return id;
  };
  const charge = (stayId: string, guest: string, roomName: string, items: [string, number, number][], hoursAgo: number, paid: boolean) => {
    const orderId = newId();
    insertOrder(db, {
      id: orderId,
      businessId,
      branchId: null,
      orderNumber: nextOrderNumber(db, businessId),
      customerId: null,
      customerName: guest,
      status: 'delivered',
      items: items.map(([productName, quantity, unitPrice]) => ({ productName, quantity, unitPrice })),
      totalKurus: items.reduce((n, [, q, p]) => n + Math.round(p * 100) * q, 0),
      deliveryType: 'room_service',
      paymentStatus: paid ? 'paid' : 'pending',
      paymentMethod: 'room_charge',
      contextType: 'room',
      tableName: roomName,
      orderSource: 'app',
      createdAt: at(-hoursAgo),
    });
    hotel.setOrderStay(db, orderId, stayId);
  };

  // In house: one leaving today, two staying on.
  const leaving = stay('r101', 'Kemal Aydın', '05321112233', -2, 0, 'active', -50);
  charge(
    leaving,
    'Kemal Aydın',
    'Oda 101',
    [
      ['Kahvaltı tabağı', 1, 320],
      ['Türk kahvesi', 2, 90],
    ],
    26,
    false,
  );
  const family = stay('r201', 'Elif Şahin', '05334445566', -1, 3, 'active', -30);
  charge(
    family,
    'Elif Şahin',
    'Oda 201',
    [
      ['Izgara köfte', 2, 420],
      ['Ayran', 3, 45],
      ['Çocuk menüsü', 1, 260],
    ],
    20,
    false,
  );
  charge(family, 'Elif Şahin', 'Oda 201', [['Mini bar: su', 4, 35]], 3, false);
  stay('r301', 'John Carter', '+447700900123', -3, 2, 'active', -75);
  // Arriving today (reserved), and one cancelled arrival that does not count.
  stay('r102', 'Zeynep Arslan', '05357778899', 0, 2, 'reserved', -120);
  stay('r202', 'Murat Koç', '05369990011', 0, 4, 'reserved', -200);
  stay('r103', 'Deniz Yurt', '05301234567', 0, 1, 'cancelled', -90);
  // Departed, folios settled.
  for (const [roomId, roomName, guest, from, to, items] of [
    [
      'r102',
      'Oda 102',
      'Selin Öztürk',
      -5,
      -2,
      [
        ['Oda servisi: makarna', 1, 280],
        ['Limonata', 2, 70],
      ],
    ],
    ['r202', 'Oda 202', 'Hakan Yıldız', -4, -1, [['Çamaşırhane', 1, 150]]],
    ['r101', 'Oda 101', 'Aylin Kara', -8, -5, []],
  ] as [string, string, string, number, number, [string, number, number][]][]) {
    const id = stay(
      roomId,
      guest,
      '0532' + String(1000000 + Math.abs(from) * 1111),
      from,
      to,
      'checked_out',
      from * 24 - 12,
      at(to * 24 - 13),
    );
    if (items.length > 0) charge(id, guest, roomName, items, -(to * 24) + 30, true);
    const total = items.reduce((n, [, q, p]) => n + Math.round(p * 100) * q, 0);
    if (total > 0) hotel.insertPayment(db, { id: newId(), stay_id: id, method: 'cash', amount_kurus: total, created_at: at(to * 24 - 13) });
  }
}

function seedParking(db: Db, clock: Clock, businessId: string) {
  const now = clock.now();
  const day = (offset: number) => businessDay(new Date(now.getTime() + offset * D));
  const minute = toMinutes(businessTime(now));
  const slots = [
    ['A-1', 'normal'],
    ['A-2', 'normal'],
    ['A-3', 'normal'],
    ['A-4', 'disabled'],
    ['A-5', 'normal'],
    ['A-6', 'normal'],
    ['B-1', 'electric'],
    ['B-2', 'electric'],
    ['B-3', 'normal'],
    ['B-4', 'normal'],
    ['B-5', 'normal'],
    ['B-6', 'normal'],
  ].map(([name, type], i) => ({ id: `slot_demo_${i}`, name, type, status: name === 'B-6' ? 'blocked' : 'available' }));
  parking.replaceSlots(db, businessId, slots, 4000);
  const created = new Date(now.getTime() - 5 * D).toISOString();
  const people = [
    ['Ahmet Yılmaz', '05321234501', '34 ABC 123'],
    ['Fatma Demir', '05321234502', '34 KLM 456'],
    ['Mehmet Kaya', '05321234503', '06 TRE 91'],
    ['Ayşe Çelik', '05321234504', '35 BZ 777'],
    ['Can Öztürk', '05321234505', '34 FF 2024'],
    ['Ece Arslan', '05321234506', '16 AE 316'],
  ];
  let n = 0;
  const reserve = (slot: number, offset: number, start: number, end: number, status = 'active') => {
    const [name, phone, plate] = people[n++ % people.length];
    parking.insertReservation(db, {
      id: newId(),
      business_id: businessId,
      slot_id: slots[slot].id,
      slot_name: slots[slot].name,
      customer_name: name,
      customer_phone: phone,
      plate_number: plate,
      date: day(offset),
      start_min: start,
      end_min: end,
      status,
      created_at: created,
    });
  };
  // Today: two cars parked now, two arriving later (when the day has room for it), one cancelled.
  const nowStart = Math.max(0, Math.floor(minute / 30) * 30 - 30);
  const nowEnd = Math.min(nowStart + 150, 23 * 60 + 59);
  if (nowEnd > minute) {
    reserve(0, 0, nowStart, nowEnd);
    reserve(6, 0, nowStart, nowEnd);
  }
  const later = Math.ceil((minute + 31) / 30) * 30;
  if (later + 90 <= 23 * 60 + 30) {
    reserve(1, 0, later, later + 90);
    reserve(3, 0, later, later + 60);
  }
  reserve(2, 0, 8 * 60, 9 * 60, 'cancelled');
  // The rest of the week, past days shown as completed.
  for (const [offset, slot, start, end] of [
    [-3, 0, 9 * 60, 12 * 60],
    [-2, 1, 8 * 60, 18 * 60],
    [-2, 4, 13 * 60, 15 * 60],
    [-1, 2, 10 * 60, 11 * 60 + 30],
    [-1, 7, 9 * 60, 17 * 60],
    [1, 0, 9 * 60, 18 * 60],
    [1, 5, 11 * 60, 13 * 60],
    [2, 2, 7 * 60 + 30, 9 * 60],
    [3, 8, 14 * 60, 20 * 60],
    [3, 9, 9 * 60, 10 * 60],
  ])
    reserve(slot, offset, start, end);
  const block = (offset: number, start: number | null, end: number | null, reason: string, slot: number | null) =>
    parking.insertBlock(db, {
      id: newId(),
      business_id: businessId,
      date: day(offset),
      start_min: start,
      end_min: end,
      reason,
      all_slots: slot === null ? 1 : 0,
      slot_id: slot === null ? null : slots[slot].id,
      created_at: created,
    });
  block(0, 0, 23 * 60 + 30, 'Şarj ünitesi bakımı', 7);
  block(2, null, null, 'Stadyum etkinliği', null);
  block(4, 6 * 60, 9 * 60, 'Zemin temizliği', 10);
}

function seedRides(db: Db, clock: Clock, station: string, customer: string) {
  const now = clock.now().getTime();
  const at = (minutes: number) => new Date(now + minutes * 60_000).toISOString();
  const drivers = [
    { id: newId(), display_name: 'Hasan Usta', account_id: 'drv-hasan', account_name: 'Hasan Yılmaz' },
    { id: newId(), display_name: null, account_id: 'drv-murat', account_name: 'Murat Kılıç' },
    { id: newId(), display_name: 'Gece Şoförü Emre', account_id: null, account_name: null },
    { id: newId(), display_name: 'Selim Bey', account_id: 'drv-selim', account_name: 'Selim Aksoy' },
  ];
  for (const d of drivers) rides.insertDriver(db, { ...d, business_id: station, is_active: 1, created_at: at(-60 * 24 * 30) });
  const vehicles = [
    ['34 T 1001', 'Fiat Egea', 'drv-hasan'],
    ['34 T 1002', 'Toyota Corolla', 'drv-hasan'],
    ['34 T 2040', 'Renault Clio', 'drv-murat'],
    ['34 T 3300', 'Hyundai i20', null],
    ['34 T 4512', null, null],
  ].map(([plate, brand, owner]) => ({
    id: newId(),
    business_id: station,
    plate: plate!,
    brand,
    assigned_driver_id: owner,
    created_at: at(-60 * 24 * 30),
  }));
  for (const v of vehicles) rides.insertVehicle(db, v);

  let n = 0;
  const ride = (
    status: string,
    name: string,
    pickup: object,
    dropoff: object,
    km: number,
    min: number,
    fare: [number, number],
    minutesAgo: number,
    taken: { driver: number; vehicle: number | null } | null = null,
  ) =>
    rides.insertRequest(db, {
      id: newId(),
      customer_id: n++ === 0 ? customer : null,
      customer_name: name,
      station_id: n % 2 === 0 ? station : null,
      status,
      pickup: JSON.stringify(pickup),
      dropoff: JSON.stringify(dropoff),
      distance_km: km,
      duration_minutes: min,
      fare_min_kurus: fare[0] * 100,
      fare_max_kurus: fare[1] * 100,
      currency: 'TRY',
      business_id: taken ? station : null,
      driver_id: taken ? drivers[taken.driver].id : null,
      vehicle_id: taken && taken.vehicle !== null ? vehicles[taken.vehicle].id : null,
      created_at: at(-minutesAgo),
      expires_at: at(-minutesAgo + 15),
      assigned_at: taken ? at(-minutesAgo + 2) : null,
      updated_at: at(-minutesAgo + 2),
    });
  // Waiting: a full address, a city and district only, no place data at all; and one that ran out.
  ride(
    'searching',
    'Ayşe Müşteri',
    { address: 'Bağdat Cad. No:120, Kadıköy' },
    { address: 'Sabiha Gökçen Havalimanı' },
    12.5,
    24,
    [420, 510],
    2,
  );
  ride('searching', 'Burak Şen', { city: 'İstanbul', district: 'Beşiktaş' }, { address: 'Taksim Meydanı' }, 4.2, 14, [160, 200], 4);
  ride('searching', 'Zehra Koç', {}, { city: 'İstanbul', district: 'Üsküdar' }, 7.8, 19, [260, 320], 1);
  ride('searching', 'Oğuz Tan', { address: 'Levent Metro' }, { address: 'Maslak' }, 3.1, 9, [120, 150], 40);
  // Given to drivers and on their way.
  ride('accepted', 'Cem Arı', { address: 'Moda Sahil' }, { address: 'Kadıköy İskele' }, 2.4, 8, [100, 130], 6, { driver: 3, vehicle: 3 });
  ride('in_progress', 'Nil Ece', { address: 'Ataşehir Bulvarı' }, { address: 'Ümraniye Çarşı' }, 6.6, 17, [230, 280], 25, {
    driver: 1,
    vehicle: 2,
  });
  // Finished.
  ride('completed', 'Eda Kaya', { address: 'Kozyatağı' }, { address: 'Göztepe Parkı' }, 3.9, 11, [140, 175], 180, {
    driver: 0,
    vehicle: 0,
  });
  ride('completed', 'Kaan Er', { address: 'Bostancı' }, { address: 'Maltepe Sahil' }, 5.2, 13, [180, 220], 300, { driver: 0, vehicle: 1 });
  ride('cancelled', 'Deniz Ay', { address: 'Fikirtepe' }, { address: 'Acıbadem' }, 2.1, 7, [90, 115], 90);
}
