import api from '@/lib/api';
import { unwrapAppointments, type Appointment, type BlockedTime, type blockBody, type createBody } from './model';

const q = encodeURIComponent;

export async function fetchDay(businessId: string, date: string): Promise<Appointment[]> {
  const { data } = await api.get(`/api/vendor/appointments?date=${q(date)}&businessId=${q(businessId)}`);
  return unwrapAppointments(data);
}

export async function changeStatus(businessId: string, appointmentId: string, status: string): Promise<void> {
  await api.patch('/api/vendor/appointments', { appointmentId, status, businessId });
}

export async function createAppointment(body: ReturnType<typeof createBody>): Promise<void> {
  await api.post('/api/vendor/appointments', body);
}

export async function fetchBlocked(businessId: string, date: string): Promise<BlockedTime[]> {
  const { data } = await api.get(`/api/vendor/appointments/blocked?businessId=${q(businessId)}&date=${q(date)}`);
  return Array.isArray(data?.blockedTimes) ? data.blockedTimes : [];
}

export async function blockTime(body: ReturnType<typeof blockBody>): Promise<void> {
  await api.post('/api/vendor/appointments/blocked', body);
}

export async function unblockTime(businessId: string, id: string): Promise<void> {
  await api.delete(`/api/vendor/appointments/blocked?id=${q(id)}&businessId=${q(businessId)}`);
}
