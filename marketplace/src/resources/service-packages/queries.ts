import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';
import { modeOf } from './rules.js';

interface PackageRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  title: string;
  description: string | null;
  fixed_price: number;
  is_active: number;
  fulfillment_mode: string;
  category: string;
  category_name: string | null;
  image: string | null;
  delivery_days: number | null;
  revision_count: number | null;
  remote_input_hints: string | null;
  staff_assignable: number;
  assigned_staff_ids: string;
  rating: number | null;
  review_count: number;
}

export interface PackageFields {
  branchId: string | null;
  title: string;
  description: string | null;
  fixedPrice: number;
  isActive: boolean;
  fulfillmentMode: string;
  category: string;
  categoryName: string | null;
  image: string | null;
  deliveryDays: number | null;
  revisionCount: number | null;
  remoteInputHints: { briefPlaceholder?: string; referenceLabel?: string } | null;
  staffAssignable: boolean;
  assignedStaffIds: string[];
}

const toPackage = (r: PackageRow) => ({
  _id: r.id,
  title: r.title,
  description: r.description ?? undefined,
  fixedPrice: r.fixed_price,
  isActive: r.is_active === 1,
  fulfillmentMode: modeOf(r.fulfillment_mode),
  category: r.category,
  categoryName: r.category_name ?? undefined,
  image: r.image ?? undefined,
  images: r.image ? [r.image] : [],
  deliveryDays: r.delivery_days ?? undefined,
  revisionCount: r.revision_count ?? undefined,
  branchId: r.branch_id ?? undefined,
  remoteInputHints: parseJson<PackageFields['remoteInputHints']>(r.remote_input_hints, null) ?? undefined,
  staffAssignable: r.staff_assignable === 1,
  assignedStaffIds: parseJson<string[]>(r.assigned_staff_ids, []),
  rating: r.rating ?? 0,
  reviewCount: r.review_count,
});
export type ServicePackage = ReturnType<typeof toPackage>;

/** Ratings come from the package reviews the business's customers left. */
const SELECT_PACKAGE = `SELECT p.*, r.rating AS rating, COALESCE(r.n, 0) AS review_count FROM service_packages p
  LEFT JOIN (SELECT target_id, ROUND(AVG(rating), 1) AS rating, COUNT(*) AS n FROM catalog_reviews
             WHERE review_type = 'package' GROUP BY target_id) r ON r.target_id = p.id`;

/** A branch sees its own packages and those offered at every branch; null sees all. */
export const listPackages = (db: Db, businessId: string, branchId: string | null) =>
  (
    prep(
      db,
      `${SELECT_PACKAGE} WHERE p.business_id = ? AND (? IS NULL OR p.branch_id IS NULL OR p.branch_id = ?) ORDER BY p.created_at DESC, p.id`,
    ).all(businessId, branchId, branchId) as PackageRow[]
  ).map(toPackage);

export const findPackage = (db: Db, businessId: string, id: string) => {
  const r = prep(db, `${SELECT_PACKAGE} WHERE p.business_id = ? AND p.id = ?`).get(businessId, id) as PackageRow | undefined;
  return r ? toPackage(r) : undefined;
};

export const findPackageAnywhere = (db: Db, id: string) => {
  const r = prep(db, `${SELECT_PACKAGE} WHERE p.id = ?`).get(id) as PackageRow | undefined;
  return r ? { businessId: r.business_id, ...toPackage(r) } : undefined;
};

const columns = (f: PackageFields) => [
  f.branchId,
  f.title,
  f.description,
  f.fixedPrice,
  f.isActive ? 1 : 0,
  f.fulfillmentMode,
  f.category,
  f.categoryName,
  f.image,
  f.deliveryDays,
  f.revisionCount,
  f.remoteInputHints ? JSON.stringify(f.remoteInputHints) : null,
  f.staffAssignable ? 1 : 0,
  JSON.stringify(f.assignedStaffIds),
];

