-- A blocked period may run to the end of the day: an end of "00:00" is midnight. SQLite cannot change a CHECK, so
-- the table is built anew with the same columns and rows.
CREATE TABLE blocked_times_new (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id   TEXT REFERENCES branches(id) ON DELETE CASCADE,
  date        TEXT NOT NULL,
  all_day     INTEGER NOT NULL DEFAULT 0,
  start_time  TEXT,
  end_time    TEXT,
  created_at  TEXT NOT NULL,
  CHECK (all_day = 1 OR (start_time IS NOT NULL AND end_time IS NOT NULL AND (start_time < end_time OR end_time = '00:00')))
);
INSERT INTO blocked_times_new (id, business_id, branch_id, date, all_day, start_time, end_time, created_at)
  SELECT id, business_id, branch_id, date, all_day, start_time, end_time, created_at FROM blocked_times;
DROP TABLE blocked_times;
ALTER TABLE blocked_times_new RENAME TO blocked_times;
CREATE INDEX blocked_times_business_date ON blocked_times(business_id, date);
