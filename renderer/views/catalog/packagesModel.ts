/** Service packages and their bookings: the forms' rules and how the cards read, free of React. */

export type Mode = 'remote' | 'onsite' | 'hybrid';

export interface JobCategory {
  id: string;
  name: string;
  group?: string;
  defaultFulfillmentMode?: string;
}

export interface ServicePackage {
  _id: string;
  /** False for a branch manager looking at a package offered at every branch: the owner's to change. */
  canManage?: boolean;
  title: string;
  description?: string;
  fixedPrice?: number;
  isActive?: boolean;
  fulfillmentMode?: string;
  category?: string;
  image?: string;
  images?: string[];
  deliveryDays?: number;
  revisionCount?: number;
  branchId?: string;
  remoteInputHints?: { briefPlaceholder?: string; referenceLabel?: string };
  staffAssignable?: boolean;
  assignedStaffIds?: string[];
  rating?: number;
  reviewCount?: number;
}

export interface Booking {
  _id: string;
  status: string;
  packageSnapshot?: { title?: string; image?: string; fixedPrice?: number; revisionCount?: number };
  customerName?: string;
  fulfillmentMode?: string;
  city?: string;
  district?: string;
  deliveryStatus?: string;
  revisionsUsed?: number;
  brief?: string;
  createdAt?: string;
}

export interface PackageForm {
  fulfillmentMode: Mode;
  category: string;
  title: string;
  description: string;
  fixedPrice: string;
  deliveryDays: string;
  revisionCount: string;
  isActive: boolean;
  branchId: string;
  briefPlaceholder: string;
  referenceLabel: string;
  image: string;
  staffAssignable: boolean;
  assignedStaffIds: string[];
}

/** Anything not known is read as on-site work. */
export const modeOf = (m: string | null | undefined): Mode => (m === 'remote' || m === 'hybrid' ? m : 'onsite');
export const isRemote = (m: string | null | undefined) => m === 'remote' || m === 'hybrid';

/** Group and default mode of a category, with their fallbacks. */
export const groupOf = (c: JobCategory) => (c.group === 'remote' ? 'remote' : 'onsite');
export const defaultModeOf = (c: JobCategory | undefined): Mode => modeOf(c?.defaultFulfillmentMode);

export function emptyPackageForm(categories: JobCategory[]): PackageForm {
  const first = categories[0];
  return {
    fulfillmentMode: first ? defaultModeOf(first) : 'remote',
    category: first?.id ?? 'grafik',
    title: '',
    description: '',
    fixedPrice: '',
    deliveryDays: '',
    revisionCount: '',
    isActive: true,
    branchId: '',
    briefPlaceholder: '',
    referenceLabel: '',
    image: '',
    staffAssignable: false,
    assignedStaffIds: [],
  };
}

const text = (n: number | undefined) => (typeof n === 'number' && Number.isFinite(n) ? String(n) : '');

export function formFromPackage(p: ServicePackage): PackageForm {
  return {
    fulfillmentMode: modeOf(p.fulfillmentMode),
    category: p.category ?? 'grafik',
    title: p.title ?? '',
    description: p.description ?? '',
    fixedPrice: text(p.fixedPrice),
    deliveryDays: text(p.deliveryDays),
    revisionCount: text(p.revisionCount),
    isActive: p.isActive !== false,
    branchId: p.branchId ?? '',
    briefPlaceholder: p.remoteInputHints?.briefPlaceholder ?? '',
    referenceLabel: p.remoteInputHints?.referenceLabel ?? '',
    image: p.image ?? p.images?.[0] ?? '',
    staffAssignable: !!p.staffAssignable,
    assignedStaffIds: p.assignedStaffIds ?? [],
  };
}

/**
 * What the form sends, or the dictionary key of why it cannot. Fields hidden for on-site work keep what was
 * typed in them and are still sent.
 */
