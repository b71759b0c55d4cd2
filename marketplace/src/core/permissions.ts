import type { RequestHandler } from 'express';
import { forbidden } from './errors.js';
import type { BusinessAccess } from '../resources/businesses/queries.js';

/**
 * What the owner lets a branch manager do. Everyone reads what their branch shows; writes fall into families,
 * and a role is the set of families it may write. Owners, business admins and the platform administrator write
 * every family; a branch manager never writes `business` (whatever reaches beyond their branch).
 */
export const MANAGER_ROLES = ['full', 'products_full', 'products_branch_only', 'branch_settings', 'readonly', 'custom'] as const;
export type ManagerRole = (typeof MANAGER_ROLES)[number];

/**
 * `daily`: orders, point of sale, appointments, messages, the QR tables, answers to bookings. `branchCatalog`: the
 * branch's own products, services and packages. `sharedCatalog`: the shared catalog and the category names.
 * `branchSettings`: the branch's profile, hours, features and payment methods. `branch`: anything else confined
 * to the branch. `business`: business-wide writes.
 */
export const WRITE_FAMILIES = ['daily', 'branchCatalog', 'sharedCatalog', 'branchSettings', 'branch', 'business'] as const;
export type WriteFamily = (typeof WRITE_FAMILIES)[number];

const ROLE_FAMILIES: Record<ManagerRole, readonly WriteFamily[]> = {
  full: ['daily', 'branchCatalog', 'sharedCatalog', 'branchSettings', 'branch'],
  products_full: ['daily', 'branchCatalog', 'sharedCatalog'],
  products_branch_only: ['daily', 'branchCatalog'],
  branch_settings: ['daily', 'branchSettings'],
  readonly: [],
  // No custom set of rights exists yet: reading only, never more than the owner chose.
  custom: [],
};

export const ROLE_LABELS: Record<ManagerRole, string> = {
  full: 'Tam Yetki',
  products_full: 'Ürün Yöneticisi',
  products_branch_only: 'Şube Ürünleri',
  branch_settings: 'Şube Ayarları',
  readonly: 'Sadece Görüntüle',
  custom: 'Özel',
};

const FAMILY_TEXTS: Record<WriteFamily, string> = {
  daily: 'günlük işlemleri (sipariş, satış, randevu, mesaj) yapmaya',
  branchCatalog: 'şubenin ürün ve hizmetlerini değiştirmeye',
  sharedCatalog: 'ortak kataloğu ve kategorileri değiştirmeye',
  branchSettings: 'şube ayarlarını değiştirmeye',
  branch: 'bu işlemi yapmaya',
  business: 'işletme genelindeki ayarları değiştirmeye',
};

export const WHOLE_BUSINESS_ONLY = 'Bu işlem yalnızca işletme sahibine ve yöneticilerine açık';

type RoleOf = Pick<BusinessAccess, 'role' | 'managerRole'>;

/** The families an access may write: all of them for whole-business access. */
export function allowedFamilies(a: RoleOf): WriteFamily[] {
  if (a.role !== 'branchAdmin') return [...WRITE_FAMILIES];
  return [...ROLE_FAMILIES[a.managerRole ?? 'readonly']];
}

export const can = (a: RoleOf, family: WriteFamily) => allowedFamilies(a).includes(family);

/** The refusal a branch manager gets for a write their role does not allow. */
export function refusalText(a: Pick<BusinessAccess, 'managerRole'>, family: WriteFamily): string {
  if (family === 'business') return WHOLE_BUSINESS_ONLY;
  const role = a.managerRole ?? 'readonly';
  if (ROLE_FAMILIES[role].length === 0) return `Yetkiniz yalnızca görüntülemeye izin veriyor ("${ROLE_LABELS[role]}")`;
  return `"${ROLE_LABELS[role]}" yetkisi ${FAMILY_TEXTS[family]} izin vermiyor`;
}

const LABELS_EN: Record<ManagerRole, string> = {
  full: 'Full Access',
  products_full: 'Product Manager',
  products_branch_only: 'Branch Products',
  branch_settings: 'Branch Settings',
  readonly: 'View Only',
  custom: 'Custom',
};
const FAMILY_TEXTS_EN: Record<WriteFamily, string> = {
  daily: 'daily work (orders, sales, appointments, messages)',
  branchCatalog: "changing the branch's products and services",
  sharedCatalog: 'changing the shared catalog and categories',
  branchSettings: 'changing the branch settings',
  branch: 'this action',
  business: 'business-wide changes',
};
let english: Map<string, string> | null = null;

/** The English text of a role refusal (for clients that ask for English), or undefined for any other text. */
export function englishRefusal(message: string): string | undefined {
  if (!english) {
    english = new Map([[WHOLE_BUSINESS_ONLY, 'Only the owner and business admins can do this']]);
    for (const role of MANAGER_ROLES) {
      for (const family of WRITE_FAMILIES) {
        if (family === 'business') continue;
        const en =
          ROLE_FAMILIES[role].length === 0
            ? `Your role allows viewing only ("${LABELS_EN[role]}")`
            : `The "${LABELS_EN[role]}" role does not allow ${FAMILY_TEXTS_EN[family]}`;
        english.set(refusalText({ managerRole: role }, family), en);
      }
    }
  }
  return english.get(message);
}

