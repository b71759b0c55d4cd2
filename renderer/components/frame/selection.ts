import { useAppStore } from '@/store/appStore';
import type { Branch, Business } from '@/store/types';

/** Businesses and branches are compared as the text of `id`, else `_id`. */
export function entityKey(entity: { id?: unknown; _id?: unknown } | null | undefined): string | null {
  if (!entity) return null;
  if (entity.id !== undefined && entity.id !== null && entity.id !== '') return String(entity.id);
  if (entity._id !== undefined && entity._id !== null && entity._id !== '') return String(entity._id);
  return null;
}

/** The database id: `_id`, else `id`. */
export function objectKey(entity: { id?: unknown; _id?: unknown }): string | null {
  if (entity._id !== undefined && entity._id !== null && entity._id !== '') return String(entity._id);
  if (entity.id !== undefined && entity.id !== null && entity.id !== '') return String(entity.id);
  return null;
}

export function findBusiness(list: Business[], businessId: string | null): Business | undefined {
  if (businessId == null) return undefined;
  return list.find((b) => entityKey(b) === String(businessId));
}

export function branchesOf(business: Business | undefined): Branch[] {
  return Array.isArray(business?.branches) ? business!.branches!.filter((b) => entityKey(b) !== null) : [];
}

/**
 * Selects a business in the store. `branch` says what happens to the branch: "first" picks its first branch
 * (or none), "keep" leaves it for the sidebar's own check.
 */
export function selectBusiness(business: Business, branch: 'first' | 'keep' = 'first'): void {
  const store = useAppStore.getState();
  store.setBusinessId(entityKey(business));
  store.setBusinessSlug(business.slug ?? null);
  store.setBusinessObjectId(objectKey(business));
  store.setBusinessFeatures(business.features ?? {});
  store.setBusinessType(business.businessType || 'classic');
  store.setModules(business.modules ?? {});
  if (branch === 'first') {
    const first = Array.isArray(business.branches) ? business.branches[0] : undefined;
    store.setSelectedBranchId(first ? entityKey(first) : null);
  }
}
