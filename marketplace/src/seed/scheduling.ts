import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { businessDay } from '../core/day.js';
import { newId } from '../core/ids.js';
import { insertAppointment, insertBlocked, setPayment, setWorkingHours } from '../resources/appointments/queries.js';
import { DAY_NAMES } from '../resources/appointments/rules.js';
import { insertStaff, listStaff, setStaffProfile } from '../resources/staff/queries.js';

interface SeedIds {
  vendor: string;
  salon: string;
  salonBranch: string;
  restaurant: string;
  restaurantBranch1: string;
  restaurantBranch2: string;
  appointments: Record<string, string>;
}

const week = (open: string, close: string, sunday: [string, string] | null) =>
  DAY_NAMES.map((day) => {
    const range = day === 'Pazar' ? sunday : [open, close];
    return { day, closed: !range, timeRanges: range ? [{ open: range[0], close: range[1] }] : [] };
  });

/**
 * The scheduling picture of the demo: opening hours, the salon's team in every state, a week of its
 * appointments around today in every status (today and tomorrow are the main seed's), blocked times, and
 * table bookings in both restaurant branches so a branch manager sees only their own.
 */
export function seedScheduling(db: Db, clock: Clock, ids: SeedIds): void {
  const now = clock.now();
  const D = 86_400_000;
  const dayAt = (offset: number) => businessDay(new Date(now.getTime() + offset * D));
  const iso = (offset: number) => new Date(now.getTime() + offset * D).toISOString();

  db.transaction(() => {
    setWorkingHours(db, ids.salon, week('08:30', '20:00', ['10:00', '18:00']));

    // The team: the main seed made three members; the owner, an invitation and a former member join them.
    const team = listStaff(db, ids.salon, null);
    const [elif, can, deniz] = ['Elif Şahin', 'Can Öztürk', 'Deniz Aydın'].map((n) => team.find((s) => s.displayName === n)!.id);
    setStaffProfile(db, elif, { role: 'manager', isActive: true });
    setStaffProfile(db, deniz, { role: 'staff', isActive: false });
    const member = (name: string, title: string, extra: Partial<Parameters<typeof insertStaff>[1]>) =>
      insertStaff(db, {
        id: newId(),
        businessId: ids.salon,
        branchId: ids.salonBranch,
        name,
        title,
        phone: null,
        createdAt: iso(-120),
        ...extra,
      });
    member('Demo Esnaf', 'İşletme Sahibi', { userId: ids.vendor, role: 'owner', isActive: false, branchId: null, createdAt: iso(-200) });
    member('Merve Yıldız', 'Kuaför', { status: 'pending', isActive: false, joinedAt: null, createdAt: iso(-2) });
    member('Okan Kara', 'Berber', { status: 'removed', isActive: false, joinedAt: iso(-150) });

    // A week around today: finished days behind, bookings ahead. [day offset, time, staff, customer, service, status]
    const services: Record<string, [number, number]> = {
      'Saç Kesimi': [45, 350],
      Manikür: [40, 300],
      'Cilt Bakımı': [60, 750],
      Fön: [30, 200],
    };
    const customers = ['Selin Arslan', 'Burak Çelik', 'Gizem Koç', 'Ece Polat', 'Mert Şen', 'Ayşe Müşteri'];
    const rows: [number, string, string, number, string, string][] = [
      [-3, '09:00', elif, 0, 'Saç Kesimi', 'completed'],
      [-3, '10:30', can, 1, 'Manikür', 'completed'],
      [-3, '15:00', elif, 2, 'Cilt Bakımı', 'no_show'],
      [-2, '11:00', elif, 3, 'Fön', 'completed'],
      [-2, '11:00', can, 4, 'Manikür', 'cancelled'],
      [-2, '16:30', can, 5, 'Saç Kesimi', 'completed'],
      [-1, '09:30', elif, 1, 'Cilt Bakımı', 'completed'],
      [-1, '13:00', can, 0, 'Manikür', 'completed'],
      [-1, '17:00', elif, 3, 'Saç Kesimi', 'cancelled'],
      [2, '10:00', elif, 2, 'Saç Kesimi', 'confirmed'],
      [2, '12:30', can, 4, 'Manikür', 'pending'],
      [3, '11:00', can, 0, 'Cilt Bakımı', 'confirmed'],
      [3, '15:30', elif, 5, 'Fön', 'pending'],
      [4, '14:00', elif, 1, 'Saç Kesimi', 'pending'],
      [4, '16:00', can, 3, 'Manikür', 'cancelled'],
    ];
    for (const [offset, time, staffId, customer, service, status] of rows) {
      const [duration, price] = services[service];
      insertAppointment(db, {
        id: newId(),
        businessId: ids.salon,
        branchId: ids.salonBranch,
        customerId: null,
        customerName: customers[customer],
        phone: '0533000000' + customer,
        serviceName: service,
        staffId,
        date: dayAt(offset),
        time,
        duration,
        servicePrice: price,
        status,
        paymentStatus: status === 'completed' ? 'fully_paid' : null,
        createdAt: iso(Math.min(offset, 0) - 3),
      });
    }

    // Today's confirmed booking came with a variant, options and a deposit; tomorrow's waits for its deposit.
    setPayment(db, ids.appointments.confirmed, {
      paymentStatus: 'deposit_paid',
      remainingAmount: 150,
      items: [
        {
          serviceName: 'Manikür',
          variantName: 'Jel',
          modifierSelections: [{ optionName: 'French' }, { optionName: 'Süsleme' }],
          modifierTotal: 80,
        },
      ],
    });
    setPayment(db, ids.appointments.tomorrow, { paymentStatus: 'deposit_pending' });

    // Table bookings of the restaurant, one per branch.
    const table = (branchId: string, time: string, name: string, party: number) =>
      insertAppointment(db, {
        id: newId(),
        businessId: ids.restaurant,
        branchId,
        customerId: null,
        customerName: name,
        serviceName: `Masa rezervasyonu (${party} kişi)`,
        date: dayAt(0),
        time,
        duration: 90,
        status: 'confirmed',
        createdAt: iso(-1),
      });
    table(ids.restaurantBranch1, '19:30', 'Kerem Aksoy', 4);
    table(ids.restaurantBranch2, '20:00', 'Derya Tunç', 2);

    // A lunch break today for the whole business, and a training day later in the week.
    const block = (offset: number, allDay: boolean, startTime: string | null, endTime: string | null) =>
      insertBlocked(db, {
        id: newId(),
        businessId: ids.salon,
        branchId: null,
        date: dayAt(offset),
        allDay,
        startTime,
        endTime,
        createdAt: iso(-1),
      });
    block(0, false, '13:00', '14:00');
    block(5, true, null, null);
  })();
}
