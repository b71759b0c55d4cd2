import type { DashboardSubscription } from './api';

const DAY_MS = 86_400_000;

/** Whole days up to the end date, rounded up and never below 0; null without an end date. */
export function daysLeft(endDate: string | null | undefined, now: Date = new Date()): number | null {
  if (!endDate) return null;
  const end = new Date(endDate).getTime();
  if (!Number.isFinite(end)) return null;
  return Math.max(0, Math.ceil((end - now.getTime()) / DAY_MS));
}

export type SubscriptionWarning = { kind: 'expired' } | { kind: 'expiring'; days: number } | null;

/** Expired, or seven days or fewer left (an unknown end counts as 99 days). */
export function subscriptionWarning(subscription: DashboardSubscription | null | undefined, now: Date = new Date()): SubscriptionWarning {
  if (!subscription) return null;
  if (subscription.status === 'expired') return { kind: 'expired' };
  const days = daysLeft(subscription.endDate, now) ?? 99;
  return days <= 7 ? { kind: 'expiring', days } : null;
}

export const SETTINGS_TAB_KEY = 'quelto-settings-tab';
