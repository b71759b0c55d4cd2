import { createHash } from 'node:crypto';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen } from '@testing-library/react';
import { AppUpdater } from './AppUpdater';
import { runUiPatch, toBase64 } from './api';
import { installFakeShell } from '@/test/fakeShell';
import { eventually, startServer, type TestServer } from '@/test/httpServer';
import { useAppStore } from '@/store/appStore';

// The download folder is a real HTTP server; the shell is the fake bridge on window (the program boundary).
const files = new Map<string, { status: number; body: Buffer }>();
let server: TestServer;

beforeAll(async () => {
  server = await startServer((req, res) => {
    const file = files.get(req.url);
    if (!file) {
      res.writeHead(404).end('not found');
      return;
    }
    res.writeHead(file.status, { 'Content-Type': 'application/octet-stream' }).end(file.body);
  });
});
afterAll(() => server.close());
afterEach(() => {
  files.clear();
  server.requests.length = 0;
  delete window.__QUELTO__;
  useAppStore.setState({ language: 'tr' });
  vi.unstubAllEnvs();
});

const sha = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');
const HASH = 'a'.repeat(64);
const folder = () => `${server.url}/downloads/voska/`;

function publish(name: string, body: string | Buffer, status = 200) {
  files.set(`/downloads/voska/${name}`, { status, body: Buffer.isBuffer(body) ? body : Buffer.from(body) });
}

function publishManifest(manifest: object | string, objects: Buffer[] = []) {
  publish('ui-manifest.json', typeof manifest === 'string' ? manifest : JSON.stringify(manifest));
  publish('ui-manifest.json.sig', '  c2lnbmF0dXJl\n');
  for (const object of objects) publish(`objects/${sha(object)}`, object);
}

interface ShellOptions {
  status?: Partial<{ activeHash: string | null; pendingHash: string | null; blocked: string[]; enabled: boolean }>;
  update?: { version: string } | null | 'fail';
  missing?: string[];
  reused?: number;
  prepareError?: string;
  downloadError?: string;
}

/** A shell whose commands answer like the program's, recording every call. */
function shell(options: ShellOptions = {}) {
  let downloadRelease: (() => void) | undefined;
  const fake = installFakeShell({
    ui_patch_status: () => ({
      nativeVersion: '1.0.11',
      activeHash: null,
      pendingHash: null,
      blocked: [],
      enabled: true,
      ...options.status,
    }),
    ui_patch_confirm: () => true,
    ui_patch_log: () => null,
    release_control_apply: () => ({ applied: true, rolloutPercent: 100, installBucket: 3, uiPatchEnabled: true, blocked: false }),
    'updater|check': () => {
      if (options.update === 'fail') throw 'update check failed: HTTP status 404';
      return options.update ? { rid: 7, currentVersion: '1.0.11', version: options.update.version, date: null, body: null } : null;
    },
    'updater|download_and_install': () => null,
    'resources|close': () => null,
    'process|restart': () => null,
    ui_patch_prepare: () => {
      if (options.prepareError) throw options.prepareError;
      return { frontendHash: HASH, objectsBaseUrl: `${folder()}objects/`, missing: options.missing ?? [], reused: options.reused ?? 0 };
    },
    ui_patch_put_object: () => true,
    ui_patch_activate: () => ({ applied: true, frontendHash: HASH }),
  });
  fake.bridge.env = { NEXT_PUBLIC_DOWNLOADS_URL: folder() };
  // The download answers only when the test says so, as the program answers once the file is installed.
  const invoke = fake.bridge.invoke;
  fake.bridge.invoke = async (command, argsJson) => {
    const answer = await invoke(command, argsJson);
    if (command !== 'updater|download_and_install') return answer;
    await new Promise<void>((resolve, reject) => {
      downloadRelease = () => (options.downloadError ? reject(options.downloadError) : resolve());
    });
    return answer;
  };
  return {
    ...fake,
    commands: () => fake.calls.map((c) => c.command),
    finishDownload: () => downloadRelease?.(),
  };
}

const bannerText = () => screen.queryByTestId('update-banner-text')?.textContent ?? null;
const manifest = (extra: object = {}) => ({ schema: 1, nativeVersion: '1.0.11', frontendHash: HASH, files: {}, ...extra });

