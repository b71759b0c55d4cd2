/**
 * Which place an outside review link names. Only links of the two sources are accepted; anything else is
 * refused before any lookup, so a pasted link can never make the server reach somewhere else.
 */
export type Source = 'google' | 'yandex';

const GOOGLE_HOSTS = /^(www\.)?google\.(com|com\.tr|az|ru)$|^maps\.google\.(com|com\.tr)$/;
const YANDEX_HOSTS = /^(www\.)?yandex\.(com|com\.tr|ru|az)$/;

/** The place key of a link of `source`, or null when the link is not one of that source's place links. */
export function placeKey(source: Source, link: string): string | null {
  let url: URL;
  try {
    url = new URL(link.trim());
  } catch {
    return null;
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') return null;
  const host = url.hostname.toLowerCase();
  let path: string;
  try {
    path = decodeURIComponent(url.pathname).toLowerCase();
  } catch {
    return null;
  }
  if (source === 'google') {
    if (host === 'maps.app.goo.gl') {
      const code = path.split('/').filter(Boolean)[0];
      return code ? `short:${code}` : null;
    }
    if (!GOOGLE_HOSTS.test(host)) return null;
    const m = /^\/maps\/place\/([^/@]+)/.exec(path);
    return m ? `place:${m[1].replace(/[+\s]+/g, ' ').trim()}` : null;
  }
  if (!YANDEX_HOSTS.test(host)) return null;
  const m = /^\/maps\/org\/[^/]+\/(\d+)/.exec(path);
  return m ? `org:${m[1]}` : null;
}
