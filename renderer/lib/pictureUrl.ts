import { useAppStore } from '@/store/appStore';
import { webBaseUrlSetting } from './env';

/** The marketplace's public web address (the vendor domain of the build), used when the API address cannot be read. */
export const PUBLIC_WEB_BASE_URL = `https://${process.env.QUELTO_VENDOR_DOMAIN || 'quelto.example'}`;

function parse(url: string): URL | null {
  try {
    return new URL(url);
  } catch {
    return null;
  }
}

/** Where uploaded pictures are served: the setting, else the API origin (the development API on 8888 serves them on 4000). */
export function pictureWebBase(apiBaseUrl: string, setting = webBaseUrlSetting()): string {
  if (setting) return setting.replace(/\/+$/, '');
  const api = parse(apiBaseUrl);
  if (!api) return PUBLIC_WEB_BASE_URL;
  if ((api.hostname === 'localhost' || api.hostname === '127.0.0.1') && api.port === '8888') api.port = '4000';
  return `${api.protocol}//${api.host}`;
}

/** A stored picture value as an address the page can show. */
export function resolvePictureUrl(value: string | null | undefined, apiBaseUrl = useAppStore.getState().apiBaseUrl, setting = webBaseUrlSetting()): string {
  const v = (value ?? '').trim();
  if (!v) return '';
  const base = pictureWebBase(apiBaseUrl, setting);
  if (v.startsWith('/uploads/')) return base + v;
  if (v.startsWith('uploads/')) return `${base}/${v}`;
  const full = parse(v);
  const api = parse(apiBaseUrl);
  if (full && api && full.pathname.startsWith('/uploads/') && full.hostname === api.hostname) {
    const web = parse(base);
    if (web) return `${web.protocol}//${web.host}${full.pathname}${full.search}${full.hash}`;
  }
  return v;
}
