import type { Db } from '../core/db.js';
import { BUSINESS_UTC_OFFSET_MIN, businessDay } from '../core/day.js';
import { insertCustomer } from '../resources/customers/queries.js';
import { insertOrder, type OrderItem } from '../resources/orders/queries.js';
import { insertAppointment } from '../resources/appointments/queries.js';
import { insertServiceOrder } from '../resources/service-orders/queries.js';
import { servicesOf } from '../resources/services/queries.js';
import { staffIdsOf } from '../resources/staff/queries.js';

/**
 * A year of past business for the demo, so every analytics period and chart has something to show: restaurant
 * orders with a lunch and a dinner peak and busier weekends, salon appointments through the working day, and a
 * few service jobs. Everything lies before today (today's records are the hand-made ones of the demo), and the
 * same clock gives the same rows: the numbers come from a fixed-seed generator, the ids from it too.
 */
export const HISTORY_DAYS = 365;
export const HISTORY_CUSTOMERS = { restaurant: 240, salon: 90 } as const;

/** mulberry32: small, fast, and the same sequence on every machine. */
export function generator(seed: number) {
  let a = seed >>> 0;
  const next = () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const int = (lo: number, hi: number) => lo + Math.floor(next() * (hi - lo + 1));
  /** An index drawn by weight. */
  const weighted = (weights: readonly number[]) => {
    const sum = weights.reduce((s, w) => s + w, 0);
    let x = next() * sum;
    for (let i = 0; i < weights.length; i++) if ((x -= weights[i]) < 0) return i;
    return weights.length - 1;
  };
  const id = () =>
    Array.from({ length: 3 }, () =>
      Math.floor(next() * 2 ** 32)
        .toString(16)
        .padStart(8, '0'),
    ).join('');
  return { next, int, weighted, id };
}

type Option = { optionId: string; optionName: string; groupName: string; priceAdd: number };
interface MenuItem {
  productId: string;
  name: string;
  price: number;
  weight: number;
  options?: Option[];
}

const SPICE: Option = { optionId: 'opt-aci', optionName: 'Ekstra acı', groupName: 'Acılık', priceAdd: 0 };
const LAVAS: Option = { optionId: 'opt-lavas', optionName: 'Lavaş ekmek', groupName: 'Ekmek', priceAdd: 15 };
const LARGE: Option = { optionId: 'opt-buyuk', optionName: 'Büyük porsiyon', groupName: 'Porsiyon', priceAdd: 90 };
const CHEESE: Option = { optionId: 'opt-kasar', optionName: 'Kaşarlı', groupName: 'Ekstralar', priceAdd: 40 };
const ICE: Option = { optionId: 'opt-dondurma', optionName: 'Dondurmalı', groupName: 'Ekstralar', priceAdd: 45 };

const MENU: MenuItem[] = [
  { productId: 'p-adana', name: 'Adana Kebap', price: 320, weight: 14, options: [SPICE, LAVAS, LARGE] },
  { productId: 'p-urfa', name: 'Urfa Kebap', price: 310, weight: 8, options: [LAVAS, LARGE] },
  { productId: 'p-iskender', name: 'İskender', price: 380, weight: 10, options: [LARGE] },
  { productId: 'p-lahmacun', name: 'Lahmacun', price: 90, weight: 16, options: [SPICE] },
  { productId: 'p-pide', name: 'Pide', price: 210, weight: 9, options: [CHEESE] },
  { productId: 'p-tavuk', name: 'Tavuk Şiş', price: 260, weight: 9, options: [LAVAS] },
  { productId: 'p-manti', name: 'Mantı', price: 240, weight: 6 },
  { productId: 'p-izgara', name: 'Karışık Izgara', price: 650, weight: 4, options: [LARGE] },
  { productId: 'p-corba', name: 'Mercimek Çorbası', price: 110, weight: 8 },
  { productId: 'p-ayran', name: 'Ayran', price: 35, weight: 18 },
  { productId: 'p-salgam', name: 'Şalgam', price: 40, weight: 7 },
  { productId: 'p-kunefe', name: 'Künefe', price: 160, weight: 6, options: [ICE] },
  { productId: 'p-baklava', name: 'Baklava', price: 180, weight: 4, options: [ICE] },
  // Rarely ordered: the slow sellers.
  { productId: 'p-kelle', name: 'Kelle Paça Çorbası', price: 170, weight: 0.03 },
  { productId: 'p-sutlac', name: 'Fırın Sütlaç', price: 120, weight: 0.05 },
  { productId: 'p-bici', name: 'Bici Bici', price: 95, weight: 0.02 },
];

