-- Access and realtime tokens remember the sign-in (refresh-token family) they came from, so that signing out
-- ends them, and the realtime connections opened with them, at once.
ALTER TABLE access_tokens ADD COLUMN family_id TEXT;
CREATE INDEX access_tokens_family ON access_tokens(family_id);
