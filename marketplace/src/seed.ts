import { setManagerRole } from './resources/branches/queries.js';
import type { Db } from './core/db.js';
import type { Clock } from './core/clock.js';
import { businessDay, businessDayBounds } from './core/day.js';
import { newId } from './core/ids.js';
import { hashPassword } from './core/passwords.js';
import { countUsers, insertUser } from './resources/auth/queries.js';
import { insertBranch, insertBusiness, insertMember } from './resources/businesses/queries.js';
import { insertSubscription } from './resources/subscription/queries.js';
import { insertNotification } from './resources/notifications/queries.js';
import { insertCustomer } from './resources/customers/queries.js';
import { insertOrder, type OrderItem } from './resources/orders/queries.js';
import { insertAppointment } from './resources/appointments/queries.js';
import { insertPackageBooking } from './resources/dashboard/queries.js';
import { insertConversation, insertMessage } from './resources/chat/queries.js';
import { writeGlobalSetting } from './resources/global-settings/queries.js';
import { insertStaff } from './resources/staff/queries.js';
import { insertService } from './resources/services/queries.js';
import { seedScheduling } from './seed/scheduling.js';
import { seedCatalog } from './seed/catalog.js';
import { seedBusinessSetup } from './seed/setup.js';
import { seedInsight } from './seed/insight.js';
import { seedServicePackages } from './seed/packages.js';
import { seedQrAndSuspended } from './seed/qr-suspended.js';
import { seedServiceDelivery } from './seed/service-delivery.js';
import { seedSelling } from './seed/selling.js';
import { seedTrades } from './seed/trades.js';

/** Demo accounts: demo only, listed in the README; every one uses this password. */
export const DEMO_PASSWORD = 'demo1234';
export const DEMO_ACCOUNTS = {
  vendor: 'vendor@demo.local',
  vendor2: 'vendor2@demo.local',
  admin: 'admin@demo.local',
  branch: 'branch@demo.local',
  customer: 'customer@demo.local',
  viewer: 'viewer@demo.local',
} as const;

export const isEmpty = (db: Db) => countUsers(db) === 0;