/** Throws the 403 of a write the access may not make. */
export function requireCan(a: BusinessAccess, family: WriteFamily): void {
  if (!can(a, family)) throw forbidden(refusalText(a, family));
}

type Body = Record<string, unknown>;
type FamilyRule = WriteFamily | ((body: Body, a: BusinessAccess | undefined) => WriteFamily | null);

/** Whether the body names only these keys (besides the business). */
const onlyKeys = (body: Body, keys: string[]) => Object.keys(body).every((k) => k === 'businessId' || keys.includes(k));

/**
 * The family of every vendor write, by method and path under /api/vendor. A write missing here counts as
 * business-wide, so a new route stays closed to branch managers until it is placed. A rule answers null for a
 * request that writes nothing (a look-up sent as POST).
 */
export const VENDOR_WRITES: Record<string, FamilyRule> = {
  'PATCH /orders': 'daily',
  'POST /pos': 'daily',
  'PATCH /appointments': 'daily',
  'POST /appointments': 'daily',
  'POST /appointments/blocked': 'daily',
  'DELETE /appointments/blocked': 'daily',
  // A member's booking switch is part of running the day's appointments.
  'PATCH /staff/:id': 'daily',
  'PATCH /service-orders': 'daily',
  'POST /service-orders': 'daily',
  'POST /parking': 'daily',
  'DELETE /parking': 'daily',
  'POST /rides/:id/assign': 'daily',
  // The assistant answers from the records and gathering outside reviews keeps nothing: neither writes.
  'POST /assistant': () => null,
  'POST /external-reviews/scrape': () => null,

  'POST /services': 'branchCatalog',
  'PUT /services': 'branchCatalog',
  'DELETE /services': 'branchCatalog',
  'PATCH /services/:id/modifiers': 'branchCatalog',
  'POST /products': 'branchCatalog',
  'PUT /products': 'branchCatalog',
  'DELETE /products': 'branchCatalog',
  'PATCH /products/:id/modifiers': 'branchCatalog',
  'POST /businesses/shared-catalog/customize-for-branch': 'branchCatalog',
  'POST /business-service-packages': 'branchCatalog',
  'PATCH /business-service-packages/:id': 'branchCatalog',
  'DELETE /business-service-packages/:id': 'branchCatalog',

  'PUT /businesses/shared-catalog': 'sharedCatalog',
  'POST /businesses/shared-catalog/add-from-branch': 'sharedCatalog',
  'POST /businesses/shared-catalog/add-service-from-branch': 'sharedCatalog',
  // The category names travel alone in the business's PUT; anything else there is the business's profile.
  'PUT /businesses': (body) => (onlyKeys(body, ['customCategories', 'customCategoriesVersion']) ? 'sharedCatalog' : 'business'),

  // A branch's tables alone are the QR menu's daily work; switching a branch on or off, or adding one, is the
  // business's; the rest is the branch's profile.
  'PATCH /businesses/branches': (body) =>
    !body.id || 'isActive' in body ? 'business' : onlyKeys(body, ['id', 'qrTables', 'qrTablesVersion']) ? 'daily' : 'branchSettings',
  'PUT /payment-settings': (body, a) => (body.branchId || a?.branchId ? 'branchSettings' : 'business'),

  'DELETE /businesses/branches': 'business',
  'POST /businesses/managers': 'business',
  'DELETE /businesses/managers': 'business',
  'POST /external-reviews/save': 'business',
  // Replies speak for the whole business (the handler checks it from the review's business).
  'PATCH /catalog-reviews/:id/reply': 'business',
  'POST /campaigns': 'business',
  'PUT /campaigns': 'business',
  'DELETE /campaigns': 'business',
  // A block holds at every branch of the business.
  'PATCH /customers/block': 'business',
  'PATCH /customers/unblock': 'business',
  'PUT /businesses/update': 'business',
  'PUT /resources': 'business',
  'PATCH /hotel-reservation-settings': 'business',
  'PATCH /parking': 'business',
};

const patterns = Object.entries(VENDOR_WRITES).map(([key, rule]) => {
  const [method, path] = key.split(' ');
  return { method, re: new RegExp(`^${path.replace(/:[a-zA-Z]+/g, '[^/]+')}/?$`), rule };
});

/** The family of a vendor request (path relative to /api/vendor); null for reads. */
export function vendorWriteFamily(method: string, path: string, body: unknown, a?: BusinessAccess): WriteFamily | null {
  if (method === 'GET' || method === 'HEAD' || method === 'OPTIONS') return null;
  const found = patterns.find((p) => p.method === method && p.re.test(path));
  if (!found) return 'business';
  const b = body && typeof body === 'object' && !Array.isArray(body) ? (body as Body) : {};
  return typeof found.rule === 'function' ? found.rule(b, a) : found.rule;
}

/**
 * After the business guard: refuses a write the caller's role does not allow before any handler runs. Routes
 * that name no business find it from the record and call `requireCan` themselves.
 */
export function roleGuard(): RequestHandler {
  return (req, _res, next) => {
    const family = vendorWriteFamily(req.method, req.path, req.body, req.access);
    if (family && req.access && !can(req.access, family)) return next(forbidden(refusalText(req.access, family)));
    next();
  };
}
