import { afterEach, describe, expect, it } from 'vitest';
import { getDesktopIpc } from './desktopIpc';
import { installFakeShell } from '@/test/fakeShell';

afterEach(() => {
  delete window.__QUELTO__;
  delete (window as { ipc?: unknown }).ipc;
});

const echo = (args: unknown) => ({ echoed: args });

describe('getDesktopIpc', () => {
  it('gives nothing in a plain browser', () => {
    expect(getDesktopIpc()).toBeUndefined();
  });

  it('prefers a host bridge of the same shape on window.ipc', () => {
    installFakeShell();
    const host = { invoke: async () => 'host', on: () => () => undefined };
    (window as { ipc?: unknown }).ipc = host;
    expect(getDesktopIpc()).toBe(host);
    (window as { ipc?: unknown }).ipc = { invoke: () => 1 }; // not the shape: ignored
    expect(getDesktopIpc()).not.toBe(host);
    expect(getDesktopIpc()).toBeDefined();
  });

  it.each([
    ['app:version', undefined, 'app_version', {}],
    ['app:platform', undefined, 'app_platform', {}],
    ['auth:get', undefined, 'auth_get', {}],
    ['auth:clear', undefined, 'auth_clear', {}],
    ['auth:set', { token: 't' }, 'auth_set', { payload: { token: 't' } }],
    ['shell:open-external', 'https://quelto.example/a', 'shell_open_external', { url: 'https://quelto.example/a' }],
    ['tray:set-waiting', 3, 'tray|set_waiting', { count: 3 }],
    ['alerts:claim', 'order:o1', 'alerts|claim', { key: 'order:o1' }],
    ['app:version', 'x', 'app_version', { payload: 'x' }],
  ])('channel %s with %j calls %s with %j', async (channel, arg, command, args) => {
    const shell = installFakeShell({ [command]: echo });
    const result = await getDesktopIpc()!.invoke(channel, arg);
    expect(shell.calls).toEqual([{ command, args }]);
    expect(result).toEqual({ echoed: args });
  });

  it.each(['auth_get', 'updater:check', 'toString', '__proto__', ''])(
    'rejects the channel %j outside the table without calling the shell',
    async (channel) => {
      const shell = installFakeShell({ auth_get: echo });
      await expect(getDesktopIpc()!.invoke(channel)).rejects.toThrow(`Desktop IPC channel not allowed: ${channel}`);
      expect(shell.calls).toHaveLength(0);
    },
  );

  it("passes the shell's rejection through unchanged", async () => {
    installFakeShell();
    await expect(getDesktopIpc()!.invoke('auth:get')).rejects.toBe('Command auth_get not allowed by ACL');
  });

  it('delivers shell events until the subscription ends, then detaches the listener', async () => {
    const shell = installFakeShell();
    const seen: unknown[] = [];
    const off = getDesktopIpc()!.on('ui-patch', (payload) => seen.push(payload));
    await Promise.resolve();
    await Promise.resolve();
    shell.emit('ui-patch', { step: 1 });
    off();
    shell.emit('ui-patch', { step: 2 });
    expect(seen).toEqual([{ step: 1 }]);
    await Promise.resolve();
    expect(shell.listenerCount()).toBe(0);
  });

  it('a subscription ended before it existed never delivers and is detached once it exists', async () => {
    const shell = installFakeShell();
    const seen: unknown[] = [];
    const off = getDesktopIpc()!.on('ui-patch', (payload) => seen.push(payload));
    off();
    shell.emit('ui-patch', { early: true });
    await new Promise((r) => setTimeout(r, 0));
    shell.emit('ui-patch', { late: true });
    expect(seen).toEqual([]);
    expect(shell.unlistened).toEqual([1]);
  });
});
