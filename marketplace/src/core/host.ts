import type { RequestHandler } from 'express';

const LOOPBACK_NAMES = new Set(['127.0.0.1', 'localhost', '[::1]']);

const HOST_VALUE = /^(?:[A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(?::\d{1,5})?$/;

/** The host name of a Host header value (port dropped), lower-cased; null when it is not a plain host[:port]. */
export function hostNameOf(value: string | undefined): string | null {
  if (!value || value.length > 300 || !HOST_VALUE.test(value)) return null;
  try {
    return new URL(`http://${value}`).hostname;
  } catch {
    return null;
  }
}

/**
 * Answers only requests addressed to this server by a loopback name or by its configured public address. A page
 * on another site that rebinds its own name to 127.0.0.1 sends that name as Host, so it is refused here instead
 * of becoming same-origin with the routes that need no sign-in.
 */
export function hostGuard(publicUrl: string): RequestHandler {
  const allowed = new Set(LOOPBACK_NAMES);
  if (publicUrl) allowed.add(new URL(publicUrl).hostname);
  return (req, res, next) => {
    const name = hostNameOf(req.get('host'));
    if (name && allowed.has(name)) return next();
    res.status(421).set('Cache-Control', 'no-store').json({ error: 'Bu sunucu bu adla çağrılamaz (Host)' });
  };
}
