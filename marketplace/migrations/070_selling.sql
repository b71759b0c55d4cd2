-- Discount campaigns and the coupons they give: automatic ("none"), typed ("code") or picked from a list
-- ("selectable"). Dates are "yyyy-MM-dd" texts read as UTC days: a campaign runs from the start of its start
-- day to the start of its end day. `usage_count` counts orders that got the discount.
CREATE TABLE campaigns (
  id               TEXT PRIMARY KEY,
  business_id      TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  branch_id        TEXT REFERENCES branches(id) ON DELETE SET NULL,
  name             TEXT NOT NULL,
  description      TEXT NOT NULL DEFAULT '',
  discount_type    TEXT NOT NULL CHECK (discount_type IN ('percentage', 'fixed')),
  discount_value   REAL NOT NULL CHECK (discount_value > 0),
  min_order_amount REAL NOT NULL DEFAULT 0 CHECK (min_order_amount >= 0),
  start_date       TEXT NOT NULL,
  end_date         TEXT NOT NULL,
  applies_to       TEXT NOT NULL DEFAULT 'all' CHECK (applies_to IN ('all', 'products', 'services')),
  max_usage_count  INTEGER CHECK (max_usage_count IS NULL OR max_usage_count >= 1),
  usage_count      INTEGER NOT NULL DEFAULT 0,
  is_active        INTEGER NOT NULL DEFAULT 1,
  coupon_type      TEXT NOT NULL DEFAULT 'none' CHECK (coupon_type IN ('none', 'code', 'selectable')),
  coupon_code      TEXT,
  created_at       TEXT NOT NULL,
  updated_at       TEXT NOT NULL,
  CHECK ((coupon_type = 'code') = (coupon_code IS NOT NULL))
);
CREATE INDEX campaigns_business ON campaigns(business_id, created_at);
-- A typed code names one campaign of its business.
CREATE UNIQUE INDEX campaigns_code ON campaigns(business_id, coupon_code) WHERE coupon_code IS NOT NULL;

-- Each order that got a campaign's discount; a customer account uses a coupon once.
CREATE TABLE campaign_uses (
  campaign_id TEXT NOT NULL REFERENCES campaigns(id) ON DELETE CASCADE,
  order_id    TEXT NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
  user_id     TEXT REFERENCES users(id) ON DELETE SET NULL,
  used_at     TEXT NOT NULL,
  PRIMARY KEY (campaign_id, order_id)
);
CREATE INDEX campaign_uses_user ON campaign_uses(campaign_id, user_id);

-- What a discounted order was before the discount, and which coupon gave it.
ALTER TABLE orders ADD COLUMN subtotal_kurus INTEGER;
ALTER TABLE orders ADD COLUMN discount_kurus INTEGER NOT NULL DEFAULT 0;
ALTER TABLE orders ADD COLUMN campaign_id TEXT REFERENCES campaigns(id) ON DELETE SET NULL;
ALTER TABLE orders ADD COLUMN coupon_code TEXT;
CREATE INDEX orders_customer ON orders(customer_id, created_at);

-- A business may block a customer: the account can then no longer order or book there.
ALTER TABLE customers ADD COLUMN is_blocked INTEGER NOT NULL DEFAULT 0;
CREATE INDEX customers_user ON customers(business_id, user_id);
