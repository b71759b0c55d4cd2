import { shellBuildSettings, shellEnv } from './shell';

// Run-time settings. The desktop program injects them with its bridge; a plain browser gets them from the
// generated /env.js. Nothing is read from the build environment, so one export serves every deployment.

declare global {
  interface Window {
    __QUELTO_ENV__?: Record<string, string>;
    __QUELTO_BUILD__?: Record<string, string>;
  }
}

/** The local marketplace used when no API origin is configured. */
export const DEFAULT_API_BASE_URL = 'http://127.0.0.1:4010';

function source(): Record<string, unknown> {
  const fromShell = shellEnv();
  if (fromShell) return fromShell;
  if (typeof window !== 'undefined' && window.__QUELTO_ENV__ && typeof window.__QUELTO_ENV__ === 'object') {
    return window.__QUELTO_ENV__;
  }
  return {};
}

/** A setting's text, or undefined when it is missing, not text, or blank. */
export function runtimeSetting(name: string): string | undefined {
  const value = source()[name];
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed;
}

export function apiBaseUrlSetting(): string {
  return runtimeSetting('NEXT_PUBLIC_API_BASE_URL') ?? DEFAULT_API_BASE_URL;
}

export function socketUrlSetting(): string | undefined {
  return runtimeSetting('NEXT_PUBLIC_SOCKET_URL');
}

export function webBaseUrlSetting(): string | undefined {
  return runtimeSetting('NEXT_PUBLIC_WEB_BASE_URL');
}

/** "NEXT_PUBLIC_MODULE_" followed by the module's name in capitals. */
export function moduleSetting(moduleName: string): string | undefined {
  return runtimeSetting(`NEXT_PUBLIC_MODULE_${moduleName.toUpperCase()}`);
}

/** The public product database looked up by barcode; the run command and tests point it at the local stand-in. */
export const DEFAULT_PRODUCT_DB_URL = 'https://world.openfoodfacts.org';

export function productDbUrlSetting(): string {
  return (runtimeSetting('NEXT_PUBLIC_OPEN_FOOD_FACTS_URL') ?? DEFAULT_PRODUCT_DB_URL).replace(/\/+$/, '');
}

/**
 * A build setting by its config/build.env name (QUELTO_VENDOR_DOMAIN, QUELTO_TILE_HOST, ...). In the desktop
 * program always the program's own value (so an override on its cmake command line reaches the front end);
 * in a plain browser the value /env.js was generated with from config/build.env. Undefined when blank.
 */
export function buildSetting(name: string): string | undefined {
  const fromShell = shellBuildSettings();
  const source: Record<string, unknown> =
    fromShell ?? (typeof window !== 'undefined' && window.__QUELTO_BUILD__ && typeof window.__QUELTO_BUILD__ === 'object' ? window.__QUELTO_BUILD__ : {});
  const value = source[name];
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  return trimmed === '' ? undefined : trimmed;
}
