-- Branches as their own records: active or not, and one head office per business that cannot be deleted.
ALTER TABLE branches ADD COLUMN is_active INTEGER NOT NULL DEFAULT 1;
ALTER TABLE branches ADD COLUMN is_main INTEGER NOT NULL DEFAULT 0;
UPDATE branches SET is_main = 1
 WHERE id = (SELECT b2.id FROM branches b2 WHERE b2.business_id = branches.business_id ORDER BY b2.position, b2.id LIMIT 1);

-- What a branch manager may do there, as the owner chose it when adding them.
ALTER TABLE business_members ADD COLUMN manager_role TEXT NOT NULL DEFAULT 'full'
  CHECK (manager_role IN ('full', 'products_full', 'products_branch_only', 'branch_settings', 'readonly', 'custom'));