describe('toBase64', () => {
  it('encodes in slices exactly as one standard Base64 of the whole', () => {
    for (const length of [0, 1, 2, 3, 32767, 32768, 32769, 100000]) {
      const bytes = Buffer.from(Array.from({ length }, (_, i) => (i * 7 + 3) % 256));
      expect(toBase64(new Uint8Array(bytes)), `length ${length}`).toBe(bytes.toString('base64'));
    }
  });
});

describe('the start of the cycle', () => {
  it('confirms a pending patch first, then applies release control with the exact text and trimmed signature', async () => {
    const control = '{"schema":1,"rolloutPercent":50}\n';
    publish('release-control.json', control);
    publish('release-control.json.sig', '\n  Q09OVFJPTA==  \n');
    const fake = shell({ status: { activeHash: HASH, pendingHash: HASH } });
    render(<AppUpdater />);
    await eventually(() => expect(fake.commands()).toContain('ui_patch_status'));
    await eventually(() => expect(fake.commands().filter((c) => c === 'ui_patch_status')).toHaveLength(2));
    expect(fake.commands().slice(0, 4)).toEqual(['ui_patch_status', 'ui_patch_confirm', 'release_control_apply', 'updater|check']);
    expect(fake.calls[2].args).toEqual({ control, signature: 'Q09OVFJPTA==' });
    const fetched = server.calls().map((r) => r.url);
    expect(fetched).toEqual(expect.arrayContaining(['/downloads/voska/release-control.json', '/downloads/voska/release-control.json.sig']));
  });

  it.each([
    ['the embedded front end runs (no active patch)', null],
    ['another patch is active', 'b'.repeat(64)],
  ])('confirms nothing when %s', async (_case, activeHash) => {
    const fake = shell({ status: { activeHash, pendingHash: HASH } });
    render(<AppUpdater />);
    await eventually(() => expect(fake.commands()).toContain('updater|check'));
    expect(fake.commands()).not.toContain('ui_patch_confirm');
  });

  it('goes on without a record when the release-control file or its signature is missing', async () => {
    publish('release-control.json', '{"schema":1}');
    const fake = shell();
    render(<AppUpdater />);
    await eventually(() => expect(fake.commands()).toContain('updater|check'));
    expect(fake.commands()).not.toContain('release_control_apply');
    expect(fake.commands()).not.toContain('ui_patch_confirm');
  });

  it('does nothing in a development build', async () => {
    vi.stubEnv('NODE_ENV', 'development');
    const fake = shell();
    render(<AppUpdater />);
    await new Promise((r) => setTimeout(r, 100));
    expect(fake.calls).toEqual([]);
  });

  it('shows nothing and stays quiet outside the desktop program', async () => {
    publishManifest(manifest());
    publish('release-control.json', '{}');
    publish('release-control.json.sig', 'c2ln');
    window.__QUELTO_ENV__ = { NEXT_PUBLIC_DOWNLOADS_URL: folder() };
    const { container } = render(<AppUpdater />);
    await new Promise((r) => setTimeout(r, 100));
    delete window.__QUELTO_ENV__;
    expect(container.innerHTML).toBe('');
    expect(server.calls()).toEqual([]);
  });
});

