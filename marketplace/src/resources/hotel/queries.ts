import type { Db } from '../../core/db.js';
import { parseJson, prep } from '../../core/db.js';

export interface StayRow {
  id: string;
  business_id: string;
  room_id: string;
  guest_name: string;
  guest_phone: string | null;
  check_in_date: string;
  check_out_date: string;
  notes: string | null;
  status: string;
  created_at: string;
  checked_out_at: string | null;
}

export const toStay = (s: StayRow) => ({
  _id: s.id,
  id: s.id,
  roomId: s.room_id,
  guestName: s.guest_name,
  guestPhone: s.guest_phone ?? undefined,
  checkInDate: s.check_in_date,
  checkOutDate: s.check_out_date,
  notes: s.notes ?? '',
  status: s.status,
  createdAt: s.created_at,
  checkedOutAt: s.checked_out_at ?? undefined,
});

export type Room = Record<string, unknown> & { id: string; name: string; status: string };

export const listRooms = (db: Db, businessId: string): Room[] =>
  (prep(db, 'SELECT data FROM hotel_rooms WHERE business_id = ? ORDER BY position').all(businessId) as { data: string }[]).map((r) =>
    parseJson<Room>(r.data, { id: '', name: '', status: 'available' }),
  );

export const findRoom = (db: Db, businessId: string, id: string) => {
  const row = prep(db, 'SELECT data FROM hotel_rooms WHERE business_id = ? AND id = ?').get(businessId, id) as { data: string } | undefined;
  return row ? parseJson<Room>(row.data, { id, name: id, status: 'available' }) : undefined;
};

export function replaceRooms(db: Db, businessId: string, rooms: Room[]) {
  prep(db, 'DELETE FROM hotel_rooms WHERE business_id = ?').run(businessId);
  const ins = prep(db, 'INSERT INTO hotel_rooms (business_id, id, position, name, status, data) VALUES (?, ?, ?, ?, ?, ?)');
  rooms.forEach((r, i) => ins.run(businessId, r.id, i, r.name, r.status, JSON.stringify(r)));
}

export interface SettingsRow {
  deposit_amount_kurus: number;
  deposit_percent: number;
  check_in_time: string;
  check_out_time: string;
  facilities: string;
}

export const findSettings = (db: Db, businessId: string) =>
  prep(db, 'SELECT * FROM hotel_settings WHERE business_id = ?').get(businessId) as SettingsRow | undefined;

export function saveSettings(db: Db, businessId: string, s: SettingsRow) {
  prep(
    db,
    `INSERT INTO hotel_settings (business_id, deposit_amount_kurus, deposit_percent, check_in_time, check_out_time, facilities)
     VALUES (?, ?, ?, ?, ?, ?)
     ON CONFLICT (business_id) DO UPDATE SET deposit_amount_kurus = excluded.deposit_amount_kurus,
       deposit_percent = excluded.deposit_percent, check_in_time = excluded.check_in_time,
       check_out_time = excluded.check_out_time, facilities = excluded.facilities`,
  ).run(businessId, s.deposit_amount_kurus, s.deposit_percent, s.check_in_time, s.check_out_time, s.facilities);
}

export const listStays = (db: Db, businessId: string, status: string | undefined) =>
  (status
    ? prep(db, 'SELECT * FROM hotel_stays WHERE business_id = ? AND status = ? ORDER BY check_in_date DESC, created_at DESC').all(
        businessId,
        status,
      )
    : prep(db, 'SELECT * FROM hotel_stays WHERE business_id = ? ORDER BY check_in_date DESC, created_at DESC').all(
        businessId,
      )) as StayRow[];

export const findStay = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT * FROM hotel_stays WHERE business_id = ? AND id = ?').get(businessId, id) as StayRow | undefined;

export const activeStayInRoom = (db: Db, businessId: string, roomId: string) =>
  prep(db, "SELECT id FROM hotel_stays WHERE business_id = ? AND room_id = ? AND status = 'active'").get(businessId, roomId) as
    { id: string } | undefined;

export function insertStay(db: Db, s: Omit<StayRow, 'checked_out_at'> & { checked_out_at?: string | null }) {
  prep(
    db,
    `INSERT INTO hotel_stays (id, business_id, room_id, guest_name, guest_phone, check_in_date, check_out_date, notes, status, created_at, checked_out_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    s.id,
    s.business_id,
    s.room_id,
    s.guest_name,
    s.guest_phone,
    s.check_in_date,
    s.check_out_date,
    s.notes,
    s.status,
    s.created_at,
    s.checked_out_at ?? null,
  );
}

/** Closes the stay only while it is still in house; false when someone else closed it first. */
export const checkOut = (db: Db, id: string, at: string) =>
  prep(db, "UPDATE hotel_stays SET status = 'checked_out', checked_out_at = ? WHERE id = ? AND status = 'active'").run(at, id).changes ===
  1;

export interface ChargeRow {
  id: string;
  order_number: string;
  total_kurus: number;
  status: string;
  created_at: string;
}

/** The orders charged to the stay; cancelled ones are listed by nobody and owe nothing. */
export const stayCharges = (db: Db, stayId: string) =>
  prep(
    db,
    "SELECT id, order_number, total_kurus, status, created_at FROM orders WHERE stay_id = ? AND status != 'cancelled' ORDER BY created_at",
  ).all(stayId) as ChargeRow[];

export const setOrderStay = (db: Db, orderId: string, stayId: string) =>
  prep(db, 'UPDATE orders SET stay_id = ? WHERE id = ?').run(stayId, orderId);

export const markStayOrdersPaid = (db: Db, stayId: string, at: string) =>
  prep(
    db,
    "UPDATE orders SET payment_status = 'paid', paid_at = ?, updated_at = ? WHERE stay_id = ? AND status != 'cancelled' AND payment_status != 'paid'",
  ).run(at, at, stayId);

export interface PaymentRow {
  id: string;
  method: string;
  amount_kurus: number;
  created_at: string;
}

export const stayPayments = (db: Db, stayId: string) =>
  prep(db, 'SELECT id, method, amount_kurus, created_at FROM hotel_folio_payments WHERE stay_id = ? ORDER BY created_at, rowid').all(
    stayId,
  ) as PaymentRow[];

export const insertPayment = (db: Db, p: PaymentRow & { stay_id: string }) =>
  prep(db, 'INSERT INTO hotel_folio_payments (id, stay_id, method, amount_kurus, created_at) VALUES (?, ?, ?, ?, ?)').run(
    p.id,
    p.stay_id,
    p.method,
    p.amount_kurus,
    p.created_at,
  );
