-- Analytics reads a year of orders at a time: an index that covers what it sums, so no order row is read.
CREATE INDEX orders_analytics ON orders(business_id, created_at, status, total_kurus, branch_id, payment_method, customer_id);

-- The order lines, one row each, kept from orders.items by the triggers below whoever writes the order, so
-- product and option figures need no JSON parsing of a year of orders. `kurus` is the line's total. A product
-- is known by its name (lines written with and without a catalog id are the same product).
CREATE TABLE order_lines (
  order_id     TEXT NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
  line         INTEGER NOT NULL,
  business_id  TEXT NOT NULL,
  branch_id    TEXT,
  created_at   TEXT NOT NULL,
  cancelled    INTEGER NOT NULL,
  product_key  TEXT NOT NULL,
  product_id   TEXT,
  product_name TEXT NOT NULL,
  quantity     INTEGER NOT NULL,
  kurus        INTEGER NOT NULL,
  options      TEXT,
  PRIMARY KEY (order_id, line)
);
CREATE INDEX order_lines_business ON order_lines(business_id, created_at, cancelled, product_key, quantity, kurus, branch_id, product_id);
CREATE INDEX order_lines_options ON order_lines(business_id, created_at, cancelled, branch_id, quantity, options) WHERE options IS NOT NULL;

-- Each order's lines as the triggers and the first fill write them.
CREATE VIEW order_line_source AS
SELECT o.id AS order_id, j.key AS line, o.business_id, o.branch_id, o.created_at, o.status = 'cancelled' AS cancelled,
       COALESCE(json_extract(j.value, '$.productName'), json_extract(j.value, '$.productId'), '') AS product_key,
       json_extract(j.value, '$.productId') AS product_id,
       COALESCE(json_extract(j.value, '$.productName'), '') AS product_name,
       COALESCE(json_extract(j.value, '$.quantity'), 0) AS quantity,
       CAST(ROUND(COALESCE(json_extract(j.value, '$.unitPrice'), 0) * 100) AS INTEGER) * COALESCE(json_extract(j.value, '$.quantity'), 0) AS kurus,
       CASE WHEN json_type(j.value, '$.options') = 'array' THEN json_extract(j.value, '$.options') END AS options
  FROM orders o, json_each(COALESCE(CASE WHEN json_valid(o.items) THEN CASE json_type(o.items) WHEN 'array' THEN o.items END END, '[]')) j
 WHERE j.type = 'object';

CREATE TRIGGER order_lines_insert AFTER INSERT ON orders BEGIN
  INSERT INTO order_lines SELECT * FROM order_line_source WHERE order_id = NEW.id;
END;

CREATE TRIGGER order_lines_update AFTER UPDATE OF items, status, branch_id, created_at, business_id ON orders BEGIN
  DELETE FROM order_lines WHERE order_id = OLD.id;
  INSERT INTO order_lines SELECT * FROM order_line_source WHERE order_id = NEW.id;
END;

-- Orders written before this migration.
INSERT INTO order_lines SELECT * FROM order_line_source;
