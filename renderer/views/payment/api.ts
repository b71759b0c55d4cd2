import api from '@/lib/api';
import type { Branch } from '@/store/types';

/** The named business with its branches (for the features of the selected branch). */
/** The features as a branch works with them (`merged`: the business's with the branch's own over them) and the branch's `own`. */
export async function fetchBusinessFeatures(
  businessId: string,
  branchId: string | null,
): Promise<{ merged: Record<string, boolean>; own: Record<string, boolean> | null }> {
  const { data } = await api.get(`/api/vendor/businesses?businessId=${encodeURIComponent(businessId)}`);
  const list = Array.isArray(data?.businesses) ? data.businesses : Array.isArray(data) ? data : [];
  const business = list[0] as { features?: Record<string, boolean>; branches?: Branch[] } | undefined;
  const branch = branchId ? business?.branches?.find((b) => String(b.id ?? b._id ?? '') === branchId) : undefined;
  return { merged: { ...(business?.features ?? {}), ...(branch?.features ?? {}) }, own: branch ? { ...(branch.features ?? {}) } : null };
}
