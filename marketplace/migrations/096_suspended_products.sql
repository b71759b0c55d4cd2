-- Suspended products: units of a business's products donated by customers and handed out by the business.
ALTER TABLE products ADD COLUMN suspendable INTEGER NOT NULL DEFAULT 0;
-- Set by the platform's administrators: a frozen fund takes no donations and gives no hand-outs.
ALTER TABLE businesses ADD COLUMN suspended_fund_frozen INTEGER NOT NULL DEFAULT 0;

CREATE TABLE suspended_donations (
  id            TEXT PRIMARY KEY,
  business_id   TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  product_id    TEXT NOT NULL,
  product_name  TEXT NOT NULL,
  quantity      INTEGER NOT NULL CHECK (quantity > 0),
  donor_name    TEXT,
  donor_user_id TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at    TEXT NOT NULL
);
CREATE INDEX suspended_donations_business ON suspended_donations(business_id, created_at);

CREATE TABLE suspended_dispenses (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  note        TEXT NOT NULL,
  photo_url   TEXT,
  created_by  TEXT REFERENCES users(id) ON DELETE SET NULL,
  created_at  TEXT NOT NULL
);
CREATE INDEX suspended_dispenses_business ON suspended_dispenses(business_id, created_at);

CREATE TABLE suspended_dispense_items (
  dispense_id  TEXT NOT NULL REFERENCES suspended_dispenses(id) ON DELETE CASCADE,
  position     INTEGER NOT NULL,
  product_id   TEXT NOT NULL,
  product_name TEXT NOT NULL,
  quantity     INTEGER NOT NULL CHECK (quantity > 0),
  PRIMARY KEY (dispense_id, position)
);
CREATE INDEX suspended_dispense_items_product ON suspended_dispense_items(product_id);
