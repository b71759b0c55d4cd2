-- Delivery zones: the neighbourhoods a business delivers to, in the order they were chosen, each with its
-- minimum basket and delivery fee. Ids are the panel's neighbourhood slugs, kept as sent.
CREATE TABLE delivery_zones (
  business_id      TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  neighborhood_id  TEXT NOT NULL,
  position         INTEGER NOT NULL,
  min_order_amount REAL NOT NULL DEFAULT 0,
  delivery_fee     REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (business_id, neighborhood_id)
);

-- Area boundaries (the stand-in of the boundary service): one GeoJSON geometry per district and neighbourhood,
-- keyed by the city's ASCII slug; position keeps the order features are answered in.
CREATE TABLE geo_districts (
  city_slug TEXT NOT NULL,
  name      TEXT NOT NULL,
  position  INTEGER NOT NULL,
  geometry  TEXT NOT NULL,
  PRIMARY KEY (city_slug, name)
);
CREATE TABLE geo_neighborhoods (
  city_slug  TEXT NOT NULL,
  district   TEXT NOT NULL,
  name       TEXT NOT NULL,
  clean_name TEXT NOT NULL,
  position   INTEGER NOT NULL,
  geometry   TEXT NOT NULL,
  PRIMARY KEY (city_slug, district, name)
);
CREATE INDEX geo_neighborhoods_city ON geo_neighborhoods(city_slug, position);
