import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export interface SlotRow {
  id: string;
  name: string;
  type: string;
  status: string;
}
export interface ReservationRow {
  id: string;
  slot_id: string;
  slot_name: string;
  customer_name: string;
  customer_phone: string;
  plate_number: string | null;
  date: string;
  start_min: number;
  end_min: number;
  status: string;
  created_at: string;
}
export interface BlockRow {
  id: string;
  date: string;
  start_min: number | null;
  end_min: number | null;
  reason: string;
  all_slots: number;
  slot_id: string | null;
}

export const listSlots = (db: Db, businessId: string) =>
  prep(db, 'SELECT id, name, type, status FROM parking_slots WHERE business_id = ? ORDER BY position').all(businessId) as SlotRow[];

export const findSlot = (db: Db, businessId: string, id: string) =>
  prep(db, 'SELECT id, name, type, status FROM parking_slots WHERE business_id = ? AND id = ?').get(businessId, id) as SlotRow | undefined;

export function replaceSlots(db: Db, businessId: string, slots: SlotRow[], rateKurus: number) {
  prep(db, 'DELETE FROM parking_slots WHERE business_id = ?').run(businessId);
  const ins = prep(db, 'INSERT INTO parking_slots (business_id, id, position, name, type, status) VALUES (?, ?, ?, ?, ?, ?)');
  slots.forEach((s, i) => ins.run(businessId, s.id, i, s.name, s.type, s.status));
  prep(
    db,
    'INSERT INTO parking_settings (business_id, hourly_rate_kurus) VALUES (?, ?) ON CONFLICT (business_id) DO UPDATE SET hourly_rate_kurus = excluded.hourly_rate_kurus',
  ).run(businessId, rateKurus);
}

export const hourlyRateKurus = (db: Db, businessId: string) =>
  (
    prep(db, 'SELECT hourly_rate_kurus FROM parking_settings WHERE business_id = ?').get(businessId) as
      { hourly_rate_kurus: number } | undefined
  )?.hourly_rate_kurus ?? 0;

const RES_COLUMNS = 'id, slot_id, slot_name, customer_name, customer_phone, plate_number, date, start_min, end_min, status, created_at';

export const listReservations = (db: Db, businessId: string, date: string | undefined) =>
  (date
    ? prep(db, `SELECT ${RES_COLUMNS} FROM parking_reservations WHERE business_id = ? AND date = ? ORDER BY start_min, slot_name`).all(
        businessId,
        date,
      )
    : prep(db, `SELECT ${RES_COLUMNS} FROM parking_reservations WHERE business_id = ? ORDER BY date, start_min, slot_name`).all(
        businessId,
      )) as ReservationRow[];

/** Active reservations of a space on a day that overlap [start, end). */
export const clashingReservation = (db: Db, businessId: string, slotId: string, date: string, start: number, end: number) =>
  prep(
    db,
    "SELECT id FROM parking_reservations WHERE business_id = ? AND slot_id = ? AND date = ? AND status = 'active' AND start_min < ? AND ? < end_min LIMIT 1",
  ).get(businessId, slotId, date, end, start) as { id: string } | undefined;

/** Active reservations on a day over [start, end), of one space or (null) of all: what a new block would strand. */
export const reservationsUnder = (db: Db, businessId: string, slotId: string | null, date: string, start: number, end: number) =>
  (
    prep(
      db,
      `SELECT COUNT(*) AS n FROM parking_reservations
        WHERE business_id = ? AND (? IS NULL OR slot_id = ?) AND date = ? AND status = 'active' AND start_min < ? AND ? < end_min`,
    ).get(businessId, slotId, slotId, date, end, start) as { n: number }
  ).n;

export function insertReservation(db: Db, r: ReservationRow & { business_id: string }) {
  prep(
    db,
    `INSERT INTO parking_reservations (id, business_id, slot_id, slot_name, customer_name, customer_phone, plate_number, date, start_min, end_min, status, created_at)
     VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    r.id,
    r.business_id,
    r.slot_id,
    r.slot_name,
    r.customer_name,
    r.customer_phone,
    r.plate_number,
    r.date,
    r.start_min,
    r.end_min,
    r.status,
    r.created_at,
  );
}

export const listBlocks = (db: Db, businessId: string) =>
  prep(
    db,
    'SELECT id, date, start_min, end_min, reason, all_slots, slot_id FROM parking_blocks WHERE business_id = ? ORDER BY date, start_min',
  ).all(businessId) as BlockRow[];

export const blocksOn = (db: Db, businessId: string, date: string) =>
  prep(db, 'SELECT id, date, start_min, end_min, reason, all_slots, slot_id FROM parking_blocks WHERE business_id = ? AND date = ?').all(
    businessId,
    date,
  ) as BlockRow[];

export function insertBlock(db: Db, b: BlockRow & { business_id: string; created_at: string }) {
  prep(
    db,
    `INSERT INTO parking_blocks (id, business_id, date, start_min, end_min, reason, all_slots, slot_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(b.id, b.business_id, b.date, b.start_min, b.end_min, b.reason, b.all_slots, b.slot_id, b.created_at);
}

export const deleteReservation = (db: Db, businessId: string, id: string) =>
  prep(db, 'DELETE FROM parking_reservations WHERE business_id = ? AND id = ?').run(businessId, id).changes === 1;

export const deleteBlock = (db: Db, businessId: string, id: string) =>
  prep(db, 'DELETE FROM parking_blocks WHERE business_id = ? AND id = ?').run(businessId, id).changes === 1;
