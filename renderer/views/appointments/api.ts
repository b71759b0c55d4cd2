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

/** Resolves with the server's warnings: a booking the operator took is recorded even outside the hours or in a block. */
export async function createAppointment(body: ReturnType<typeof createBody>): Promise<string[]> {
  const { data } = await api.post('/api/vendor/appointments', body);
  return Array.isArray(data?.warnings) ? data.warnings.filter((w: unknown): w is string => typeof w === 'string') : [];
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
