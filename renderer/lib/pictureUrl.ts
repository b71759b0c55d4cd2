import { useAppStore } from '@/store/appStore';
import { buildSetting, webBaseUrlSetting } from './env';

/** The marketplace's public web address (the build's vendor domain), used when the API address cannot be read. */
const marketplaceWebUrl = () => `https://${buildSetting('QUELTO_VENDOR_DOMAIN') ?? 'quelto.example'}`;

function webBase(apiBaseUrl: string): { base: string; apiHost: string | null } {
  let api: URL | null;
  try {
    api = new URL(apiBaseUrl);
  } catch {
    api = null;
  }
  const apiHost = api?.host ?? null;
  const configured = webBaseUrlSetting();
  if (configured) return { base: configured.replace(/\/+$/, ''), apiHost };
  if (!api) return { base: marketplaceWebUrl(), apiHost };
  if ((api.hostname === 'localhost' || api.hostname === '127.0.0.1') && api.port === '8888') api.port = '4000';
  return { base: `${api.origin}${api.pathname}`.replace(/\/+$/, ''), apiHost };
}

/** Where a stored picture is shown from: uploads go to the web address, anything else is used as it is. */
export function resolvePictureUrl(value: string | null | undefined, apiBaseUrl = useAppStore.getState().apiBaseUrl): string {
  const v = (value ?? '').trim();
  if (v === '') return '';
  const { base, apiHost } = webBase(apiBaseUrl);
  if (v.startsWith('/uploads/')) return base + v;
  if (v.startsWith('uploads/')) return `${base}/${v}`;
  try {
    const u = new URL(v);
    if (u.pathname.startsWith('/uploads/') && apiHost && u.host === apiHost) {
      const b = new URL(base);
      u.protocol = b.protocol;
      // Setting `host` alone would keep the old port when the web base names none.
      u.hostname = b.hostname;
      u.port = b.port;
      return u.toString();
    }
  } catch {
    // not a full address
  }
  return v;
}
