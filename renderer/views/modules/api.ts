import api from '@/lib/api';

/** Saves the whole map; the answer's `modules`, else what was sent. */
export async function saveModules(slug: string, modules: Record<string, boolean>): Promise<Record<string, boolean>> {
  const { data } = await api.patch(`/api/businesses/${encodeURIComponent(slug)}/modules`, { modules });
  return data?.modules && typeof data.modules === 'object' ? data.modules : modules;
}