// Orders by the hour of the day (restaurant open 10:00–23:00) and appointments (salon 09:00–19:00).
const ORDER_HOURS = [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 9, 11, 6, 3, 2, 3, 6, 10, 11, 7, 3, 1];
const APPT_HOURS = [0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 7, 8, 5, 4, 6, 8, 7, 5, 3, 0, 0, 0, 0, 0];
// Monday first: quiet at the start of the week, busy on Friday and the weekend.
const ORDER_WEEKDAY = [0.75, 0.85, 0.9, 1, 1.35, 1.55, 1.3];
const APPT_WEEKDAY = [0.6, 0.9, 1, 1, 1.25, 1.5, 0];

const FIRST = [
  'Ahmet',
  'Mehmet',
  'Ayşe',
  'Fatma',
  'Emre',
  'Elif',
  'Burak',
  'Zeynep',
  'Can',
  'Selin',
  'Deniz',
  'Ece',
  'Mert',
  'Gizem',
  'Oğuz',
  'Merve',
  'Kerem',
  'Buse',
  'Onur',
  'İrem',
];
const LAST = [
  'Yılmaz',
  'Kaya',
  'Demir',
  'Şahin',
  'Çelik',
  'Yıldız',
  'Aydın',
  'Öztürk',
  'Arslan',
  'Doğan',
  'Kılıç',
  'Aslan',
  'Koç',
  'Kurt',
  'Özdemir',
];

const DAY_MS = 86_400_000;

export interface HistoryTargets {
  restaurant: string;
  restaurantBranches: readonly string[];
  salon: string;
  salonBranch: string;
}

