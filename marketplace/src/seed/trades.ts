import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { newId } from '../core/ids.js';
import { insertOrder, nextOrderNumber } from '../resources/orders/queries.js';
import * as hotel from '../resources/hotel/queries.js';

const D = 86_400_000;

/** Demo rows of the trades: the hotel's rooms, stays and folios; the car park's week; the taxi station's rides. */
export function seedTrades(db: Db, clock: Clock, ids: { hotel: string; carPark: string; taxi: string; customer: string }) {
  db.transaction(() => {
    seedHotel(db, clock, ids.hotel);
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
    room('r201', 'Oda 201', 'family', 4, 3900, 'available', { bedType: 'king', areaM2: 36, floorNumber: 2, amenities: ['WiFi', 'Klima', 'Balkon', 'Bebek Karyolası'] }),
    room('r202', 'Oda 202', 'double', 2, 2900, 'available', { bedType: 'king', areaM2: 26, floorNumber: 2, amenities: ['WiFi', 'Deniz Manzarası', 'Mini Bar'] }),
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

  const stay = (roomId: string, guest: string, phone: string, from: number, to: number, status: string, created: number, out: string | null = null) => {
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
  charge(leaving, 'Kemal Aydın', 'Oda 101', [['Kahvaltı tabağı', 1, 320], ['Türk kahvesi', 2, 90]], 26, false);
  const family = stay('r201', 'Elif Şahin', '05334445566', -1, 3, 'active', -30);
  charge(family, 'Elif Şahin', 'Oda 201', [['Izgara köfte', 2, 420], ['Ayran', 3, 45], ['Çocuk menüsü', 1, 260]], 20, false);
  charge(family, 'Elif Şahin', 'Oda 201', [['Mini bar: su', 4, 35]], 3, false);
  stay('r301', 'John Carter', '+447700900123', -3, 2, 'active', -75);
  // Arriving today (reserved), and one cancelled arrival that does not count.
  stay('r102', 'Zeynep Arslan', '05357778899', 0, 2, 'reserved', -120);
  stay('r202', 'Murat Koç', '05369990011', 0, 4, 'reserved', -200);
  stay('r103', 'Deniz Yurt', '05301234567', 0, 1, 'cancelled', -90);
  // Departed, folios settled.
  for (const [roomId, roomName, guest, from, to, items] of [
    ['r102', 'Oda 102', 'Selin Öztürk', -5, -2, [['Oda servisi: makarna', 1, 280], ['Limonata', 2, 70]]],
    ['r202', 'Oda 202', 'Hakan Yıldız', -4, -1, [['Çamaşırhane', 1, 150]]],
    ['r101', 'Oda 101', 'Aylin Kara', -8, -5, []],
  ] as [string, string, string, number, number, [string, number, number][]][]) {
    const id = stay(roomId, guest, '0532' + String(1000000 + Math.abs(from) * 1111), from, to, 'checked_out', from * 24 - 12, at(to * 24 - 13));
    if (items.length > 0) charge(id, guest, roomName, items, -(to * 24) + 30, true);
    const total = items.reduce((n, [, q, p]) => n + Math.round(p * 100) * q, 0);
    if (total > 0) hotel.insertPayment(db, { id: newId(), stay_id: id, method: 'cash', amount_kurus: total, created_at: at(to * 24 - 13) });
  }
}
