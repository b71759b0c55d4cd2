-- Car parks: spaces with an hourly rate, reservations of a space for a time span of a day, and blocked times.
CREATE TABLE parking_settings (
  business_id       TEXT PRIMARY KEY REFERENCES businesses(id) ON DELETE CASCADE,
  hourly_rate_kurus INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE parking_slots (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  id          TEXT NOT NULL,
  position    INTEGER NOT NULL,
  name        TEXT NOT NULL,
  type        TEXT NOT NULL,
  -- The space's own state ("available", or "blocked" when taken out of use); occupancy is computed.
  status      TEXT NOT NULL DEFAULT 'available',
  PRIMARY KEY (business_id, id)
);

-- Times are minutes from midnight (start inclusive, end exclusive) beside their "HH:mm" text.
CREATE TABLE parking_reservations (
  id             TEXT PRIMARY KEY,
  business_id    TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  slot_id        TEXT NOT NULL,
  slot_name      TEXT NOT NULL,
  customer_name  TEXT NOT NULL,
  customer_phone TEXT NOT NULL,
  plate_number   TEXT,
  date           TEXT NOT NULL,
  start_min      INTEGER NOT NULL,
  end_min        INTEGER NOT NULL CHECK (end_min > start_min),
  status         TEXT NOT NULL,
  created_at     TEXT NOT NULL
);
CREATE INDEX parking_reservations_day ON parking_reservations(business_id, date, slot_id);

-- A space is never reserved twice for overlapping times, whichever connection writes.
CREATE TRIGGER parking_reservations_no_overlap
BEFORE INSERT ON parking_reservations
WHEN NEW.status = 'active' AND EXISTS (
  SELECT 1 FROM parking_reservations r
  WHERE r.business_id = NEW.business_id AND r.slot_id = NEW.slot_id AND r.date = NEW.date AND r.status = 'active'
    AND r.start_min < NEW.end_min AND NEW.start_min < r.end_min
)
BEGIN
  SELECT RAISE(ABORT, 'parking_overlap');
END;

-- A whole day when the minutes are null; every space when all_slots is 1.
CREATE TABLE parking_blocks (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  date        TEXT NOT NULL,
  start_min   INTEGER,
  end_min     INTEGER,
  reason      TEXT NOT NULL,
  all_slots   INTEGER NOT NULL,
  slot_id     TEXT,
  created_at  TEXT NOT NULL,
  CHECK ((start_min IS NULL AND end_min IS NULL) OR (start_min IS NOT NULL AND end_min > start_min)),
  CHECK (all_slots = 1 OR slot_id IS NOT NULL)
);
CREATE INDEX parking_blocks_day ON parking_blocks(business_id, date);
