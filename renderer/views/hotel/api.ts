import api from '@/lib/api';
import type { Folio, NewStayForm, Stay } from './model';

const base = (slug: string) => `/api/businesses/${encodeURIComponent(slug)}`;
const staysOf = (data: unknown): Stay[] => {
  const list = (data as { stays?: unknown } | null)?.stays;
  return Array.isArray(list) ? (list as Stay[]) : [];
};

/** Active stays, all stays and the business record (for the board), asked at the same time. */
export async function fetchHotel(slug: string): Promise<{ active: Stay[]; all: Stay[]; business: unknown }> {
  const [active, all, business] = await Promise.all([
    api.get(`${base(slug)}/stays?status=active`),
    api.get(`${base(slug)}/stays`),
    api.get(base(slug)),
  ]);
  return { active: staysOf(active.data), all: staysOf(all.data), business: business.data };
}

export async function createStay(slug: string, form: NewStayForm): Promise<void> {
  await api.post(`${base(slug)}/stays`, form);
}

export async function fetchFolio(slug: string, stayId: string): Promise<Folio> {
  const { data } = await api.get(`${base(slug)}/stays/${encodeURIComponent(stayId)}/folio`);
  return data as Folio;
}

export async function closeFolio(slug: string, stayId: string): Promise<void> {
  await api.post(`${base(slug)}/stays/${encodeURIComponent(stayId)}/folio`, { paymentMethod: 'cash' });
}
