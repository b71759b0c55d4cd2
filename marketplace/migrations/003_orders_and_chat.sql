-- Orders: the note left when added items are struck, and one-off payment links.
ALTER TABLE orders ADD COLUMN cancelled_added_note TEXT;
ALTER TABLE orders ADD COLUMN paid_at TEXT;

-- A payment link: only the digest of its secret is kept; opening the link pays the order once.
CREATE TABLE payment_links (
  token_hash TEXT PRIMARY KEY,
  order_id   TEXT NOT NULL REFERENCES orders(id) ON DELETE CASCADE,
  created_by TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  used_at    TEXT
);
CREATE INDEX payment_links_order ON payment_links(order_id);

-- Chat: a conversation may name a branch and a title; read marks are per side, as the last message sequence read.
ALTER TABLE conversations ADD COLUMN branch_id TEXT REFERENCES branches(id) ON DELETE SET NULL;
ALTER TABLE conversations ADD COLUMN title TEXT;
ALTER TABLE conversations ADD COLUMN last_message_at TEXT;
ALTER TABLE conversations ADD COLUMN last_message_preview TEXT;
ALTER TABLE conversations ADD COLUMN business_read_seq INTEGER NOT NULL DEFAULT 0;
ALTER TABLE conversations ADD COLUMN customer_read_seq INTEGER NOT NULL DEFAULT 0;
CREATE INDEX conversations_business ON conversations(business_id, last_message_at);
CREATE INDEX conversations_customer ON conversations(customer_user_id, last_message_at);

CREATE TABLE chat_messages (
  seq             INTEGER PRIMARY KEY AUTOINCREMENT,
  id              TEXT NOT NULL UNIQUE,
  conversation_id TEXT NOT NULL REFERENCES conversations(id) ON DELETE CASCADE,
  sender_id       TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  from_business   INTEGER NOT NULL,
  text            TEXT NOT NULL,
  created_at      TEXT NOT NULL
);
CREATE INDEX chat_messages_conversation ON chat_messages(conversation_id, seq);
