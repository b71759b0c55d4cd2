import api, { onWrite } from '@/lib/api';
import { useAppStore } from '@/store/appStore';

/**
 * Answers several pages read (the business record with its catalog, long lists), kept by URL so that a page
 * opened again draws what the panel already has at once and asks the server behind it. The server is asked with
 * the answer's `ETag`; a 304 gives back the very same object, so nothing is parsed again and memoised work
 * keyed on it stays valid. The objects are shared between pages: read them, never change them.
 *
 * Any write this panel sends drops everything kept, so no page shows a copy older than its own write; changes made
 * elsewhere show once the revalidation behind returns. Another account (or none) starts with nothing kept.
 */

interface Entry {
  etag: string | null;
  data: unknown;
}

/** Most recently used last; a handful of business records and lists is all a session switches between. */
const MAX_ENTRIES = 16;
const entries = new Map<string, Entry>();
let generation = 0;

function remember(url: string, entry: Entry) {
  entries.delete(url);
  entries.set(url, entry);
  while (entries.size > MAX_ENTRIES) entries.delete(entries.keys().next().value as string);
}

/** The answer for `url` as the server has it now (revalidated), shared with every other reader of it. */
export async function getShared<T = unknown>(url: string): Promise<T> {
  const kept = entries.get(url);
  const startedIn = generation;
  const response = await api.get(url, {
    headers: kept?.etag ? { 'If-None-Match': kept.etag } : undefined,
    validateStatus: (s) => (s >= 200 && s < 300) || (s === 304 && !!kept?.etag),
  });
  const data = response.status === 304 && kept ? kept.data : response.data;
  // An answer that crossed a write of this panel may predate it: handed to its caller, not kept.
  if (startedIn === generation) {
    const etag = response.headers?.etag;
    remember(url, { etag: typeof etag === 'string' && etag !== '' ? etag : null, data });
  }
  return data as T;
}

/** What the panel last had for `url`, possibly out of date; undefined when it has nothing (or dropped it). */
export function lastShared<T = unknown>(url: string): T | undefined {
  return entries.get(url)?.data as T | undefined;
}

/** Drops every kept answer: after a write, a sign-in or a sign-out. */
export function forgetSharedAnswers() {
  generation++;
  entries.clear();
}

onWrite(forgetSharedAnswers);
useAppStore.subscribe((state, previous) => {
  if (state.user?._id !== previous.user?._id || state.isAuthenticated !== previous.isAuthenticated) forgetSharedAnswers();
});
