import type { Db } from '../core/db.js';
import type { Clock } from '../core/clock.js';
import { prep } from '../core/db.js';
import { newId } from '../core/ids.js';
import { insertBooking, insertPackage, type PackageFields } from '../resources/service-packages/queries.js';

/** The reviews seed already names this id for the skin-care package. */
export const DEMO_PACKAGE_ID = 'pk-cilt5';

const base: Omit<PackageFields, 'title' | 'fixedPrice' | 'fulfillmentMode' | 'category' | 'categoryName'> = {
  branchId: null,
  description: null,
  isActive: true,
  image: null,
  deliveryDays: null,
  revisionCount: null,
  remoteInputHints: null,
  staffAssignable: false,
  assignedStaffIds: [],
};

/**
 * The salon's service packages: an on-site one and a hybrid one (an online consultation before the day),
 * with pending and answered booking requests. The main seed's three bookings (two pending, one completed,
 * which the dashboard counts) get the package details they lacked.
 */
export function seedServicePackages(db: Db, clock: Clock, ids: { salon: string }): void {
  const now = clock.now().getTime();
  const ago = (hours: number) => new Date(now - hours * 3_600_000).toISOString();
  const bridalId = newId();
  insertPackage(db, {
    ...base,
    id: DEMO_PACKAGE_ID,
    businessId: ids.salon,
    title: '5 Seans Cilt Bakımı',
    description: 'Beş seanslık derin temizlik ve nem bakımı.',
    fixedPrice: 3000,
    fulfillmentMode: 'onsite',
    category: 'guzellik',
    categoryName: 'Güzellik ve Bakım',
    createdAt: ago(24 * 30),
  });
  insertPackage(db, {
    ...base,
    id: bridalId,
    businessId: ids.salon,
    title: 'Gelin Paketi',
    description: 'Online ön görüşme, prova ve düğün günü saç ve makyaj.',
    fixedPrice: 6500,
    fulfillmentMode: 'hybrid',
    category: 'organizasyon',
    categoryName: 'Organizasyon',
    deliveryDays: 7,
    revisionCount: 2,
    remoteInputHints: { briefPlaceholder: 'Düğün tarihi ve istediğiniz tarz', referenceLabel: 'Örnek fotoğraf' },
    createdAt: ago(24 * 20),
  });
  const snapshots: Record<string, { id: string | null; mode: string; snapshot: object }> = {
    '5 Seans Cilt Bakımı': { id: DEMO_PACKAGE_ID, mode: 'onsite', snapshot: { title: '5 Seans Cilt Bakımı', fixedPrice: 3000 } },
    'Gelin Paketi': { id: bridalId, mode: 'hybrid', snapshot: { title: 'Gelin Paketi', fixedPrice: 6500, revisionCount: 2 } },
    // A package the salon has since withdrawn for good: its bookings keep their copy.
    '10 Seans Fön': { id: null, mode: 'onsite', snapshot: { title: '10 Seans Fön', fixedPrice: 1500 } },
  };
  for (const [name, s] of Object.entries(snapshots))
    prep(
      db,
      `UPDATE package_bookings SET package_id = ?, fulfillment_mode = ?, snapshot = ?, city = 'İstanbul', district = 'Kadıköy',
         brief = CASE WHEN status = 'pending' AND ? = 'hybrid' THEN 'Haziran sonunda düğünüm var, doğal bir makyaj istiyorum.' ELSE brief END
       WHERE business_id = ? AND package_name = ? AND snapshot IS NULL`,
    ).run(s.id, s.mode, JSON.stringify(s.snapshot), s.mode, ids.salon, name);

  const answered: [string, string, string, string | null, number, number][] = [
    ['Gelin Paketi', 'Gizem Koç', 'confirmed', 'in_progress', 1, 48],
    ['Gelin Paketi', 'Deniz Aydın', 'confirmed', 'awaiting_payment', 0, 30],
    ['5 Seans Cilt Bakımı', 'Selin Arslan', 'confirmed', null, 0, 20],
    ['5 Seans Cilt Bakımı', 'Burak Çelik', 'rejected', null, 0, 72],
  ];
  for (const [name, customerName, status, deliveryStatus, revisionsUsed, hours] of answered) {
    const s = snapshots[name];
    insertBooking(db, {
      id: newId(),
      businessId: ids.salon,
      branchId: null,
      packageId: s.id,
      customerId: null,
      customerUserId: null,
      customerName,
      snapshot: s.snapshot as { title: string },
      status,
      fulfillmentMode: s.mode,
      city: 'İstanbul',
      district: 'Beşiktaş',
      deliveryStatus,
      revisionsUsed,
      brief: s.mode === 'hybrid' ? 'Sonbahar düğünü için klasik topuz ve hafif makyaj.' : null,
      createdAt: ago(hours),
    });
  }
}
