-- Every change of a branch's tables (a save from the panel, a guest's order taking one, the automatic release)
-- counts up, so a panel that writes the whole list can be told that it was changed after it was read.
ALTER TABLE branches ADD COLUMN qr_tables_version INTEGER NOT NULL DEFAULT 0;