/** Fills an empty database with the demo marketplace, relative to the clock's "now". Returns the ids tests use. */
export async function seedDemo(db: Db, clock: Clock, { history = true }: { history?: boolean } = {}) {
  const now = clock.now();
  const iso = (msFromNow: number) => new Date(now.getTime() + msFromNow * 1).toISOString();
  const H = 3_600_000;
  const D = 24 * H;
  const { start: dayStart } = businessDayBounds(now);
  // Times earlier today (never in the future, never yesterday), spread over the hours that have passed.
  const sinceStart = now.getTime() - Date.parse(dayStart);
  const today = (fraction: number) => new Date(Date.parse(dayStart) + Math.floor(sinceStart * fraction)).toISOString();
  const day = businessDay(now);

  const hashes = await Promise.all(Object.values(DEMO_ACCOUNTS).map(() => hashPassword(DEMO_PASSWORD)));
  const ids = {
    vendor: newId(),
    vendor2: newId(),
    admin: newId(),
    branch: newId(),
    customer: newId(),
    viewer: newId(),
    restaurant: newId(),
    restaurantBranch1: newId(),
    restaurantBranch2: newId(),
    salon: newId(),
    salonBranch: newId(),
    hotel: newId(),
    carPark: newId(),
    taxi: newId(),
    cafe: newId(),
    cafeBranch: newId(),
    conversation: newId(),
    orders: {} as Record<string, string>,
    appointments: {} as Record<string, string>,
  };

  db.transaction(() => {
    const created = iso(-90 * D);
    const users: [keyof typeof DEMO_ACCOUNTS, string, string, string][] = [
      ['vendor', 'Demo Esnaf', 'vendor', '05320000001'],
      ['vendor2', 'İkinci Esnaf', 'vendor', '05320000002'],
      ['admin', 'Platform Yöneticisi', 'admin', '05320000003'],
      ['branch', 'Şube Müdürü', 'branchAdmin', '05320000004'],
      ['customer', 'Ayşe Müşteri', 'user', '05320000005'],
      ['viewer', 'Gözlemci Yetkili', 'branchAdmin', '05320000006'],
    ];
    users.forEach(([key, name, role, phone], i) =>
      insertUser(db, { id: ids[key], email: DEMO_ACCOUNTS[key], name, phone, role, passwordHash: hashes[i], createdAt: created }),
    );

    // Listed in creation order, so the restaurant is each vendor's first business.
    let opened = 0;
    const biz = (
      id: string,
      owner: string,
      code: string,
      name: string,
      slug: string,
      type: string,
      features: object,
      modules: object = {},
    ) =>
      insertBusiness(db, {
        id,
        ownerId: owner,
        publicCode: code,
        name,
        slug,
        type,
        features,
        modules,
        phone: '02160000000',
        address: 'İstanbul',
        createdAt: iso(-90 * D + opened++ * 60_000),
      });

    biz(
      ids.restaurant,
      ids.vendor,
      'QV-100001',
      'Lezzet Durağı',
      'lezzet-duragi',
      'restaurant',
      { order: true, qrMenu: true, delivery: true, campaigns: true, takeAway: true, suspendedProduct: true, appointment: false },
      { pos: true },
    );
    insertBranch(db, { id: ids.restaurantBranch1, businessId: ids.restaurant, name: 'Kadıköy Şubesi', position: 0, createdAt: created });
    insertBranch(db, {
      id: ids.restaurantBranch2,
      businessId: ids.restaurant,
      name: 'Beşiktaş Şubesi',
      features: { delivery: false },
      position: 1,
      createdAt: created,
    });
    insertMember(db, { businessId: ids.restaurant, userId: ids.branch, role: 'branchAdmin', branchId: ids.restaurantBranch1 });
    // A second manager of the same branch whom the owner gave the view-only role.
    insertMember(db, { businessId: ids.restaurant, userId: ids.viewer, role: 'branchAdmin', branchId: ids.restaurantBranch1 });
    setManagerRole(db, ids.restaurant, ids.viewer, 'readonly');

    biz(ids.salon, ids.vendor, 'QV-100002', 'Işıltı Güzellik Salonu', 'isilti-guzellik', 'beauty', {
      appointment: true,
      order: false,
      campaigns: true,
    });
    insertBranch(db, { id: ids.salonBranch, businessId: ids.salon, name: 'Merkez', position: 0, createdAt: created });
    biz(
      ids.hotel,
      ids.vendor,
      'QV-100003',
      'Boğaz Manzara Otel',
      'bogaz-manzara-otel',
      'hotel',
      { order: true },
      { rooms: true, housekeeping: true, roomCharge: true, reservation: true, valet: false },
    );
    biz(ids.carPark, ids.vendor, 'QV-100004', 'Merkez Otopark', 'merkez-otopark', 'car_park', { parking: true, order: false });
    biz(ids.taxi, ids.vendor, 'QV-100005', 'Yıldız Taksi Durağı', 'yildiz-taksi', 'taxi_station', { order: false }, { rides: true });
    biz(ids.cafe, ids.vendor2, 'QV-200001', 'Kahve Köşesi', 'kahve-kosesi', 'cafe', { order: true, qrMenu: true }, { pos: true });
    insertBranch(db, { id: ids.cafeBranch, businessId: ids.cafe, name: 'Moda', position: 0, createdAt: created });

    // Subscriptions: the restaurant's ends in a few days, so the dashboard warns.
    insertSubscription(db, {
      id: newId(),
      businessId: ids.restaurant,
      plan: 'monthly',
      status: 'active',
      monthlyFee: 599,
      discount: 10,
      startDate: iso(-26 * D),
      endDate: iso(4 * D + 6 * H),
      autoRenew: false,
      addons: [
        { addonId: 'qrMenu', startDate: iso(-26 * D), endDate: iso(4 * D + 6 * H) },
        { addonId: 'delivery', startDate: iso(-26 * D), endDate: iso(4 * D + 6 * H) },
        { addonId: 'campaigns', startDate: iso(-26 * D) },
        { addonId: 'parking', startDate: iso(-60 * D), endDate: iso(-1 * D) },
      ],
    });
    insertSubscription(db, {
      id: newId(),
      businessId: ids.salon,
      plan: 'yearly',
      status: 'active',
      monthlyFee: 599,
      discount: 0,
      startDate: iso(-40 * D),
      endDate: iso(325 * D),
      autoRenew: true,
      addons: [{ addonId: 'appointment', startDate: iso(-40 * D), endDate: iso(325 * D) }, { addonId: 'campaigns' }],
    });
    insertSubscription(db, {
      id: newId(),
      businessId: ids.carPark,
      plan: 'monthly',
      status: 'trial',
      monthlyFee: 599,
      discount: 0,
      startDate: iso(-3 * D),
      endDate: iso(11 * D),
      autoRenew: false,
      addons: [{ addonId: 'parking', endDate: iso(11 * D) }],
    });
    insertSubscription(db, {
      id: newId(),
      businessId: ids.cafe,
      plan: 'monthly',
      status: 'active',
      monthlyFee: 599,
      discount: 0,
      startDate: iso(-10 * D),
      endDate: iso(20 * D),
      autoRenew: true,
      addons: [{ addonId: 'qrMenu' }],
    });

    writeGlobalSetting(db, 'suspendedProduct', true);

    // Customers.
    const cust = (businessId: string, name: string, userId: string | null = null) => {
      const id = newId();
      insertCustomer(db, {
        id,
        businessId,
        userId,
        name,
        phone: '0533' + String(Math.floor(1e6 + Math.random() * 8e6)),
        email: null,
        createdAt: iso(-30 * D),
      });
      return id;
    };
    const ayse = cust(ids.restaurant, 'Ayşe Müşteri', ids.customer);
    const mehmet = cust(ids.restaurant, 'Mehmet Demir');
    const zeynep = cust(ids.restaurant, 'Zeynep Kaya');
    cust(ids.restaurant, 'Ali Yılmaz');

    // Restaurant orders: one in every stage, a table (QR) order and a cargo order.
    const item = (productName: string, quantity: number, unitPrice: number): OrderItem => ({ productName, quantity, unitPrice });
    let number = 1001;
    const order = (
      key: string,
      o: {
        status: string;
        items: OrderItem[];
        customerId: string | null;
        customerName: string;
        createdAt: string;
        branch?: 1 | 2;
      } & Record<string, unknown>,
    ) => {
      const id = newId();
      ids.orders[key] = id;
      insertOrder(db, {
        id,
        businessId: ids.restaurant,
        branchId: o.branch === 2 ? ids.restaurantBranch2 : ids.restaurantBranch1,
        orderNumber: String(number++),
        totalKurus: o.items.reduce((s, i) => s + Math.round(i.unitPrice * 100) * i.quantity, 0),
        deliveryType: 'delivery',
        ...o,
      } as Parameters<typeof insertOrder>[1]);
    };
    order('scheduled', {
      status: 'scheduled',
      items: [item('Lahmacun', 4, 90)],
      customerId: mehmet,
      customerName: 'Mehmet Demir',
      createdAt: today(0.1),
      isScheduled: true,
      scheduledFor: iso(D),
      deliveryType: 'takeaway',
    });
    order('pending', {
      status: 'pending',
      items: [item('Adana Kebap', 2, 320), item('Ayran', 2, 35)],
      customerId: ayse,
      customerName: 'Ayşe Müşteri',
      createdAt: today(0.95),
    });
    order('confirmed', {
      status: 'confirmed',
      items: [item('Mercimek Çorbası', 1, 110)],
      customerId: zeynep,
      customerName: 'Zeynep Kaya',
      createdAt: today(0.8),
      lastConfirmedAt: today(0.82),
      paymentStatus: 'paid',
      paymentMethod: 'card',
    });
    order('preparing', {
      status: 'preparing',
      items: [item('İskender', 1, 380), item('Künefe', 1, 160)],
      customerId: mehmet,
      customerName: 'Mehmet Demir',
      createdAt: today(0.7),
      lastConfirmedAt: today(0.72),
      branch: 2,
    });
    order('ready', {
      status: 'ready',
      items: [item('Pide', 2, 210)],
      customerId: null,
      customerName: 'Misafir',
      createdAt: today(0.6),
      lastConfirmedAt: today(0.61),
      deliveryType: 'takeaway',
    });
    order('delivering', {
      status: 'delivering',
      items: [item('Tavuk Şiş', 3, 260)],
      customerId: ayse,
      customerName: 'Ayşe Müşteri',
      createdAt: today(0.5),
      lastConfirmedAt: today(0.51),
      paymentStatus: 'paid',
      paymentMethod: 'card',
    });
    order('delivered', {
      status: 'delivered',
      items: [item('Mantı', 2, 240)],
      customerId: zeynep,
      customerName: 'Zeynep Kaya',
      createdAt: today(0.3),
      lastConfirmedAt: today(0.31),
      paymentStatus: 'paid',
      paymentMethod: 'cash',
    });
    order('completed', {
      status: 'completed',
      items: [item('Karışık Izgara', 1, 650)],
      customerId: mehmet,
      customerName: 'Mehmet Demir',
      createdAt: iso(-D - 2 * H),
      lastConfirmedAt: iso(-D - 2 * H),
      paymentStatus: 'paid',
      paymentMethod: 'card',
    });
    order('cancelled', {
      status: 'cancelled',
      items: [item('Çiğ Köfte', 1, 150)],
      customerId: ayse,
      customerName: 'Ayşe Müşteri',
      createdAt: today(0.2),
      cancelReason: 'Müşteri vazgeçti',
    });
    order('qr', {
      status: 'confirmed',
      customerId: null,
      customerName: 'Masa 4',
      createdAt: today(0.9),
      lastConfirmedAt: today(0.9),
      orderSource: 'qr',
      tableName: 'Masa 4',
      deliveryType: 'dine_in',
      items: [item('Kuzu Tandır', 1, 520), item('Şalgam', 2, 40), { ...item('Baklava', 1, 180), addedAt: today(0.97) }],
    });
    order('cargo', {
      status: 'delivering',
      items: [item('Antep Fıstıklı Baklava (1 kg)', 1, 900)],
      customerId: zeynep,
      customerName: 'Zeynep Kaya',
      createdAt: iso(-2 * D),
      lastConfirmedAt: iso(-2 * D),
      deliveryType: 'cargo',
      paymentStatus: 'paid',
      paymentMethod: 'card',
      cargoTrackingCode: 'YK123456789TR',
      cargoCarrier: 'Yurtiçi Kargo',
    });

    // Salon: services, staff, today's appointments and package bookings.
    const services: [string, number, number][] = [
      ['Saç Kesimi', 45, 350],
      ['Manikür', 40, 300],
      ['Cilt Bakımı', 60, 750],
      ['Fön', 30, 200],
    ];
    for (const [name, duration, price] of services)
      insertService(db, { id: newId(), businessId: ids.salon, name, duration, price, createdAt: created });
    const staffIds = ['Elif Şahin', 'Can Öztürk', 'Deniz Aydın'].map((name, i) => {
      const id = newId();
      insertStaff(db, {
        id,
        businessId: ids.salon,
        branchId: ids.salonBranch,
        name,
        title: ['Kuaför', 'Güzellik Uzmanı', 'Stajyer'][i],
        phone: '0530000010' + i,
        createdAt: created,
      });
      return id;
    });
    const salonCustomers = ['Ayşe Müşteri', 'Selin Arslan', 'Burak Çelik', 'Gizem Koç'].map((n, i) =>
      cust(ids.salon, n, i === 0 ? ids.customer : null),
    );
    const appt = (key: string, time: string, customer: number, service: number, status: string, date = day) => {
      const id = newId();
      ids.appointments[key] = id;
      const [name, duration, price] = services[service];
      insertAppointment(db, {
        id,
        businessId: ids.salon,
        branchId: ids.salonBranch,
        customerId: salonCustomers[customer],
        customerName: ['Ayşe Müşteri', 'Selin Arslan', 'Burak Çelik', 'Gizem Koç'][customer],
        phone: '05330000000',
        serviceName: name,
        staffId: staffIds[service % 3],
        date,
        time,
        duration,
        servicePrice: price,
        status,
        paymentStatus: status === 'completed' ? 'fully_paid' : null,
        createdAt: iso(-2 * D),
      });
    };
    appt('pending', '09:30', 0, 0, 'pending');
    appt('confirmed', '11:00', 1, 1, 'confirmed');
    appt('pending2', '14:15', 2, 2, 'pending');
    appt('completed', '08:30', 3, 3, 'completed');
    appt('cancelled', '16:00', 1, 0, 'cancelled');
    appt('tomorrow', '10:00', 0, 2, 'confirmed', businessDay(new Date(now.getTime() + D)));
    insertPackageBooking(db, {
      id: newId(),
      businessId: ids.salon,
      customerId: salonCustomers[0],
      packageName: '5 Seans Cilt Bakımı',
      status: 'pending',
      createdAt: iso(-3 * H),
    });
    insertPackageBooking(db, {
      id: newId(),
      businessId: ids.salon,
      customerId: salonCustomers[1],
      packageName: 'Gelin Paketi',
      status: 'pending',
      createdAt: iso(-D),
    });
    insertPackageBooking(db, {
      id: newId(),
      businessId: ids.salon,
      customerId: salonCustomers[2],
      packageName: '10 Seans Fön',
      status: 'completed',
      createdAt: iso(-5 * D),
      completedAt: today(0.5),
    });

    // The second vendor's café, so foreign-business checks have something real to refuse.
    const cafeCustomer = cust(ids.cafe, 'Ayşe Müşteri', ids.customer);
    insertOrder(db, {
      id: newId(),
      businessId: ids.cafe,
      branchId: ids.cafeBranch,
      orderNumber: '1001',
      customerId: cafeCustomer,
      customerName: 'Ayşe Müşteri',
      status: 'pending',
      items: [item('Latte', 2, 95)],
      totalKurus: 19000,
      deliveryType: 'takeaway',
      createdAt: today(0.9),
    });

    insertConversation(db, {
      id: ids.conversation,
      businessId: ids.restaurant,
      customerUserId: ids.customer,
      branchId: ids.restaurantBranch1,
      createdAt: iso(-D),
    });
    // A short exchange; the customer's last message is still unread by the business.
    const chat: [boolean, string, number][] = [
      [false, "Merhaba, Kadıköy'e paket servisiniz var mı?", -D + 5 * 60_000],
      [true, 'Merhaba! Evet, Kadıköy içine 30 dakikada teslim ediyoruz.', -D + 9 * 60_000],
      [false, 'Harika, akşam sipariş vereceğim. Teşekkürler!', -2 * H],
    ];
    for (const [fromBusiness, text, at] of chat)
      insertMessage(db, {
        id: newId(),
        conversationId: ids.conversation,
        senderId: fromBusiness ? ids.vendor : ids.customer,
        fromBusiness,
        text,
        createdAt: iso(at),
        preview: text,
      });

    seedCatalog(db, ids, created);
    seedInsight(db, now, ids, history);

    // Notifications: a few unread for each vendor.
    const note = (userId: string, businessId: string | null, type: string, title: string, body: string, ago: number, isRead = false) =>
      insertNotification(db, { id: newId(), userId, businessId, type, title, body, isRead, createdAt: iso(-ago) });
    note(ids.vendor, ids.restaurant, 'order', 'Yeni sipariş', '#1002 · Ayşe Müşteri · 710.00 ₺', 10 * 60_000);
    note(ids.vendor, ids.salon, 'appointment', 'Yeni randevu', 'Burak Çelik · Cilt Bakımı · 14:15', 45 * 60_000);
    note(ids.vendor, ids.restaurant, 'campaign', 'Kampanyanız yayında', 'Hafta sonu %15 indirim kampanyası başladı.', 3 * H);
    note(ids.vendor, ids.restaurant, 'system', 'Abonelik hatırlatması', 'Aboneliğiniz birkaç gün içinde bitiyor.', 5 * H);
    note(ids.vendor, ids.hotel, 'order', 'Oda servisi siparişi', 'Oda 204 · 2 ürün', 2 * D, true);
    note(ids.vendor2, ids.cafe, 'order', 'Yeni sipariş', '#1001 · Ayşe Müşteri · 190.00 ₺', 20 * 60_000);
    note(ids.branch, ids.restaurant, 'order', 'Yeni sipariş', 'Kadıköy Şubesi · #1002', 10 * 60_000);
    seedBusinessSetup(db, clock, ids);
  })();
  seedScheduling(db, clock, ids);
  seedServicePackages(db, clock, ids);
  seedQrAndSuspended(db, clock, ids);
  seedServiceDelivery(db, clock, ids);
  await seedSelling(db, clock, ids, DEMO_PASSWORD);
  seedTrades(db, clock, ids);
  return ids;
}

export type DemoIds = Awaited<ReturnType<typeof seedDemo>>;
