-- Ride dispatch: a taxi station's drivers and vehicles, and the customers' ride requests it hands to them.
-- A driver's account lives in the drivers' own application; the station keeps its id and name.
CREATE TABLE ride_drivers (
  id           TEXT PRIMARY KEY,
  business_id  TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  display_name TEXT,
  account_id   TEXT,
  account_name TEXT,
  is_active    INTEGER NOT NULL DEFAULT 1,
  created_at   TEXT NOT NULL
);
CREATE INDEX ride_drivers_business ON ride_drivers(business_id);

CREATE TABLE ride_vehicles (
  id                 TEXT PRIMARY KEY,
  business_id        TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  plate              TEXT NOT NULL,
  brand              TEXT,
  assigned_driver_id TEXT,
  created_at         TEXT NOT NULL
);
CREATE INDEX ride_vehicles_business ON ride_vehicles(business_id);

-- station_id: the station the customer asked (null: every station may take it).
-- Fares in kuruş; status: searching, accepted, driver_arriving, in_progress, completed, cancelled, expired.
CREATE TABLE ride_requests (
  id                TEXT PRIMARY KEY,
  customer_id       TEXT REFERENCES users(id) ON DELETE SET NULL,
  customer_name     TEXT NOT NULL,
  station_id        TEXT REFERENCES businesses(id) ON DELETE CASCADE,
  status            TEXT NOT NULL,
  pickup            TEXT NOT NULL,
  dropoff           TEXT NOT NULL,
  distance_km       REAL NOT NULL,
  duration_minutes  INTEGER NOT NULL,
  fare_min_kurus    INTEGER NOT NULL,
  fare_max_kurus    INTEGER NOT NULL,
  currency          TEXT NOT NULL,
  business_id       TEXT REFERENCES businesses(id) ON DELETE SET NULL,
  driver_id         TEXT REFERENCES ride_drivers(id) ON DELETE SET NULL,
  vehicle_id        TEXT REFERENCES ride_vehicles(id) ON DELETE SET NULL,
  created_at        TEXT NOT NULL,
  expires_at        TEXT NOT NULL,
  assigned_at       TEXT,
  updated_at        TEXT NOT NULL
);
CREATE INDEX ride_requests_status ON ride_requests(status, created_at);
-- A driver carries one ride at a time.
CREATE UNIQUE INDEX ride_requests_driver_busy ON ride_requests(driver_id) WHERE status IN ('accepted', 'driver_arriving', 'in_progress');
