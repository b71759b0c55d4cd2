-- Scheduling: blocked periods, the members who take bookings, and what a booked slot is checked against.

-- Opening hours as the settings page writes them (seven day entries with time ranges, JSON); NULL means none
-- recorded, and then bookings are not limited by hours. A branch's own hours win over the business's.
ALTER TABLE businesses ADD COLUMN working_hours TEXT;
ALTER TABLE branches ADD COLUMN working_hours TEXT;

-- Staff members as the staff page shows them. `is_active` says whether the member takes bookings now.
ALTER TABLE staff ADD COLUMN user_id TEXT REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE staff ADD COLUMN role TEXT NOT NULL DEFAULT 'staff' CHECK (role IN ('owner', 'admin', 'manager', 'staff'));
ALTER TABLE staff ADD COLUMN status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'pending', 'rejected', 'removed'));
ALTER TABLE staff ADD COLUMN avatar TEXT;
ALTER TABLE staff ADD COLUMN joined_at TEXT;
CREATE INDEX staff_business ON staff(business_id);

-- Booked lines (JSON array) and what is still to pay after a deposit.
ALTER TABLE appointments ADD COLUMN items TEXT;
ALTER TABLE appointments ADD COLUMN remaining_amount REAL;
CREATE INDEX appointments_staff_date ON appointments(staff_id, date, time);

-- A period in which nobody can book. `branch_id` NULL blocks every branch of the business.
CREATE TABLE blocked_times (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id   TEXT REFERENCES branches(id) ON DELETE CASCADE,
  date        TEXT NOT NULL,
  all_day     INTEGER NOT NULL DEFAULT 0,
  start_time  TEXT,
  end_time    TEXT,
  created_at  TEXT NOT NULL,
  CHECK (all_day = 1 OR (start_time IS NOT NULL AND end_time IS NOT NULL AND start_time < end_time))
);
CREATE INDEX blocked_times_business_date ON blocked_times(business_id, date);