export function seedHistory(db: Db, now: Date, t: HistoryTargets): void {
  const rnd = generator(20_260_101);
  const today = businessDay(now);
  const dayStartMs = Date.parse(`${today}T00:00:00Z`) - BUSINESS_UTC_OFFSET_MIN * 60_000;
  /** UTC instant of a local time `hour:minute` on the day `back` days before today. */
  const at = (back: number, hour: number, minute: number) =>
    new Date(dayStartMs - back * DAY_MS + (hour * 60 + minute) * 60_000).toISOString();
  const dayOf = (back: number) => businessDay(new Date(dayStartMs - back * DAY_MS + 12 * 3_600_000));
  const weekday = (back: number) => (new Date(Date.parse(`${dayOf(back)}T00:00:00Z`)).getUTCDay() + 6) % 7;
  const season = (back: number) => 1 + 0.18 * Math.sin(((HISTORY_DAYS - back) / HISTORY_DAYS) * 2 * Math.PI);
  const name = () => `${FIRST[rnd.int(0, FIRST.length - 1)]} ${LAST[rnd.int(0, LAST.length - 1)]}`;

  /** Customers who joined over the year, the older ones returning more often. */
  const customers = (businessId: string, n: number) =>
    Array.from({ length: n }, (_, i) => {
      const back = Math.round(HISTORY_DAYS - ((i + 1) * HISTORY_DAYS) / n);
      const c = { id: rnd.id(), name: name(), back };
      insertCustomer(db, {
        id: c.id,
        businessId,
        userId: null,
        name: c.name,
        phone: `0532${String(rnd.int(1_000_000, 9_999_999))}`,
        email: null,
        createdAt: at(back, 9, 0),
      });
      return c;
    });
  const regular = (list: { id: string; name: string; back: number }[], back: number) => {
    let known = list.length;
    while (known > 0 && list[known - 1].back < back) known--;
    return known === 0 ? null : list[Math.floor(known * rnd.next() ** 1.8)];
  };

  const restaurantCustomers = customers(t.restaurant, HISTORY_CUSTOMERS.restaurant);
  const menuWeights = MENU.map((m) => m.weight);
  let orderNo = 1;
  for (let back = HISTORY_DAYS; back >= 1; back--) {
    const count = Math.round(20 * ORDER_WEEKDAY[weekday(back)] * season(back) * (0.8 + 0.4 * rnd.next()));
    for (let k = 0; k < count; k++) {
      const items: (OrderItem & { productId: string; options?: Option[] })[] = [];
      for (let lines = rnd.int(1, 4); lines > 0; lines--) {
        const m = MENU[rnd.weighted(menuWeights)];
        const chosen = (m.options ?? []).filter(() => rnd.next() < 0.3);
        items.push({
          productId: m.productId,
          productName: m.name,
          quantity: rnd.next() < 0.7 ? 1 : rnd.int(2, 3),
          unitPrice: m.price + chosen.reduce((s, o) => s + o.priceAdd, 0),
          ...(chosen.length ? { options: chosen } : {}),
        });
      }
      const who = rnd.next() < 0.75 ? regular(restaurantCustomers, back) : null;
      const created = at(back, rnd.weighted(ORDER_HOURS), rnd.int(0, 59));
      const cancelled = rnd.next() < 0.06;
      const delivery = ['delivery', 'takeaway', 'dine_in'][rnd.weighted([5, 3, 2])];
      const method = ['card', 'cash', 'online'][rnd.weighted([55, 30, 15])];
      insertOrder(db, {
        id: rnd.id(),
        businessId: t.restaurant,
        branchId: t.restaurantBranches[rnd.weighted([65, 35])],
        orderNumber: `G${String(orderNo++).padStart(5, '0')}`,
        customerId: who?.id ?? null,
        customerName: who?.name ?? 'Misafir',
        status: cancelled ? 'cancelled' : delivery === 'dine_in' ? 'completed' : 'delivered',
        items,
        totalKurus: items.reduce((s, i) => s + Math.round(i.unitPrice * 100) * i.quantity, 0),
        deliveryType: delivery,
        paymentStatus: cancelled ? 'pending' : 'paid',
        paymentMethod: cancelled ? null : method,
        orderSource: delivery === 'dine_in' ? 'qr' : 'app',
        lastConfirmedAt: created,
        cancelReason: cancelled ? 'Müşteri vazgeçti' : null,
        createdAt: created,
      } as Parameters<typeof insertOrder>[1]);
    }
  }

  const salonCustomers = customers(t.salon, HISTORY_CUSTOMERS.salon);
  const services = servicesOf(db, t.salon);
  const staff = staffIdsOf(db, t.salon);
  if (services.length && staff.length) {
    for (let back = HISTORY_DAYS; back >= 1; back--) {
      const count = Math.round(8 * APPT_WEEKDAY[weekday(back)] * season(back) * (0.7 + 0.6 * rnd.next()));
      for (let k = 0; k < count; k++) {
        const service = services[rnd.weighted(services.map((_, i) => services.length - i))];
        const who = regular(salonCustomers, back) ?? salonCustomers[0];
        const r = rnd.next();
        const status = r < 0.84 ? 'completed' : r < 0.95 ? 'cancelled' : 'confirmed';
        insertAppointment(db, {
          id: rnd.id(),
          businessId: t.salon,
          branchId: t.salonBranch,
          customerId: who.id,
          customerName: who.name,
          phone: '05330000000',
          serviceName: service.name,
          staffId: staff[rnd.weighted([5, 4, 2].slice(0, staff.length))],
          date: dayOf(back),
          time: `${String(rnd.weighted(APPT_HOURS)).padStart(2, '0')}:${rnd.next() < 0.5 ? '00' : '30'}`,
          duration: service.duration,
          servicePrice: service.price,
          status,
          paymentStatus: status === 'completed' ? 'fully_paid' : null,
          createdAt: at(back + rnd.int(1, 10), 10, 0),
        });
      }
      // Wigs and hairpieces left for care: a service job every few days.
      if (rnd.next() < 0.3) {
        const who = regular(salonCustomers, back);
        const job = [
          ['Peruk bakımı', 450],
          ['Postiş yenileme', 900],
          ['Protez tırnak onarımı', 250],
        ][rnd.int(0, 2)] as [string, number];
        const r = rnd.next();
        insertServiceOrder(db, {
          id: rnd.id(),
          businessId: t.salon,
          branchId: t.salonBranch,
          orderNumber: `S${String(orderNo++).padStart(5, '0')}`,
          customerId: who?.id ?? null,
          customerName: who?.name ?? name(),
          serviceName: job[0],
          servicePrice: job[1],
          status: back <= 3 && r < 0.6 ? 'in-progress' : r < 0.9 ? 'completed' : 'cancelled',
          createdAt: at(back, rnd.int(10, 18), rnd.int(0, 59)),
        });
      }
    }
  }
}