describe('UI patch', () => {
  it('downloads only the missing objects, one at a time, uploads each as Base64, activates and offers a reload', async () => {
    const a = Buffer.alloc(1000, 1);
    const b = Buffer.alloc(536, 2);
    publishManifest(manifest(), [a, b]);
    const missing = [sha(a), sha(b)].sort();
    const fake = shell({ missing, reused: 5 });
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe('Arayüz güncellendi (2 KB indirildi)'));
    const after = fake.commands().slice(fake.commands().indexOf('ui_patch_prepare'));
    expect(after).toEqual(['ui_patch_prepare', 'ui_patch_put_object', 'ui_patch_put_object', 'ui_patch_activate']);
    const puts = fake.calls.filter((c) => c.command === 'ui_patch_put_object').map((c) => c.args as { sha256: string; data: string });
    expect(puts.map((p) => p.sha256)).toEqual(missing);
    for (const put of puts) expect(sha(Buffer.from(put.data, 'base64'))).toBe(put.sha256);
    expect(server.calls().filter((r) => r.url.includes('/objects/')).map((r) => r.url.split('/').pop())).toEqual(missing);
    // The manifest goes to the shell unchanged, the signature trimmed.
    const prepare = fake.calls.find((c) => c.command === 'ui_patch_prepare')!.args as { manifest: string; signature: string };
    expect(prepare).toEqual({ manifest: JSON.stringify(manifest()), signature: 'c2lnbmF0dXJl' });
    expect(screen.getByRole('button', { name: 'Yenile' })).toBeTruthy();
  });

  it.each([
    ['nothing missing', [] as number[], 'Arayüz güncellendi (1 KB indirildi)'],
    ['a few bytes', [100], 'Arayüz güncellendi (1 KB indirildi)'],
  ])('shows at least 1 KB (%s)', async (_, sizes, text) => {
    const objects = sizes.map((n) => Buffer.alloc(n, 9));
    publishManifest(manifest(), objects);
    shell({ missing: objects.map(sha), reused: 3 });
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe(text));
  });

  it('shows the banner in the chosen language', async () => {
    useAppStore.setState({ language: 'az' });
    publishManifest(manifest());
    shell();
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe('İnterfeys yeniləndi (1 KB yükləndi)'));
    expect(screen.getByRole('button', { name: 'Yenilə' })).toBeTruthy();
  });

  it('stops at an object that cannot be downloaded: message with 12 digest characters and the status, nothing activated', async () => {
    const stored = Buffer.alloc(10, 1);
    publishManifest(manifest(), [stored]);
    const absent = 'f'.repeat(64);
    const fake = shell({ missing: [sha(stored), absent].sort() });
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe(`Güncelleme başarısız — parça indirilemedi (${'f'.repeat(12)}\u2026): HTTP 404`));
    expect(fake.commands()).not.toContain('ui_patch_activate');
    expect(fake.commands()).not.toContain('ui_patch_log');
    fireEvent.click(screen.getByRole('button', { name: 'İptal' }));
    expect(screen.queryByTestId('update-banner')).toBeNull();
  });

  it('logs and shows a refusal of the shell with its message', async () => {
    publishManifest(manifest());
    const fake = shell({ prepareError: 'imza doğrulanamadı: signature mismatch' });
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe('Güncelleme başarısız — imza doğrulanamadı: signature mismatch'));
    expect(fake.calls.filter((c) => c.command === 'ui_patch_log').map((c) => c.args)).toEqual([
      { context: 'apply-failed', message: 'imza doğrulanamadı: signature mismatch' },
    ]);
  });

  // Decisions taken before the shell is asked to prepare anything.
  it.each([
    ['the same hash is active', manifest(), { activeHash: HASH }, null, [{ context: 'up-to-date', message: `hash=${'a'.repeat(12)}` }]],
    ['the patch is for another program version', manifest({ nativeVersion: '1.0.12' }), {}, null, [{ context: 'needs-native', message: 'manifest=1.0.12 app=1.0.11' }]],
    ['the patch is in the blocked list', manifest(), { blocked: [HASH] }, 'Güncelleme başarısız — bu yama daha önce başarısız oldu', []],
    ['the manifest is not JSON', '{"schema":', {}, 'Güncelleme başarısız — manifest okunamadı', []],
    ['the manifest has no frontend hash', manifest({ frontendHash: '' }), {}, 'Güncelleme başarısız — manifest eksik', []],
    ['self-update is off', manifest(), { enabled: false }, null, []],
  ])('%s', async (_, published, status, banner, logs) => {
    publishManifest(published);
    const fake = shell({ status });
    render(<AppUpdater />);
    await eventually(() => expect(fake.commands()).toContain('updater|check'));
    if (banner) await eventually(() => expect(bannerText()).toBe(banner));
    else await new Promise((r) => setTimeout(r, 150));
    expect(bannerText()).toBe(banner);
    expect(fake.commands()).not.toContain('ui_patch_prepare');
    expect(fake.calls.filter((c) => c.command === 'ui_patch_log').map((c) => c.args)).toEqual(logs);
  });

  it('treats a missing manifest as up to date', async () => {
    publish('ui-manifest.json', JSON.stringify(manifest()));
    const fake = shell();
    render(<AppUpdater />);
    await eventually(() => expect(server.calls('/downloads/voska/ui-manifest.json.sig')).toHaveLength(1));
    await new Promise((r) => setTimeout(r, 100));
    expect(fake.commands()).not.toContain('ui_patch_prepare');
    expect(screen.queryByTestId('update-banner')).toBeNull();
  });

  it('stops between objects once cancelled, so nothing is activated', async () => {
    const objects = [Buffer.alloc(5, 1), Buffer.alloc(5, 2)];
    publishManifest(manifest(), objects);
    const fake = shell({ missing: objects.map(sha).sort() });
    const run = { cancelled: false };
    const original = fake.bridge.invoke;
    fake.bridge.invoke = async (command, args) => {
      const answer = await original(command, args);
      if (command === 'ui_patch_put_object') run.cancelled = true;
      return answer;
    };
    await expect(runUiPatch(run)).rejects.toThrow('cancelled');
    expect(fake.commands().filter((c) => c === 'ui_patch_put_object')).toHaveLength(1);
    expect(fake.commands()).not.toContain('ui_patch_activate');
  });
});

