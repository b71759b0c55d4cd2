/** Payment methods a business accepts, and the arithmetic of the subscription card. */

export interface PaymentSettings {
  cash: { enabled: boolean };
  online: { enabled: boolean; [extra: string]: unknown };
}

export const DEFAULT_PAYMENT_SETTINGS: PaymentSettings = { cash: { enabled: true }, online: { enabled: false } };

export function readPaymentSettings(v: unknown): PaymentSettings {
  if (!v || typeof v !== 'object') return structuredClone(DEFAULT_PAYMENT_SETTINGS);
  const r = v as { cash?: { enabled?: unknown }; online?: Record<string, unknown> };
  return {
    cash: { enabled: r.cash?.enabled === undefined ? true : r.cash.enabled === true },
    online: { ...(r.online ?? {}), enabled: r.online?.enabled === true },
  };
}

/**
 * What a branch stores as its own features after an edit of the merged view (the business's features with the
 * branch's own over them): its own ones plus only the switches the vendor changed. Saving the whole merged view
 * would copy every business feature into the branch, so a later change of the business would no longer reach it.
 */
export function ownFeaturesToSave(
  own: Record<string, boolean>,
  shown: Record<string, boolean>,
  edited: Record<string, boolean>,
): Record<string, boolean> {
  const out = { ...own };
  for (const [key, value] of Object.entries(edited)) if (shown[key] !== value) out[key] = value;
  return out;
}

export interface Subscription {
  status?: string;
  monthlyFee?: number;
  discount?: number;
  startDate?: string | null;
  endDate?: string | null;
  autoRenew?: boolean;
  activeAddons?: unknown;
  activeAddonDetails?: unknown;
}

export interface Package {
  type?: string;
  slug?: string;
  name?: unknown;
  description?: unknown;
  monthlyPrice?: number;
}

export interface OfferedAddon {
  id: string;
  name: unknown;
  description: unknown;
  monthlyPrice: number;
}

export const DEFAULT_BASE_FEE = 599;
const HIDDEN_ADDONS = ['api', 'prioritySupport', 'advancedReports', 'multiLocation'];

export const STATUS_LABELS: Record<string, { label: [string, string]; tone: string }> = {
  active: { label: ['Aktif', 'Active'], tone: 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300' },
  trial: { label: ['Deneme', 'Trial'], tone: 'bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300' },
  expired: { label: ['Süresi Doldu', 'Expired'], tone: 'bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300' },
  cancelled: { label: ['İptal Edildi', 'Cancelled'], tone: 'bg-zinc-200 text-zinc-800 dark:bg-zinc-700 dark:text-zinc-200' },
};
export const statusOf = (s: string | undefined) => (s && Object.prototype.hasOwnProperty.call(STATUS_LABELS, s) ? s : 'cancelled');

export const baseFee = (packages: readonly Package[]) => {
  const base = packages.find((p) => p.type === 'base');
  return typeof base?.monthlyPrice === 'number' ? base.monthlyPrice : DEFAULT_BASE_FEE;
};

export const offeredAddons = (packages: readonly Package[]): OfferedAddon[] =>
  packages
    .filter((p) => p.type === 'addon' && typeof p.slug === 'string' && !HIDDEN_ADDONS.includes(p.slug))
    .map((p) => ({ id: p.slug!, name: p.name, description: p.description, monthlyPrice: typeof p.monthlyPrice === 'number' ? p.monthlyPrice : 0 }));

export const activeAddons = (s: Subscription | null): string[] =>
  Array.isArray(s?.activeAddons) ? [...new Set(s!.activeAddons.filter((a) => a !== null && a !== undefined && String(a) !== '').map(String))] : [];

const DAY_MS = 86_400_000;
export function daysLeft(endDate: string | null | undefined, now = new Date()): number {
  if (!endDate) return 0;
  const end = new Date(endDate).getTime();
  return Number.isFinite(end) ? Math.max(0, Math.ceil((end - now.getTime()) / DAY_MS)) : 0;
}
export const daysTone = (d: number) => (d < 7 ? 'text-red-600' : d < 30 ? 'text-amber-600' : 'text-green-600');

export interface PlanFigures {
  fee: number;
  monthly: number;
  addonsTotal: number;
  discountAmount: number;
  yearly: number;
  yearlyFull: number;
  saving: number;
}

/** Monthly: the subscription's fee less its discount (else the base fee), plus the chosen add-ons. */
export function planFigures(s: Subscription | null, base: number, offered: readonly OfferedAddon[], selected: readonly string[]): PlanFigures {
  const fee = s ? (s.monthlyFee ?? 0) : base;
  const discount = s?.discount ?? 0;
  const afterDiscount = s ? (discount > 0 ? Math.max(0, fee - (fee * discount) / 100) : fee) : base;
  const addonsTotal = offered.filter((a) => selected.includes(a.id)).reduce((t, a) => t + a.monthlyPrice, 0);
  const monthly = afterDiscount + addonsTotal;
  return {
    fee,
    monthly,
    addonsTotal,
    discountAmount: discount > 0 ? (fee * discount) / 100 : 0,
    yearly: monthly * 10,
    yearlyFull: monthly * 12,
    saving: monthly * 2,
  };
}

export function formatDate(value: string | null | undefined, language: string): string {
  if (!value) return '—';
  const d = new Date(value);
  if (!Number.isFinite(d.getTime())) return '—';
  return d.toLocaleDateString(language === 'tr' ? 'tr-TR' : 'en-US', { day: 'numeric', month: 'long', year: 'numeric' });
}

export const textIn = (v: unknown, language: string): string => {
  if (typeof v === 'string') return v;
  if (v && typeof v === 'object') {
    const r = v as Record<string, unknown>;
    const t = r[language] ?? r.en ?? r.tr;
    return typeof t === 'string' ? t : '';
  }
  return '';
};
