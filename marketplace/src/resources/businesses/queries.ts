import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';
import type { UserRow } from '../auth/queries.js';
import { allowedFamilies, type ManagerRole } from '../../core/permissions.js';
import { businessCategories } from '../categories/queries.js';
import { tablesByBranch } from '../qr-menu/queries.js';
import type { QrTable } from '../qr-menu/rules.js';
import { deliveryZoneFields } from '../delivery-zones/queries.js';

export interface BusinessRow extends BusinessProfileRow {
  id: string;
  owner_id: string;
  public_code: string;
  name: string;
  slug: string;
  business_type: string;
  features: string;
  modules: string;
  phone: string | null;
  address: string | null;
  is_active: number;
  created_at: string;
}

/** The public profile both a business and a branch carry (migration 020). */
export interface ProfileColumns {
  description: string;
  email: string;
  whatsapp: string;
  cover_image: string;
  logo: string;
  city: string;
  district: string;
  location_lat: number | null;
  location_lng: number | null;
  working_hours: string;
  payment_settings: string | null;
}

export interface BranchRow extends ProfileColumns {
  id: string;
  business_id: string;
  name: string;
  features: string;
  position: number;
  phone: string;
  address: string;
  is_active: number;
  is_main: number;
  qr_auto_release_minutes: number;
  qr_tables_version: number;
}

/** How the signed-in account relates to a business: what the vendor guard hands to handlers. */
export interface BusinessAccess {
  business: BusinessRow;
  role: 'owner' | 'admin' | 'businessAdmin' | 'branchAdmin';
  /** Set for a branch manager: the one branch they run. */
  branchId: string | null;
  /** A branch manager's role, which says what they may write there. */
  managerRole?: ManagerRole;
}

export const findBusiness = (db: Db, id: string) => prep(db, 'SELECT * FROM businesses WHERE id = ?').get(id) as BusinessRow | undefined;

export const findBusinessBySlug = (db: Db, slug: string) =>
  prep(db, 'SELECT * FROM businesses WHERE slug = ?').get(slug) as BusinessRow | undefined;

/** Owner, member (business or branch manager), or the platform's administrator; null for anyone else. */
export function resolveAccess(db: Db, user: UserRow, businessId: string): BusinessAccess | null {
  const business = findBusiness(db, businessId);
  if (!business) return null;
  if (business.owner_id === user.id) return { business, role: 'owner', branchId: null };
  const member = prep(db, 'SELECT role, branch_id, manager_role FROM business_members WHERE business_id = ? AND user_id = ?').get(
    businessId,
    user.id,
  ) as { role: 'businessAdmin' | 'branchAdmin'; branch_id: string | null; manager_role: ManagerRole } | undefined;
  if (member) return memberAccess(business, member.role, member.branch_id, member.manager_role);
  if (user.role === 'admin') return { business, role: 'admin', branchId: null };
  return null;
}

const memberAccess = (
  business: BusinessRow,
  role: BusinessAccess['role'],
  branchId: string | null,
  managerRole: ManagerRole,
): BusinessAccess => (role === 'branchAdmin' ? { business, role, branchId, managerRole } : { business, role, branchId: null });

/** Whether an access reaches a record of `branchId`: full access reaches all, a branch manager only their branch's. */
export const reachesBranch = (a: BusinessAccess, branchId: string | null | undefined) => !a.branchId || a.branchId === branchId;

/** Ids of the businesses an account owns or is a member of (the platform admin's "all" is not listed here). */
export const memberBusinessIds = (db: Db, userId: string): string[] =>
  (
    prep(
      db,
      `SELECT id FROM businesses WHERE owner_id = ?
         UNION SELECT business_id AS id FROM business_members WHERE user_id = ?`,
    ).all(userId, userId) as { id: string }[]
  ).map((r) => r.id);

export function listBusinessesFor(db: Db, user: UserRow): BusinessAccess[] {
  if (user.role === 'admin') {
    const rows = prep(db, 'SELECT * FROM businesses ORDER BY created_at, id').all() as BusinessRow[];
    return rows.map((business) => resolveAccess(db, user, business.id)!).filter(Boolean);
  }
  const rows = prep(
    db,
    `SELECT b.*, NULL AS member_role, NULL AS member_branch, NULL AS member_manager_role FROM businesses b WHERE b.owner_id = ?
       UNION ALL
       SELECT b.*, m.role AS member_role, m.branch_id AS member_branch, m.manager_role AS member_manager_role
         FROM businesses b JOIN business_members m ON m.business_id = b.id
        WHERE m.user_id = ? AND b.owner_id <> ?
       ORDER BY created_at, id`,
  ).all(user.id, user.id, user.id) as (BusinessRow & {
    member_role: string | null;
    member_branch: string | null;
    member_manager_role: ManagerRole;
  })[];
  return rows.map(({ member_role, member_branch, member_manager_role, ...business }) =>
    member_role
      ? memberAccess(business, member_role as BusinessAccess['role'], member_branch, member_manager_role)
      : { business, role: 'owner' as const, branchId: null },
  );
}

