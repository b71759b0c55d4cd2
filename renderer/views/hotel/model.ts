export interface Stay {
  _id: string;
  roomId: string;
  guestName: string;
  guestPhone?: string;
  checkInDate: string;
  checkOutDate: string;
  status: string;
}

export interface FolioOrder {
  _id: string;
  orderNumber?: string;
  totalAmount?: number;
  total?: number;
}

export interface Folio {
  stay: Stay;
  folio: { total?: number; balance?: number; orders?: FolioOrder[] };
}

export interface BoardRoom {
  id: string;
  name: string;
  status?: unknown;
}

export interface NewStayForm {
  roomId: string;
  guestName: string;
  guestPhone: string;
  checkInDate: string;
  checkOutDate: string;
  notes: string;
}

const present = (v: unknown) => v !== undefined && v !== null && v !== '';

/** The board's rooms from the business answer: `business.businessTypeConfig.rooms`, else a top-level config, else none. */
export function boardRooms(answer: unknown): BoardRoom[] {
  const a = (answer ?? {}) as { business?: { businessTypeConfig?: { rooms?: unknown } }; businessTypeConfig?: { rooms?: unknown } };
  const list = Array.isArray(a.business?.businessTypeConfig?.rooms)
    ? a.business!.businessTypeConfig!.rooms
    : Array.isArray(a.businessTypeConfig?.rooms)
      ? a.businessTypeConfig!.rooms
      : [];
  return (list as Record<string, unknown>[]).filter((r) => !!r && typeof r === 'object').map((r) => ({
    id: String(present(r.id) ? r.id : present(r._id) ? r._id : present(r.name) ? r.name : ''),
    name: String(present(r.name) ? r.name : present(r.id) ? r.id : 'Oda'),
    status: r.status,
  }));
}

export const occupiedRoomIds = (active: readonly Stay[]) => new Set(active.map((s) => s.roomId));

/** Rooms a new stay can be put in: not occupied, and open (a room under maintenance or closed takes no guest). */
export const bookableRooms = (rooms: readonly BoardRoom[], occupied: ReadonlySet<string>) =>
  rooms.filter((r) => !occupied.has(r.id) && (r.status === undefined || r.status === null || r.status === '' || r.status === 'available'));

/** Local midnight to the next local midnight. */
function todayBounds(now: Date): [number, number] {
  const start = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
  const end = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
  return [start, end];
}

const within = (text: string, [start, end]: [number, number]) => {
  const t = Date.parse(text); // a bare date reads as midnight UTC
  return Number.isFinite(t) && t >= start && t < end;
};

export function figures(stays: readonly Stay[], now: Date) {
  const today = todayBounds(now);
  return {
    occupied: stays.filter((s) => s.status === 'active').length,
    arriving: stays.filter((s) => s.status !== 'cancelled' && within(s.checkInDate, today)).length,
    departing: stays.filter((s) => s.status === 'active' && within(s.checkOutDate, today)).length,
  };
}

const lowerTR = (s: string) => s.toLocaleLowerCase('tr-TR');

/** Guest name, phone and room name (else its id), joined and lower-cased the Turkish way, contain the query. */
export function searchStays(stays: readonly Stay[], query: string, rooms: readonly BoardRoom[]): Stay[] {
  const q = lowerTR(query.trim());
  if (q === '') return [...stays];
  const names = new Map(rooms.map((r) => [r.id, r.name]));
  return stays.filter((s) => lowerTR([s.guestName, s.guestPhone ?? '', names.get(s.roomId) ?? s.roomId].join(' ')).includes(q));
}

export const roomName = (rooms: readonly BoardRoom[], id: string) => rooms.find((r) => r.id === id)?.name ?? id;

/** Today's UTC date and the UTC date 24 hours later, empty texts. */
export function defaultStayForm(now: Date): NewStayForm {
  return {
    roomId: '',
    guestName: '',
    guestPhone: '',
    checkInDate: now.toISOString().slice(0, 10),
    checkOutDate: new Date(now.getTime() + 86_400_000).toISOString().slice(0, 10),
    notes: '',
  };
}

export type Housekeeping = 'needs' | 'in_progress' | 'ready';
export const HOUSEKEEPING: Record<Housekeeping, { label: string; next: Housekeeping; style: string }> = {
  needs: { label: 'Temizlik Bekliyor', next: 'in_progress', style: 'bg-red-100 text-red-800 dark:bg-red-500/20 dark:text-red-200' },
  in_progress: { label: 'Temizleniyor', next: 'ready', style: 'bg-blue-100 text-blue-800 dark:bg-blue-500/20 dark:text-blue-200' },
  ready: { label: 'Hazır', next: 'needs', style: 'bg-green-100 text-green-800 dark:bg-green-500/20 dark:text-green-200' },
};

/** "#" and the order number, else the last six characters of its id; the amount, else the total, else 0. */
export const folioLine = (o: FolioOrder) => ({
  label: `#${present(o.orderNumber) ? o.orderNumber : String(o._id ?? '').slice(-6)}`,
  amount: typeof o.totalAmount === 'number' ? o.totalAmount : typeof o.total === 'number' ? o.total : 0,
});