export function insertPackage(db: Db, p: PackageFields & { id: string; businessId: string; createdAt: string }): void {
  prep(
    db,
    `INSERT INTO service_packages (id, business_id, branch_id, title, description, fixed_price, is_active, fulfillment_mode, category,
       category_name, image, delivery_days, revision_count, remote_input_hints, staff_assignable, assigned_staff_ids, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(p.id, p.businessId, ...columns(p), p.createdAt, p.createdAt);
}

export function updatePackage(db: Db, businessId: string, id: string, f: PackageFields, now: string): void {
  prep(
    db,
    `UPDATE service_packages SET branch_id = ?, title = ?, description = ?, fixed_price = ?, is_active = ?, fulfillment_mode = ?,
       category = ?, category_name = ?, image = ?, delivery_days = ?, revision_count = ?, remote_input_hints = ?, staff_assignable = ?,
       assigned_staff_ids = ?, updated_at = ? WHERE business_id = ? AND id = ?`,
  ).run(...columns(f), now, businessId, id);
}

export const setPackageActive = (db: Db, businessId: string, id: string, isActive: boolean, now: string) =>
  prep(db, 'UPDATE service_packages SET is_active = ?, updated_at = ? WHERE business_id = ? AND id = ?').run(
    isActive ? 1 : 0,
    now,
    businessId,
    id,
  );

export const deletePackage = (db: Db, businessId: string, id: string) =>
  prep(db, 'DELETE FROM service_packages WHERE business_id = ? AND id = ?').run(businessId, id);

interface BookingRow {
  id: string;
  business_id: string;
  branch_id: string | null;
  package_id: string | null;
  package_name: string;
  customer_name: string | null;
  customer_user_id: string | null;
  snapshot: string | null;
  status: string;
  fulfillment_mode: string;
  city: string | null;
  district: string | null;
  delivery_status: string | null;
  revisions_used: number;
  brief: string | null;
  reject_reason: string | null;
  deliverable_urls: string | null;
  delivery_note: string | null;
  created_at: string;
  completed_at: string | null;
}

export interface Snapshot {
  title: string;
  image?: string;
  fixedPrice?: number;
  revisionCount?: number;
}

const toBooking = (r: BookingRow) => ({
  _id: r.id,
  businessId: r.business_id,
  branchId: r.branch_id ?? undefined,
  packageId: r.package_id ?? undefined,
  status: r.status,
  packageSnapshot: parseJson<Snapshot | null>(r.snapshot, null) ?? { title: r.package_name },
  customerName: r.customer_name ?? undefined,
  fulfillmentMode: modeOf(r.fulfillment_mode),
  city: r.city ?? undefined,
  district: r.district ?? undefined,
  deliveryStatus: r.delivery_status ?? undefined,
  revisionsUsed: r.revisions_used,
  brief: r.brief ?? undefined,
  rejectReason: r.reject_reason ?? undefined,
  deliverableUrls: parseJson<string[]>(r.deliverable_urls, []),
  deliveryNote: r.delivery_note ?? undefined,
  createdAt: r.created_at,
  completedAt: r.completed_at ?? undefined,
});
export type Booking = ReturnType<typeof toBooking>;

/** Older rows name their customer only through the customer record. */
const SELECT_BOOKING = `SELECT b.*, COALESCE(b.customer_name, c.name) AS customer_name FROM package_bookings b
  LEFT JOIN customers c ON c.id = b.customer_id`;

export const listBookings = (db: Db, businessId: string, branchId: string | null, status: string | null) =>
  (
    prep(
      db,
      `${SELECT_BOOKING} WHERE b.business_id = ? AND (? IS NULL OR b.branch_id IS NULL OR b.branch_id = ?) AND (? IS NULL OR b.status = ?)
       ORDER BY b.created_at DESC, b.id LIMIT 500`,
    ).all(businessId, branchId, branchId, status, status) as BookingRow[]
  ).map(toBooking);

export const findBooking = (db: Db, id: string) => {
  const r = prep(db, `${SELECT_BOOKING} WHERE b.id = ?`).get(id) as BookingRow | undefined;
  return r ? toBooking(r) : undefined;
};

export function insertBooking(
  db: Db,
  b: {
    id: string;
    businessId: string;
    branchId: string | null;
    packageId: string | null;
    customerId: string | null;
    customerUserId: string | null;
    customerName: string;
    snapshot: Snapshot;
    status: string;
    fulfillmentMode: string;
    city?: string | null;
    district?: string | null;
    deliveryStatus?: string | null;
    revisionsUsed?: number;
    brief?: string | null;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO package_bookings (id, business_id, branch_id, package_id, customer_id, customer_user_id, customer_name, package_name, snapshot,
       status, fulfillment_mode, city, district, delivery_status, revisions_used, brief, created_at, updated_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    b.id,
    b.businessId,
    b.branchId,
    b.packageId,
    b.customerId,
    b.customerUserId,
    b.customerName,
    b.snapshot.title,
    JSON.stringify(b.snapshot),
    b.status,
    b.fulfillmentMode,
    b.city ?? null,
    b.district ?? null,
    b.deliveryStatus ?? null,
    b.revisionsUsed ?? 0,
    b.brief ?? null,
    b.createdAt,
    b.createdAt,
  );
}

/** Writes an action's outcome only while the booking is still as it was read, so two answers cannot both land. */
export function answerBooking(
  db: Db,
  id: string,
  from: { status: string; deliveryStatus: string | null },
  to: {
    status: string;
    deliveryStatus: string | null;
    rejectReason?: string | null;
    deliverableUrls?: string[];
    deliveryNote?: string | null;
  },
  now: string,
): boolean {
  return (
    prep(
      db,
      `UPDATE package_bookings SET status = ?, delivery_status = ?, reject_reason = COALESCE(?, reject_reason),
         deliverable_urls = COALESCE(?, deliverable_urls), delivery_note = COALESCE(?, delivery_note),
         completed_at = CASE WHEN ? = 'completed' THEN ? ELSE completed_at END, updated_at = ?
       WHERE id = ? AND status = ? AND delivery_status IS ?`,
    ).run(
      to.status,
      to.deliveryStatus,
      to.rejectReason ?? null,
      to.deliverableUrls ? JSON.stringify(to.deliverableUrls) : null,
      to.deliveryNote ?? null,
      to.status,
      now,
      now,
      id,
      from.status,
      from.deliveryStatus,
    ).changes === 1
  );
}
