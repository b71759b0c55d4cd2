import { shellEnv } from './shell';

// Run-time settings. The desktop program injects them with its bridge; a plain browser gets them from the
// generated /env.js. Nothing is read from the build environment, so one export serves every deployment.

declare global {
  interface Window {
    __QUELTO_ENV__?: Record<string, string>;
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

/**
 * The map tiles' address template ({s} subdomain, {z}/{x}/{y}); the OpenStreetMap standard tiles unless configured.
 * The subdomain form is the one the desktop program's content policy admits (every subdomain of the tile host).
 */
export const DEFAULT_MAP_TILE_URL = 'https://{s}.tile.openstreetmap.org/{z}/{x}/{y}.png';
export function mapTileUrlSetting(): string {
  return runtimeSetting('NEXT_PUBLIC_MAP_TILE_URL') ?? DEFAULT_MAP_TILE_URL;
}
