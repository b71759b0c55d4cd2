-- Reviews left on the marketplace's own site about a business, with the business's reply.
CREATE TABLE site_reviews (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id     TEXT REFERENCES users(id) ON DELETE SET NULL,
  user_name   TEXT NOT NULL,
  rating      REAL NOT NULL,
  comment     TEXT NOT NULL DEFAULT '',
  reply       TEXT,
  reply_date  TEXT,
  created_at  TEXT NOT NULL
);
CREATE INDEX site_reviews_business ON site_reviews(business_id, created_at);

-- Reviews of single catalog items and of service packages.
CREATE TABLE catalog_reviews (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  review_type TEXT NOT NULL CHECK (review_type IN ('catalog', 'package')),
  target_type TEXT NOT NULL CHECK (target_type IN ('product', 'service', 'package')),
  target_id   TEXT NOT NULL,
  target_name TEXT NOT NULL,
  user_name   TEXT NOT NULL,
  rating      REAL NOT NULL,
  comment     TEXT NOT NULL DEFAULT '',
  reply       TEXT,
  reply_date  TEXT,
  created_at  TEXT NOT NULL
);
CREATE INDEX catalog_reviews_business ON catalog_reviews(business_id, created_at);

-- Outside reviews (Google, Yandex) gathered for a business and kept; gathering again adds only new ones.
CREATE TABLE external_review_meta (
  business_id   TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  source        TEXT NOT NULL CHECK (source IN ('google', 'yandex')),
  url           TEXT NOT NULL,
  rating        REAL,
  total_reviews INTEGER,
  fetched_at    TEXT NOT NULL,
  PRIMARY KEY (business_id, source)
);
CREATE TABLE external_reviews (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  source      TEXT NOT NULL CHECK (source IN ('google', 'yandex')),
  author      TEXT NOT NULL,
  rating      REAL,
  text        TEXT NOT NULL DEFAULT '',
  date        TEXT NOT NULL,
  UNIQUE (business_id, source, author, date, text)
);

-- The local stand-in for the outside review sources: the review set each source shows for a place.
CREATE TABLE review_source_places (
  source        TEXT NOT NULL CHECK (source IN ('google', 'yandex')),
  place_key     TEXT NOT NULL,
  rating        REAL NOT NULL,
  total_reviews INTEGER NOT NULL,
  reviews       TEXT NOT NULL DEFAULT '[]',
  PRIMARY KEY (source, place_key)
);
