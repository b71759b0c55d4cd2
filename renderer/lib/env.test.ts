import { afterEach, describe, expect, it } from 'vitest';
import { apiBaseUrlSetting, moduleSetting, runtimeSetting, socketUrlSetting, webBaseUrlSetting } from './env';
import { installFakeShell } from '@/test/fakeShell';

afterEach(() => {
  delete window.__QUELTO__;
  delete window.__QUELTO_ENV__;
});

describe('run-time settings', () => {
  it('come from env.js in a plain browser; empty or blank means unset', () => {
    window.__QUELTO_ENV__ = {
      NEXT_PUBLIC_API_BASE_URL: '',
      NEXT_PUBLIC_SOCKET_URL: '  ',
      NEXT_PUBLIC_WEB_BASE_URL: 'https://quelto.example',
      NEXT_PUBLIC_MODULE_RIDES: 'true',
    };
    expect(apiBaseUrlSetting()).toBe('http://127.0.0.1:4010');
    expect(socketUrlSetting()).toBeUndefined();
    expect(webBaseUrlSetting()).toBe('https://quelto.example');
    expect(moduleSetting('rides')).toBe('true');
    expect(moduleSetting('pos')).toBeUndefined();
  });

  it('come from the desktop program when its bridge is present, ignoring env.js', () => {
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_SOCKET_URL: 'http://from-env-js' };
    const shell = installFakeShell();
    shell.bridge.env = { NEXT_PUBLIC_API_BASE_URL: 'https://api.quelto.example' };
    expect(apiBaseUrlSetting()).toBe('https://api.quelto.example');
    expect(socketUrlSetting()).toBeUndefined();
  });

  it('ignore values that are not text', () => {
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_X: 5 as never };
    expect(runtimeSetting('NEXT_PUBLIC_X')).toBeUndefined();
    expect(runtimeSetting('NEXT_PUBLIC_MISSING')).toBeUndefined();
  });
});