export function packagePayload(
  f: PackageForm,
  businessId: string,
  categories: JobCategory[],
): { payload: Record<string, unknown> } | { error: 'titleRequired' | 'invalidPrice' } {
  const title = f.title.trim();
  if (!title) return { error: 'titleRequired' };
  const price = f.fixedPrice.trim() === '' ? NaN : Number(f.fixedPrice);
  if (!Number.isFinite(price) || price < 1) return { error: 'invalidPrice' };
  const payload: Record<string, unknown> = {
    businessId,
    category: f.category,
    categoryName: categories.find((c) => c.id === f.category)?.name ?? f.category,
    title,
    fixedPrice: price,
    isActive: f.isActive,
    fulfillmentMode: f.fulfillmentMode,
    staffAssignable: f.staffAssignable,
    assignedStaffIds: f.staffAssignable ? f.assignedStaffIds : [],
  };
  const description = f.description.trim();
  if (description) payload.description = description;
  if (f.image) payload.image = f.image;
  if (f.deliveryDays.trim() !== '') payload.deliveryDays = Number(f.deliveryDays);
  if (f.revisionCount.trim() !== '') payload.revisionCount = Number(f.revisionCount);
  if (f.branchId) payload.branchId = f.branchId;
  if (isRemote(f.fulfillmentMode) && (f.briefPlaceholder.trim() || f.referenceLabel.trim())) {
    const hints: Record<string, string> = {};
    if (f.briefPlaceholder.trim()) hints.briefPlaceholder = f.briefPlaceholder.trim();
    if (f.referenceLabel.trim()) hints.referenceLabel = f.referenceLabel.trim();
    payload.remoteInputHints = hints;
  }
  return { payload };
}

/** The card's mode tag: written in Turkish in every language. */
export const modeTag = (m: string | undefined) => ({ remote: 'Uzaktan', hybrid: 'Hibrit', onsite: 'Yerinde' })[modeOf(m)];

export function priceText(price: number | undefined, language: string): string {
  if (typeof price !== 'number' || !Number.isFinite(price) || price < 1) return 'Fiyat sorunuz';
  return `${price.toLocaleString(language === 'en' ? 'en-US' : 'tr-TR')} ₺`;
}

/** "5 gün · 2 revizyon" under a card, or "" when neither is set. */
export function termsLine(p: ServicePackage, days: string, revisions: string): string {
  const parts: string[] = [];
  if (typeof p.deliveryDays === 'number') parts.push(`${p.deliveryDays} ${days}`);
  if (typeof p.revisionCount === 'number') parts.push(`${p.revisionCount} ${revisions}`);
  return parts.join(' · ');
}

/** Links typed one per line or comma-separated: trimmed, empties dropped. */
/** One link per line or comma; one written without a scheme, as people paste them ("drive.google.com/…"), is a web address. */
export const splitLinks = (t: string) =>
  t
    .split(/[\n,]/)
    .map((s) => s.trim())
    .filter(Boolean)
    .map((s) => (/^[a-z][a-z0-9+.-]*:/i.test(s) ? s : `https://${s}`));

export const pendingCount = (list: Booking[]) => list.filter((b) => b.status === 'pending').length;

export const STATUS_CHIP: Record<string, string> = {
  pending: 'badge-yellow',
  confirmed: 'badge-blue',
  rejected: 'badge-red',
  cancelled: 'badge-gray',
  completed: 'badge-green',
};
export const chipOf = (status: string) => STATUS_CHIP[status] ?? 'badge-gray';

/** The dictionary key of a booking's delivery state, or null when it has none to show. */
export function deliveryKey(s: string | undefined): 'awaitingPayment' | 'inProgress' | 'delivered' | null {
  if (s === 'awaiting_payment') return 'awaitingPayment';
  if (s === 'in_progress' || s === 'revision_requested') return 'inProgress';
  if (s === 'delivered') return 'delivered';
  return null;
}

/** Where a booking comes from: the remote badge, or the city and district when both are known. */
export function placeSuffix(b: Booking, remoteBadge: string): string {
  if (isRemote(b.fulfillmentMode)) return ` · ${remoteBadge}`;
  if (b.city && b.district && b.district !== '—') return ` · ${b.city} / ${b.district}`;
  return '';
}

/** What the business may do with a booking now. */
export function bookingActions(b: Booking): 'answer' | 'deliver' | 'complete' | null {
  if (b.status === 'pending') return 'answer';
  if (b.status !== 'confirmed') return null;
  if (!isRemote(b.fulfillmentMode)) return 'complete';
  return b.deliveryStatus === 'in_progress' || b.deliveryStatus === 'revision_requested' ? 'deliver' : null;
}
