-- Service jobs (repairs and other work taken in for later delivery): the third source of a business's revenue.
CREATE TABLE service_orders (
  id                        TEXT PRIMARY KEY,
  business_id               TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id                 TEXT REFERENCES branches(id) ON DELETE SET NULL,
  order_number              TEXT NOT NULL,
  customer_id               TEXT REFERENCES customers(id) ON DELETE SET NULL,
  customer_name             TEXT NOT NULL,
  customer_phone            TEXT,
  is_guest                  INTEGER NOT NULL DEFAULT 1,
  service_name              TEXT NOT NULL,
  service_price             REAL NOT NULL DEFAULT 0,
  status                    TEXT NOT NULL,
  note                      TEXT,
  vendor_note               TEXT,
  estimated_completion_date TEXT,
  created_at                TEXT NOT NULL,
  updated_at                TEXT NOT NULL,
  UNIQUE (business_id, order_number)
);
CREATE INDEX service_orders_business_created ON service_orders(business_id, created_at);
