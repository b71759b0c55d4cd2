import api from '@/lib/api';
import type { BranchForm, BranchRecord, Manager, PackageRecord, SharedAnswer, SharedCatalog } from './model';

const q = encodeURIComponent;
const withBusiness = (businessId: string) => `?businessId=${q(businessId)}`;

export async function fetchBranches(businessId: string): Promise<BranchRecord[]> {
  const { data } = await api.get(`/api/vendor/businesses/branches${withBusiness(businessId)}`);
  const list = Array.isArray(data?.branches) ? data.branches : data;
  return Array.isArray(list) ? list : [];
}

/** The business record (the named one first, else the first); failures count as none. */
export async function fetchBusiness(businessId: string): Promise<Record<string, unknown> | null> {
  try {
    const { data } = await api.get(`/api/vendor/businesses${withBusiness(businessId)}`);
    const list: Record<string, unknown>[] = Array.isArray(data?.businesses) ? data.businesses : [];
    return list.find((b) => String(b.id ?? b._id) === businessId) ?? list[0] ?? null;
  } catch {
    return null;
  }
}

export async function fetchSharedCatalog(businessId: string): Promise<SharedCatalog> {
  const { data } = await api.get(`/api/vendor/businesses/shared-catalog${withBusiness(businessId)}`);
  return {
    defaultProducts: Array.isArray(data?.defaultProducts) ? data.defaultProducts : [],
    defaultServices: Array.isArray(data?.defaultServices) ? data.defaultServices : [],
  };
}

export async function fetchManagers(businessId: string): Promise<Manager[]> {
  const { data } = await api.get(`/api/vendor/businesses/managers${withBusiness(businessId)}`);
  return Array.isArray(data?.managers) ? data.managers : [];
}

export async function fetchPackages(businessId: string): Promise<PackageRecord[]> {
  const { data } = await api.get(`/api/vendor/business-service-packages?businessId=${q(businessId)}`);
  return Array.isArray(data?.packages) ? data.packages : [];
}

/** Writes the category list whole, naming the version it was read at; answers the new version. */
export async function saveCategories(businessId: string, customCategories: string[], version: string | undefined): Promise<string | undefined> {
  const { data } = await api.put(`/api/vendor/businesses${withBusiness(businessId)}`, {
    customCategories,
    ...(version ? { customCategoriesVersion: version } : {}),
  });
  return typeof data?.customCategoriesVersion === 'string' ? data.customCategoriesVersion : undefined;
}

export async function makeShared(businessId: string, kind: 'product' | 'service', branchId: string, itemId: string): Promise<SharedAnswer> {
  const path = kind === 'product' ? 'add-from-branch' : 'add-service-from-branch';
  const body = kind === 'product' ? { businessId, branchId, productId: itemId } : { businessId, branchId, serviceId: itemId };
  const { data } = await api.post(`/api/vendor/businesses/shared-catalog/${path}${withBusiness(businessId)}`, body);
  return (data ?? {}) as SharedAnswer;
}

export async function addManager(businessId: string, email: string, branchId: string, role: string): Promise<Manager | null> {
  const { data } = await api.post(`/api/vendor/businesses/managers${withBusiness(businessId)}`, { email: email.trim(), branchId, role, businessId });
  return (data?.manager as Manager) ?? null;
}

export async function removeManager(businessId: string, branchId: string, userId: string): Promise<void> {
  await api.delete(`/api/vendor/businesses/managers${withBusiness(businessId)}`, { data: { branchId, userId, businessId } });
}

/**
 * Adds a branch, or changes one (`id`). Switching a branch on or off is the business's to decide, so a change
 * names `isActive` only when it switches (`wasActive` differs): a branch manager can then edit their branch's profile.
 */
export async function saveBranch(businessId: string, form: BranchForm, id?: string, wasActive?: boolean): Promise<BranchRecord[]> {
  const t = (v: string) => v.trim();
  const body = {
    businessId,
    name: t(form.name),
    address: t(form.address),
    city: t(form.city),
    district: t(form.district),
    phone: t(form.phone),
    email: t(form.email),
    ...(!id || wasActive !== form.isActive ? { isActive: form.isActive } : {}),
    ...(id ? { id } : {}),
  };
  const { data } = await api.patch(`/api/vendor/businesses/branches${withBusiness(businessId)}`, body);
  return Array.isArray(data?.branches) ? data.branches : [];
}

export async function deleteBranch(businessId: string, id: string): Promise<BranchRecord[] | null> {
  const { data } = await api.delete(`/api/vendor/businesses/branches${withBusiness(businessId)}`, { data: { id, businessId } });
  return Array.isArray(data?.branches) ? data.branches : null;
}
