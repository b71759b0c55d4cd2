import { createHash } from 'node:crypto';
import type { Request, Response } from 'express';
import type { Db } from './db.js';
import { prep } from './db.js';

/**
 * A mark that moves whenever the database may have changed: the rows this connection has changed since it was
 * opened (triggers included; a rolled-back write moves it too, which only costs a rebuild) and SQLite's own
 * counter of commits by other connections.
 */
export function dataVersion(db: Db): string {
  const changes = (prep(db, 'SELECT total_changes() AS n').get() as { n: number }).n;
  return `${changes}:${db.pragma('data_version', { simple: true })}`;
}

/** Whether an If-None-Match header lists the tag (weak comparison, as for a GET). */
export function namesTag(header: string | undefined, etag: string): boolean {
  if (!header) return false;
  return header.split(',').some((t) => {
    const tag = t.trim();
    return tag === '*' || tag.replace(/^W\//, '') === etag;
  });
}

interface Kept {
  version: string;
  body: string;
  etag: string;
}

/**
 * Sends answers that depend on nothing but the database and the request (never on the clock), built once per
 * change of the data and kept as their JSON text with a digest ETag. The panel's revalidations with
 * `If-None-Match` cost a look at the mark and a 304; a list of thousands of records is read, shaped and
 * serialised only after something changed. `max` answers are kept, the least recently used dropped.
 */
export function answerCache(db: Db, max = 24) {
  const kept = new Map<string, Kept>();
  return function send(req: Request, res: Response, build: () => unknown): undefined {
    // The caller's rights come from the database too; the account and the whole request name the answer.
    const key = `${req.user?.id ?? ''} ${req.originalUrl}`;
    const version = dataVersion(db);
    let entry = kept.get(key);
    if (!entry || entry.version !== version) {
      const body = JSON.stringify(build());
      entry = { version, body, etag: `"${createHash('sha1').update(body).digest('base64url')}"` };
    }
    kept.delete(key);
    kept.set(key, entry);
    while (kept.size > max) kept.delete(kept.keys().next().value as string);
    res.set('ETag', entry.etag);
    // Compared here rather than by Express: a browser sends "Cache-Control: no-cache" with a page's own
    // If-None-Match, which Express's freshness check reads as "never 304". The answer was just checked against
    // the data, which is all no-cache asks for.
    if (namesTag(req.get('if-none-match'), entry.etag)) {
      res.status(304).end();
      return undefined;
    }
    res.type('json').send(entry.body);
    return undefined;
  };
}
