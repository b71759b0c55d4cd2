-- Fixed-price job offers a customer books as a whole, and what a booking of one carries.

-- `branch_id` NULL offers the package at every branch. `remote_input_hints` and `assigned_staff_ids` are JSON.
CREATE TABLE service_packages (
  id                 TEXT PRIMARY KEY,
  business_id        TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id          TEXT REFERENCES branches(id) ON DELETE SET NULL,
  title              TEXT NOT NULL,
  description        TEXT,
  fixed_price        REAL NOT NULL CHECK (fixed_price >= 1),
  is_active          INTEGER NOT NULL DEFAULT 1,
  fulfillment_mode   TEXT NOT NULL CHECK (fulfillment_mode IN ('remote', 'onsite', 'hybrid')),
  category           TEXT NOT NULL,
  category_name      TEXT,
  image              TEXT,
  delivery_days      INTEGER,
  revision_count     INTEGER,
  remote_input_hints TEXT,
  staff_assignable   INTEGER NOT NULL DEFAULT 0,
  assigned_staff_ids TEXT NOT NULL DEFAULT '[]',
  created_at         TEXT NOT NULL,
  updated_at         TEXT NOT NULL
);
CREATE INDEX service_packages_business ON service_packages(business_id, created_at);

-- A booking keeps the package as it was when booked (`snapshot`, JSON), so later edits or a deletion change
-- nothing the customer agreed to. Older rows carry only `package_name`.
ALTER TABLE package_bookings ADD COLUMN package_id TEXT;
ALTER TABLE package_bookings ADD COLUMN branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL;
ALTER TABLE package_bookings ADD COLUMN customer_user_id TEXT REFERENCES users(id) ON DELETE SET NULL;
ALTER TABLE package_bookings ADD COLUMN customer_name TEXT;
ALTER TABLE package_bookings ADD COLUMN snapshot TEXT;
ALTER TABLE package_bookings ADD COLUMN fulfillment_mode TEXT NOT NULL DEFAULT 'onsite';
ALTER TABLE package_bookings ADD COLUMN city TEXT;
ALTER TABLE package_bookings ADD COLUMN district TEXT;
ALTER TABLE package_bookings ADD COLUMN delivery_status TEXT;
ALTER TABLE package_bookings ADD COLUMN revisions_used INTEGER NOT NULL DEFAULT 0;
ALTER TABLE package_bookings ADD COLUMN brief TEXT;
ALTER TABLE package_bookings ADD COLUMN reject_reason TEXT;
ALTER TABLE package_bookings ADD COLUMN deliverable_urls TEXT;
ALTER TABLE package_bookings ADD COLUMN delivery_note TEXT;
ALTER TABLE package_bookings ADD COLUMN updated_at TEXT;
