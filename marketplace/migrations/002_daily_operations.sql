-- Customers, orders, appointments and package bookings: what the day's figures are made of.
CREATE TABLE customers (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id     TEXT REFERENCES users(id),
  name        TEXT NOT NULL,
  phone       TEXT,
  email       TEXT,
  created_at  TEXT NOT NULL
);
CREATE INDEX customers_business ON customers(business_id);

CREATE TABLE orders (
  id                  TEXT PRIMARY KEY,
  business_id         TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id           TEXT REFERENCES branches(id) ON DELETE SET NULL,
  order_number        TEXT NOT NULL,
  customer_id         TEXT REFERENCES customers(id) ON DELETE SET NULL,
  customer_name       TEXT NOT NULL DEFAULT '',
  status              TEXT NOT NULL,
  items               TEXT NOT NULL DEFAULT '[]',
  total_kurus         INTEGER NOT NULL DEFAULT 0,
  delivery_type       TEXT,
  payment_status      TEXT NOT NULL DEFAULT 'pending',
  payment_method      TEXT,
  order_source        TEXT,
  table_name          TEXT,
  context_type        TEXT,
  is_scheduled        INTEGER NOT NULL DEFAULT 0,
  scheduled_for       TEXT,
  last_confirmed_at   TEXT,
  cargo_tracking_code TEXT,
  cargo_carrier       TEXT,
  cancel_reason       TEXT,
  created_at          TEXT NOT NULL,
  updated_at          TEXT NOT NULL,
  UNIQUE (business_id, order_number)
);
CREATE INDEX orders_business_created ON orders(business_id, created_at);
CREATE INDEX orders_business_status ON orders(business_id, status);

CREATE TABLE staff (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id   TEXT REFERENCES branches(id) ON DELETE SET NULL,
  name        TEXT NOT NULL,
  title       TEXT,
  phone       TEXT,
  is_active   INTEGER NOT NULL DEFAULT 1,
  created_at  TEXT NOT NULL
);

CREATE TABLE services (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name        TEXT NOT NULL,
  duration    INTEGER NOT NULL,
  price       REAL NOT NULL,
  created_at  TEXT NOT NULL
);

-- `date` is the business's calendar day ("yyyy-MM-dd") and `time` its clock time ("HH:mm").
CREATE TABLE appointments (
  id             TEXT PRIMARY KEY,
  business_id    TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id      TEXT REFERENCES branches(id) ON DELETE SET NULL,
  customer_id    TEXT REFERENCES customers(id) ON DELETE SET NULL,
  customer_name  TEXT NOT NULL,
  phone          TEXT,
  service_name   TEXT NOT NULL,
  staff_id       TEXT REFERENCES staff(id) ON DELETE SET NULL,
  date           TEXT NOT NULL,
  time           TEXT NOT NULL,
  duration       INTEGER,
  service_price  REAL,
  status         TEXT NOT NULL,
  payment_status TEXT,
  note           TEXT,
  created_at     TEXT NOT NULL,
  updated_at     TEXT NOT NULL
);
CREATE INDEX appointments_business_date ON appointments(business_id, date, time);

CREATE TABLE package_bookings (
  id           TEXT PRIMARY KEY,
  business_id  TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  customer_id  TEXT REFERENCES customers(id) ON DELETE SET NULL,
  package_name TEXT NOT NULL,
  status       TEXT NOT NULL,
  created_at   TEXT NOT NULL,
  completed_at TEXT
);
CREATE INDEX package_bookings_business ON package_bookings(business_id, status);

-- A conversation between a business and a customer account (the realtime chat rooms).
CREATE TABLE conversations (
  id               TEXT PRIMARY KEY,
  business_id      TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  customer_user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at       TEXT NOT NULL
);
