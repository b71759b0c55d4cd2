import api from '@/lib/api';
import type { MemberAppointment, StaffMember } from './model';

const q = encodeURIComponent;

export async function fetchStaff(businessId: string): Promise<StaffMember[]> {
  const { data } = await api.get(`/api/vendor/staff?businessId=${q(businessId)}`);
  return Array.isArray(data?.staff) ? data.staff : [];
}

export async function switchMember(businessId: string, id: string, isActive: boolean): Promise<void> {
  await api.patch(`/api/vendor/staff/${q(id)}?businessId=${q(businessId)}`, { isActive });
}

export async function fetchMemberAppointments(businessId: string, id: string): Promise<MemberAppointment[]> {
  const { data } = await api.get(`/api/vendor/staff/${q(id)}/appointments?businessId=${q(businessId)}&period=all&limit=200`);
  return Array.isArray(data?.appointments) ? data.appointments : [];
}
