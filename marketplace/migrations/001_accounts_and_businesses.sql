-- Accounts, sessions and the browser sign-in bridge.
CREATE TABLE users (
  id            TEXT PRIMARY KEY,
  email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
  name          TEXT NOT NULL,
  phone         TEXT,
  role          TEXT NOT NULL,
  extra_roles   TEXT NOT NULL DEFAULT '[]',
  is_active     INTEGER NOT NULL DEFAULT 1,
  avatar        TEXT,
  password_hash TEXT NOT NULL,
  created_at    TEXT NOT NULL
);

-- Access and realtime tokens: only the SHA-256 of the secret is kept.
CREATE TABLE access_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  kind       TEXT NOT NULL CHECK (kind IN ('access', 'socket')),
  expires_at TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX access_tokens_user ON access_tokens(user_id);

-- Rotating refresh tokens; a family is one sign-in and everything renewed from it.
CREATE TABLE refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  user_id    TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  family_id  TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  created_at TEXT NOT NULL,
  used_at    TEXT,
  revoked_at TEXT
);
CREATE INDEX refresh_tokens_family ON refresh_tokens(family_id);

CREATE TABLE password_resets (
  id         TEXT PRIMARY KEY,
  email      TEXT NOT NULL,
  user_id    TEXT REFERENCES users(id) ON DELETE CASCADE,
  token_hash TEXT NOT NULL,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL
);

CREATE TABLE desktop_bridges (
  bridge_id    TEXT PRIMARY KEY,
  user_id      TEXT REFERENCES users(id) ON DELETE CASCADE,
  created_at   TEXT NOT NULL,
  expires_at   TEXT NOT NULL,
  completed_at TEXT,
  consumed_at  TEXT
);

-- Businesses, their branches and the people who run them.
CREATE TABLE businesses (
  id            TEXT PRIMARY KEY,
  owner_id      TEXT NOT NULL REFERENCES users(id),
  public_code   TEXT NOT NULL UNIQUE,
  name          TEXT NOT NULL,
  slug          TEXT NOT NULL UNIQUE,
  business_type TEXT NOT NULL DEFAULT 'classic',
  features      TEXT NOT NULL DEFAULT '{}',
  modules       TEXT NOT NULL DEFAULT '{}',
  phone         TEXT,
  address       TEXT,
  is_active     INTEGER NOT NULL DEFAULT 1,
  created_at    TEXT NOT NULL
);
CREATE INDEX businesses_owner ON businesses(owner_id);

CREATE TABLE branches (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  name        TEXT NOT NULL,
  features    TEXT NOT NULL DEFAULT '{}',
  position    INTEGER NOT NULL DEFAULT 0,
  created_at  TEXT NOT NULL
);
CREATE INDEX branches_business ON branches(business_id, position);

-- Staff accounts of a business: "businessAdmin" (whole business) or "branchAdmin" (one branch).
CREATE TABLE business_members (
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  role        TEXT NOT NULL CHECK (role IN ('businessAdmin', 'branchAdmin')),
  branch_id   TEXT REFERENCES branches(id) ON DELETE CASCADE,
  PRIMARY KEY (business_id, user_id)
);
CREATE INDEX business_members_user ON business_members(user_id);

CREATE TABLE subscriptions (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL UNIQUE REFERENCES businesses(id) ON DELETE CASCADE,
  plan        TEXT NOT NULL,
  status      TEXT NOT NULL,
  monthly_fee REAL NOT NULL,
  discount    REAL NOT NULL DEFAULT 0,
  start_date  TEXT NOT NULL,
  end_date    TEXT,
  auto_renew  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE subscription_addons (
  subscription_id TEXT NOT NULL REFERENCES subscriptions(id) ON DELETE CASCADE,
  addon_id        TEXT NOT NULL,
  start_date      TEXT,
  end_date        TEXT,
  PRIMARY KEY (subscription_id, addon_id)
);

CREATE TABLE global_settings (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE TABLE notifications (
  id          TEXT PRIMARY KEY,
  user_id     TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  business_id TEXT REFERENCES businesses(id) ON DELETE CASCADE,
  type        TEXT NOT NULL,
  title       TEXT NOT NULL,
  body        TEXT NOT NULL DEFAULT '',
  is_read     INTEGER NOT NULL DEFAULT 0,
  created_at  TEXT NOT NULL
);
CREATE INDEX notifications_user ON notifications(user_id, created_at);

CREATE TABLE uploads (
  id          TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses(id) ON DELETE CASCADE,
  user_id     TEXT NOT NULL REFERENCES users(id),
  path        TEXT NOT NULL UNIQUE,
  mime_type   TEXT NOT NULL,
  size        INTEGER NOT NULL,
  created_at  TEXT NOT NULL
);
