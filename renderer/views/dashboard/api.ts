import api from '@/lib/api';

export interface DashboardAppointment {
  _id: string;
  customerName?: string;
  service?: string;
  time?: string;
  status?: string;
}

export interface DashboardOrder {
  _id: string;
  orderNumber?: string | number;
  customerName?: string;
  itemCount?: number;
  total?: number;
  status?: string;
  createdAt?: string;
}

export interface DashboardSummary {
  todayAppointments?: number;
  pendingOrders?: number;
  pendingPackageBookings?: number;
  packageBookingsCompleted?: number;
  dailyRevenue?: number;
  totalCustomers?: number;
  recentAppointments?: DashboardAppointment[];
  recentOrders?: DashboardOrder[];
}

export interface DashboardSubscription {
  status?: string;
  endDate?: string | null;
}

interface NamedBusiness {
  id?: unknown;
  _id?: unknown;
  name?: string;
  slug?: string;
}

const keyOf = (b: NamedBusiness) =>
  b.id !== undefined && b.id !== null && b.id !== '' ? String(b.id) : b._id !== undefined && b._id !== null ? String(b._id) : null;

/** The summary and the selected business's name, fetched together; either failing fails the load. */
export async function loadDashboard(businessId: string): Promise<{ summary: DashboardSummary; businessName: string }> {
  const [summaryAnswer, businessesAnswer] = await Promise.all([
    api.get(`/api/vendor/dashboard?businessId=${encodeURIComponent(businessId)}`),
    api.get('/api/vendor/businesses'),
  ]);
  const body = summaryAnswer.data;
  const summary = (body && typeof body === 'object' && body.stats && typeof body.stats === 'object' ? body.stats : body) ?? {};
  const raw = businessesAnswer.data;
  const list: NamedBusiness[] = Array.isArray(raw) ? raw : Array.isArray(raw?.businesses) ? raw.businesses : [];
  const business = list.find((b) => keyOf(b) === businessId);
  return { summary: summary as DashboardSummary, businessName: business?.name || business?.slug || '' };
}

export async function loadSubscription(businessId: string): Promise<DashboardSubscription | null> {
  const { data } = await api.get(`/api/vendor/subscription?businessId=${encodeURIComponent(businessId)}`);
  return data?.subscription && typeof data.subscription === 'object' ? data.subscription : null;
}

export async function setAppointmentStatus(businessId: string, appointmentId: string, status: 'confirmed' | 'cancelled'): Promise<void> {
  await api.patch('/api/vendor/appointments', { appointmentId, status, businessId });
}
