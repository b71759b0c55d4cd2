import { afterEach, describe, expect, it } from 'vitest';
import { apiBaseUrlSetting, buildSetting, moduleSetting, runtimeSetting, socketUrlSetting, webBaseUrlSetting } from './env';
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

describe('build settings', () => {
  afterEach(() => {
    delete window.__QUELTO_BUILD__;
  });

  it("are the desktop program's own, whatever env.js was generated with; the download folder follows them", async () => {
    const { downloadFolderUrl } = await import('@/components/update/api');
    window.__QUELTO_BUILD__ = { QUELTO_VENDOR_DOMAIN: 'config-file.example' };
    expect(buildSetting('QUELTO_VENDOR_DOMAIN')).toBe('config-file.example');
    expect(downloadFolderUrl()).toBe('https://config-file.example/downloads/voska/');

    // The program was built with another domain on its cmake command line: that one wins.
    const shell = installFakeShell();
    shell.bridge.build = { QUELTO_VENDOR_DOMAIN: 'cmake-override.example', QUELTO_TILE_HOST: ' ' };
    expect(buildSetting('QUELTO_VENDOR_DOMAIN')).toBe('cmake-override.example');
    expect(downloadFolderUrl()).toBe('https://cmake-override.example/downloads/voska/');
    expect(buildSetting('QUELTO_TILE_HOST')).toBeUndefined();

    // A program without the member (an older one) gives no setting rather than the file's.
    delete shell.bridge.build;
    expect(buildSetting('QUELTO_VENDOR_DOMAIN')).toBeUndefined();
    expect(downloadFolderUrl()).toBeUndefined();
    shell.bridge.env = { NEXT_PUBLIC_DOWNLOADS_URL: 'http://127.0.0.1:4010/downloads/voska' };
    expect(downloadFolderUrl()).toBe('http://127.0.0.1:4010/downloads/voska/');
  });
});
