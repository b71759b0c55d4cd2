-- Service tracking: a guest's e-mail on the job, and each job's status history (one row per change, oldest first).
ALTER TABLE service_orders ADD COLUMN customer_email TEXT;
CREATE INDEX service_orders_business_status ON service_orders(business_id, status);
CREATE TABLE service_order_history (
  id               TEXT PRIMARY KEY,
  service_order_id TEXT NOT NULL REFERENCES service_orders(id) ON DELETE CASCADE,
  status           TEXT NOT NULL,
  note             TEXT,
  updated_at       TEXT NOT NULL
);
CREATE INDEX service_order_history_order ON service_order_history(service_order_id, updated_at);

-- The add-on that opens the service tracking page.
INSERT INTO packages (slug, type, name, description, monthly_price, position) VALUES
  ('serviceTracking', 'addon', '{"tr":"Servis Takip","en":"Service Tracking"}', '{"tr":"Tamir ve servis işlerinin aşama aşama takibi","en":"Repair and service jobs tracked stage by stage"}', 49, 10);
