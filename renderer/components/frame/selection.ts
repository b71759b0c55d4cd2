import { useAppStore } from '@/store/appStore';
import type { Branch, Business } from '@/store/types';
import { entityKey } from '@/store/keys';

export { entityKey, objectKey } from '@/store/keys';

export function findBusiness(list: Business[], businessId: string | null): Business | undefined {
  if (businessId == null) return undefined;
  return list.find((b) => entityKey(b) === String(businessId));
}

export function branchesOf(business: Business | undefined): Branch[] {
  return Array.isArray(business?.branches) ? business!.branches!.filter((b) => entityKey(b) !== null) : [];
}

/** Selects a business in the store (one store action). */
export function selectBusiness(business: Business, branch: 'first' | 'keep' = 'first'): void {
  useAppStore.getState().selectBusiness(business, branch);
}