export const listBranches = (db: Db, businessId: string) =>
  prep(db, 'SELECT * FROM branches WHERE business_id = ? ORDER BY position, id').all(businessId) as BranchRow[];

export interface BusinessProfileRow extends ProfileColumns {
  website: string;
  instagram: string;
  facebook: string;
  gallery: string;
  rating: number;
  iyzico_status: string | null;
}

const locationOf = (r: ProfileColumns) =>
  r.location_lat != null && r.location_lng != null ? { location: { lat: r.location_lat, lng: r.location_lng } } : {};

/** Profile members shared by the business and branch records the panel reads. */
const profileOf = (r: ProfileColumns) => ({
  description: r.description,
  email: r.email,
  whatsapp: r.whatsapp,
  coverImage: r.cover_image,
  logo: r.logo,
  city: r.city,
  district: r.district,
  ...locationOf(r),
  workingHours: parseJson<unknown[]>(r.working_hours, []),
});

export const toBranch = (b: BranchRow, qrTables: QrTable[] = []) => ({
  _id: b.id,
  id: b.id,
  name: b.name,
  features: parseJson<Record<string, boolean>>(b.features, {}),
  phone: b.phone,
  address: b.address,
  isActive: b.is_active === 1,
  isMain: b.is_main === 1,
  ...profileOf(b),
  qrTables,
  qrAutoReleaseMinutes: b.qr_auto_release_minutes,
  qrTablesVersion: b.qr_tables_version,
});

/** The business's Google Maps link: the one its Google reviews were last stored from. */
function googleMapsLink(db: Db, businessId: string) {
  const row = prep(db, "SELECT url FROM external_review_meta WHERE business_id = ? AND source = 'google'").get(businessId) as
    { url: string } | undefined;
  return row ? { googleMapsUrl: row.url } : {};
}

/** The business as the panel reads it (`Business`); a branch manager sees only their branch. */
export function toBusiness(db: Db, a: BusinessAccess) {
  const b = a.business;
  const picks = businessCategories(db, b.id);
  const branches = listBranches(db, b.id).filter((br) => !a.branchId || br.id === a.branchId);
  const tables = tablesByBranch(db, b.id);
  return {
    _id: b.id,
    id: b.id,
    businessId: b.public_code,
    name: b.name,
    slug: b.slug,
    businessType: b.business_type,
    features: parseJson<Record<string, boolean>>(b.features, {}),
    modules: parseJson<Record<string, boolean>>(b.modules, {}),
    phone: b.phone ?? undefined,
    address: b.address ?? undefined,
    isActive: b.is_active === 1,
    ...profileOf(b),
    website: b.website,
    ...googleMapsLink(db, b.id),
    socialMedia: { instagram: b.instagram, facebook: b.facebook },
    gallery: parseJson<string[]>(b.gallery, []),
    rating: b.rating,
    categoryIds: picks.categoryIds,
    ...(picks.primaryCategoryId ? { categoryId: picks.primaryCategoryId, primaryCategoryId: picks.primaryCategoryId } : {}),
    role: a.role,
    // What the signed-in account may write here, so the panel offers only what the server allows.
    ...(a.managerRole ? { managerRole: a.managerRole } : {}),
    permissions: allowedFamilies(a),
    branches: branches.map((br) => toBranch(br, tables.get(br.id))),
    ...deliveryZoneFields(db, b.id),
    createdAt: b.created_at,
  };
}

export function insertBusiness(
  db: Db,
  b: {
    id: string;
    ownerId: string;
    publicCode: string;
    name: string;
    slug: string;
    type: string;
    features: object;
    modules: object;
    phone?: string;
    address?: string;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO businesses (id, owner_id, public_code, name, slug, business_type, features, modules, phone, address, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    b.id,
    b.ownerId,
    b.publicCode,
    b.name,
    b.slug,
    b.type,
    JSON.stringify(b.features),
    JSON.stringify(b.modules),
    b.phone ?? null,
    b.address ?? null,
    b.createdAt,
  );
}

export function insertBranch(
  db: Db,
  b: { id: string; businessId: string; name: string; features?: object; position: number; createdAt: string },
): void {
  // The first branch of a business is its head office.
  prep(
    db,
    `INSERT INTO branches (id, business_id, name, features, position, created_at, is_main)
     VALUES (?, ?, ?, ?, ?, ?, NOT EXISTS (SELECT 1 FROM branches WHERE business_id = ?))`,
  ).run(b.id, b.businessId, b.name, JSON.stringify(b.features ?? {}), b.position, b.createdAt, b.businessId);
}

export function insertMember(
  db: Db,
  m: { businessId: string; userId: string; role: 'businessAdmin' | 'branchAdmin'; branchId: string | null },
): void {
  prep(db, 'INSERT INTO business_members (business_id, user_id, role, branch_id) VALUES (?, ?, ?, ?)').run(
    m.businessId,
    m.userId,
    m.role,
    m.branchId,
  );
}
