-- Tables of a branch that guests order from by QR code, and the table an order came from.
CREATE TABLE qr_tables (
  branch_id   TEXT NOT NULL REFERENCES branches(id) ON DELETE CASCADE,
  id          TEXT NOT NULL,
  name        TEXT NOT NULL DEFAULT '',
  status      TEXT NOT NULL DEFAULT 'empty' CHECK (status IN ('empty', 'occupied')),
  occupied_at TEXT,
  position    INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (branch_id, id),
  CHECK ((status = 'occupied') = (occupied_at IS NOT NULL))
);
-- The release sweep looks for occupied tables only.
CREATE INDEX qr_tables_occupied ON qr_tables(status, occupied_at);

-- Minutes after which an occupied table is freed by the server.
ALTER TABLE branches ADD COLUMN qr_auto_release_minutes INTEGER NOT NULL DEFAULT 60 CHECK (qr_auto_release_minutes > 0);

ALTER TABLE orders ADD COLUMN table_id TEXT;