describe('application update', () => {
  const progressWidth = () => (screen.getByTestId('update-progress') as HTMLElement).style.width;

  it('skips the UI patch, keeps the bar at 4 % without a length and below 100 until Finished, then offers a restart', async () => {
    publishManifest(manifest());
    const fake = shell({ update: { version: '1.0.12' } });
    render(<AppUpdater />);
    await eventually(() => expect(bannerText()).toBe('Güncelleme indiriliyor... · v1.0.12'));
    expect(progressWidth()).toBe('4%');
    await eventually(() => expect(fake.listenerCount()).toBe(1));
    const channel = (fake.calls.find((c) => c.command === 'updater|download_and_install')!.args as { rid: number; onEvent: string });
    expect(channel.rid).toBe(7);

    act(() => fake.emit(channel.onEvent, { event: 'Started', data: {} }));
    act(() => fake.emit(channel.onEvent, { event: 'Progress', data: { chunkLength: 5000 } }));
    expect(progressWidth()).toBe('4%');

    act(() => fake.emit(channel.onEvent, { event: 'Started', data: { contentLength: 1000 } }));
    act(() => fake.emit(channel.onEvent, { event: 'Progress', data: { chunkLength: 500 } }));
    expect(progressWidth()).toBe('50%');
    act(() => fake.emit(channel.onEvent, { event: 'Progress', data: { chunkLength: 500 } }));
    expect(progressWidth()).toBe('99%');
    act(() => fake.emit(channel.onEvent, { event: 'Finished' }));
    expect(progressWidth()).toBe('100%');

    act(() => fake.finishDownload());
    await eventually(() => expect(bannerText()).toBe('Güncelleme hazır (v1.0.12)'));
    expect(fake.commands()).not.toContain('ui_patch_prepare');
    expect(server.calls('/downloads/voska/ui-manifest.json')).toEqual([]);
    await eventually(() => expect(fake.listenerCount()).toBe(0));
    expect(fake.commands()).toContain('resources|close');
    fireEvent.click(screen.getByRole('button', { name: 'Yeniden başlat' }));
    await eventually(() => expect(fake.commands()).toContain('process|restart'));
  });

  it('a failed download shows only the failure label; a failed check shows nothing', async () => {
    const failing = shell({ update: { version: '1.0.12' }, downloadError: 'imza doğrulanamadı: bad' });
    const first = render(<AppUpdater />);
    await eventually(() => expect(failing.commands()).toContain('updater|download_and_install'));
    act(() => failing.finishDownload());
    await eventually(() => expect(bannerText()).toBe('Güncelleme başarısız'));
    first.unmount();

    const noCheck = shell({ update: 'fail' });
    render(<AppUpdater />);
    await eventually(() => expect(noCheck.commands()).toContain('updater|check'));
    await new Promise((r) => setTimeout(r, 100));
    expect(screen.queryByTestId('update-banner')).toBeNull();
    expect(noCheck.commands()).not.toContain('ui_patch_prepare');
  });

  it('an unmounted updater stops: no object fetched, nothing stored or activated', async () => {
    const objects = [Buffer.alloc(5, 1)];
    publishManifest(manifest(), objects);
    const fake = shell({ missing: objects.map(sha) });
    let view: ReturnType<typeof render> | undefined;
    const invoke = fake.bridge.invoke;
    fake.bridge.invoke = async (command, argsJson) => {
      const answer = await invoke(command, argsJson);
      if (command === 'ui_patch_prepare') view?.unmount();
      return answer;
    };
    view = render(<AppUpdater />);
    await eventually(() => expect(fake.commands()).toContain('ui_patch_prepare'));
    await new Promise((r) => setTimeout(r, 150));
    expect(fake.commands().slice(fake.commands().indexOf('ui_patch_prepare') + 1)).toEqual([]);
    expect(server.calls().filter((r) => r.url.includes('/objects/'))).toEqual([]);
  });
});
