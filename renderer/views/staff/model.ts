/** The staff page's rules as plain functions. */
import { dayKey, shiftDay } from '@/lib/day';

export interface StaffMember {
  _id: string;
  displayName: string;
  profession?: string;
  avatar?: string;
  role: string;
  status: string;
  joinedAt?: string;
  isActive?: boolean;
  /** The branch the member works at; none: every branch of the business. */
  branchId?: string;
}

export interface MemberAppointment {
  _id: string;
  date: string;
  time: string;
  duration?: number;
  serviceName: string;
  customerName?: string;
  status: string;
}

type Chip = { key: string | null; style: string };

/** Role chips; `admin` and `manager` share the manager's words. An unknown role shows as it is (key null). */
export function roleChip(role: string): Chip {
  switch (role) {
    case 'owner':
      return { key: 'roleOwner', style: 'bg-purple-100 text-purple-800 dark:bg-purple-500/15 dark:text-purple-400' };
    case 'admin':
    case 'manager':
      return { key: 'roleAdmin', style: 'badge-blue' };
    case 'staff':
      return { key: 'roleStaff', style: 'badge-gray' };
    default:
      return { key: null, style: 'badge-gray' };
  }
}

const STATUS: Record<string, Chip> = {
  active: { key: 'statusActive', style: 'badge-green' },
  pending: { key: 'statusPending', style: 'badge-yellow' },
  rejected: { key: 'statusRejected', style: 'badge-red' },
  removed: { key: 'statusRemoved', style: 'badge-gray' },
};
export const statusChip = (status: string): Chip => STATUS[status] ?? { key: null, style: 'badge-gray' };

const APT: Record<string, string> = { pending: 'aptPending', confirmed: 'aptConfirmed', cancelled: 'aptCancelled', completed: 'aptCompleted' };
export const appointmentStatusKey = (status: string) => APT[status] ?? null;

export const countByStatus = (staff: StaffMember[], status: string) => staff.filter((m) => m.status === status).length;

/** The toggle and the schedule belong to members who have joined. */
export const canManage = (m: StaffMember) => m.status === 'active';

export const initialOf = (name: string) => (name.trim()[0] ?? '?').toLocaleUpperCase('tr');

const live = (a: MemberAppointment) => a.status !== 'cancelled';

export const upcomingCount = (list: MemberAppointment[], today: string) => list.filter((a) => live(a) && a.date >= today).length;

/** Days that carry a dot: those with an appointment that still stands. */
export const markedDays = (list: MemberAppointment[]) => new Set(list.filter(live).map((a) => a.date));

/** The day strip: three days before today to ten after it. */
export const stripDays = (today: Date) => Array.from({ length: 14 }, (_, i) => shiftDay(today, i - 3));

export const minutesOf = (hhmm: string) => Number(hhmm.slice(0, 2)) * 60 + Number(hhmm.slice(3, 5));
const hhmm = (minutes: number) => `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;

/** The end of an appointment, "HH:mm"; hours run on past midnight rather than wrap. */
export const endOf = (a: Pick<MemberAppointment, 'time' | 'duration'>) => hhmm(minutesOf(a.time) + (a.duration ?? 0));

export const dayList = (list: MemberAppointment[], day: string) => list.filter((a) => a.date === day).sort((x, y) => x.time.localeCompare(y.time));

export const PX_PER_MIN = 1.5;
export const MIN_BLOCK_PX = 40;

export interface Timeline {
  /** Minutes after midnight where the drawing starts (a whole hour) and ends. */
  start: number;
  end: number;
  hours: { label: string; top: number }[];
  blocks: { appointment: MemberAppointment; top: number; height: number; end: string }[];
  height: number;
}

/**
 * The day drawn as a column: from the earlier of 09:00 and the first start (down to its hour) to the later of
 * 19:00 and the last end, 1.5 pixels a minute; cancelled appointments are left out. Null for an empty day.
 */
export function timeline(dayAppointments: MemberAppointment[]): Timeline | null {
  const shown = dayAppointments.filter(live);
  if (shown.length === 0) return null;
  const starts = shown.map((a) => minutesOf(a.time));
  const ends = shown.map((a) => minutesOf(a.time) + (a.duration ?? 0));
  const start = Math.floor(Math.min(9 * 60, ...starts) / 60) * 60;
  const end = Math.max(19 * 60, ...ends);
  const hours = [];
  for (let m = start; m <= end; m += 60) hours.push({ label: `${String(m / 60).padStart(2, '0')}:00`, top: (m - start) * PX_PER_MIN });
  return {
    start,
    end,
    hours,
    blocks: shown.map((a) => ({
      appointment: a,
      top: (minutesOf(a.time) - start) * PX_PER_MIN,
      height: Math.max(MIN_BLOCK_PX, (a.duration ?? 0) * PX_PER_MIN),
      end: endOf(a),
    })),
    height: (end - start) * PX_PER_MIN,
  };
}

export const todayKey = () => dayKey(new Date());
