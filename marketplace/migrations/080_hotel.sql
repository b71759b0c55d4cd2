-- Hotel: the room catalogue, the desk's settings, stays and their folios.
CREATE TABLE hotel_rooms (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  id          TEXT NOT NULL,
  position    INTEGER NOT NULL,
  name        TEXT NOT NULL,
  status      TEXT NOT NULL,
  -- The whole room as the panel sent it (members the server does not know are kept).
  data        TEXT NOT NULL,
  PRIMARY KEY (business_id, id)
);

CREATE TABLE hotel_settings (
  business_id           TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  deposit_amount_kurus  INTEGER NOT NULL DEFAULT 0,
  deposit_percent       INTEGER NOT NULL DEFAULT 0,
  check_in_time         TEXT NOT NULL DEFAULT '14:00',
  check_out_time        TEXT NOT NULL DEFAULT '11:00',
  facilities            TEXT NOT NULL DEFAULT '[]'
);

-- status: reserved (arriving), active (in house), checked_out, cancelled.
CREATE TABLE hotel_stays (
  id             TEXT PRIMARY KEY,
  business_id    TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  room_id        TEXT NOT NULL,
  guest_name     TEXT NOT NULL,
  guest_phone    TEXT,
  check_in_date  TEXT NOT NULL,
  check_out_date TEXT NOT NULL,
  notes          TEXT,
  status         TEXT NOT NULL,
  created_at     TEXT NOT NULL,
  checked_out_at TEXT
);
CREATE INDEX hotel_stays_business ON hotel_stays(business_id, check_in_date);
-- A room holds at most one guest in house, whatever races the desk runs.
CREATE UNIQUE INDEX hotel_stays_one_active ON hotel_stays(business_id, room_id) WHERE status = 'active';

-- Room charges are orders of the hotel that name the stay; payments settle the folio in minor units.
ALTER TABLE orders ADD COLUMN stay_id TEXT REFERENCES hotel_stays(id) ON DELETE SET NULL;
CREATE INDEX orders_stay ON orders(stay_id) WHERE stay_id IS NOT NULL;

CREATE TABLE hotel_folio_payments (
  id           TEXT PRIMARY KEY,
  stay_id      TEXT NOT NULL REFERENCES hotel_stays(id) ON DELETE CASCADE,
  method       TEXT NOT NULL,
  amount_kurus INTEGER NOT NULL,
  created_at   TEXT NOT NULL
);
CREATE INDEX hotel_folio_payments_stay ON hotel_folio_payments(stay_id);
