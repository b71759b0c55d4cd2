-- The catalog: services (the table the dashboard and appointments already use, extended) and products,
-- each either a branch's own item (branch_id set), a single-site business's item (branch_id null) or an
-- entry of the catalog all branches share (catalog = 'shared'). Lists, options and pictures are JSON text.
ALTER TABLE services ADD COLUMN branch_id TEXT REFERENCES branches(id) ON DELETE CASCADE;
ALTER TABLE services ADD COLUMN catalog TEXT NOT NULL DEFAULT 'own' CHECK (catalog IN ('own', 'shared'));
ALTER TABLE services ADD COLUMN description TEXT NOT NULL DEFAULT '';
ALTER TABLE services ADD COLUMN category TEXT NOT NULL DEFAULT 'Diger';
ALTER TABLE services ADD COLUMN service_type TEXT NOT NULL DEFAULT '["standard"]';
ALTER TABLE services ADD COLUMN requires_appointment INTEGER NOT NULL DEFAULT 1;
ALTER TABLE services ADD COLUMN deposit_amount REAL NOT NULL DEFAULT 0;
ALTER TABLE services ADD COLUMN pricing_model TEXT NOT NULL DEFAULT 'fixed';
ALTER TABLE services ADD COLUMN variants TEXT NOT NULL DEFAULT '[]';
ALTER TABLE services ADD COLUMN option_groups TEXT NOT NULL DEFAULT '[]';
ALTER TABLE services ADD COLUMN images TEXT NOT NULL DEFAULT '[]';
ALTER TABLE services ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1;
ALTER TABLE services ADD COLUMN ortak_service_id TEXT;
ALTER TABLE services ADD COLUMN rating REAL NOT NULL DEFAULT 0;
ALTER TABLE services ADD COLUMN review_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE services ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
CREATE INDEX services_catalog ON services(business_id, catalog, branch_id, position);

CREATE TABLE products (
  id               TEXT PRIMARY KEY,
  business_id      TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id        TEXT REFERENCES branches(id) ON DELETE CASCADE,
  catalog          TEXT NOT NULL DEFAULT 'own' CHECK (catalog IN ('own', 'shared')),
  name             TEXT NOT NULL,
  description      TEXT NOT NULL DEFAULT '',
  price            REAL NOT NULL DEFAULT 0,
  category         TEXT NOT NULL DEFAULT 'Genel',
  barcode          TEXT NOT NULL DEFAULT '',
  images           TEXT NOT NULL DEFAULT '[]',
  delivery_options TEXT NOT NULL DEFAULT '[]',
  stock            REAL,
  is_available     INTEGER NOT NULL DEFAULT 1,
  is_active        INTEGER NOT NULL DEFAULT 1,
  unit_type        TEXT NOT NULL DEFAULT 'piece',
  variants         TEXT NOT NULL DEFAULT '[]',
  option_groups    TEXT NOT NULL DEFAULT '[]',
  ortak_product_id TEXT,
  rating           REAL NOT NULL DEFAULT 0,
  review_count     INTEGER NOT NULL DEFAULT 0,
  position         INTEGER NOT NULL DEFAULT 0,
  created_at       TEXT NOT NULL,
  CHECK (price >= 0),
  CHECK (stock IS NULL OR stock >= 0)
);
CREATE INDEX products_catalog ON products(business_id, catalog, branch_id, position);

-- Shared entries a branch offers unchanged.
CREATE TABLE branch_catalog_ties (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id   TEXT NOT NULL REFERENCES branches(id) ON DELETE CASCADE,
  kind        TEXT NOT NULL CHECK (kind IN ('service', 'product')),
  item_id     TEXT NOT NULL,
  position    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (branch_id, kind, item_id)
);

-- The business's own category names, in the order they were added.
CREATE TABLE catalog_categories (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name        TEXT NOT NULL,
  position    INTEGER NOT NULL,
  PRIMARY KEY (business_id, name)
);

-- What the marketplace knows about a barcode: the public look-up answers from here.
CREATE TABLE barcodes (
  code     TEXT PRIMARY KEY,
  brand    TEXT NOT NULL DEFAULT '',
  name_tr  TEXT,
  name_en  TEXT,
  images   TEXT NOT NULL DEFAULT '[]',
  category TEXT NOT NULL DEFAULT ''
);
