import { hasShellBridge, invokeShellCommand, listenShellEvent } from './shell';

export interface DesktopIpc {
  invoke<T = unknown>(channel: string, arg?: unknown): Promise<T>;
  on(event: string, handler: (payload: unknown) => void): () => void;
}

type ArgumentShape = 'payload' | 'url' | 'count' | 'key';

/** The only channels the page may use, each bound to one shell command. */
export const DESKTOP_IPC_CHANNELS: Readonly<Record<string, { command: string; argument: ArgumentShape }>> = Object.freeze({
  'app:version': { command: 'app_version', argument: 'payload' },
  'app:platform': { command: 'app_platform', argument: 'payload' },
  'auth:get': { command: 'auth_get', argument: 'payload' },
  'auth:set': { command: 'auth_set', argument: 'payload' },
  'auth:clear': { command: 'auth_clear', argument: 'payload' },
  'shell:open-external': { command: 'shell_open_external', argument: 'url' },
  // The number of orders waiting to be seen, shown by the tray.
  'tray:set-waiting': { command: 'tray|set_waiting', argument: 'count' },
  // Claims an alert for every running instance of the program: true only for the first to claim a record.
  'alerts:claim': { command: 'alerts|claim', argument: 'key' },
});

export const CHANNEL_NOT_ALLOWED = 'Desktop IPC channel not allowed: ';

const builtInBridge: DesktopIpc = {
  async invoke<T>(channel: string, arg?: unknown): Promise<T> {
    const entry = Object.prototype.hasOwnProperty.call(DESKTOP_IPC_CHANNELS, channel)
      ? DESKTOP_IPC_CHANNELS[channel]
      : undefined;
    if (!entry) throw new Error(CHANNEL_NOT_ALLOWED + channel);
    const args = arg === undefined ? undefined : { [entry.argument]: arg };
    return invokeShellCommand<T>(entry.command, args);
  },

  on(event: string, handler: (payload: unknown) => void): () => void {
    let ended = false;
    let detach: (() => Promise<void>) | undefined;
    listenShellEvent(event, (payload) => {
      if (!ended) handler(payload);
    })
      .then((unlisten) => {
        detach = unlisten;
        if (ended) unlisten().catch(() => undefined);
      })
      .catch(() => undefined);
    return () => {
      if (ended) return;
      ended = true;
      if (detach) detach().catch(() => undefined);
    };
  },
};

function isIpcLike(value: unknown): value is DesktopIpc {
  return (
    !!value &&
    typeof value === 'object' &&
    typeof (value as DesktopIpc).invoke === 'function' &&
    typeof (value as DesktopIpc).on === 'function'
  );
}

/** The desktop bridge, or undefined in a plain browser (callers then skip the desktop step). */
export function getDesktopIpc(): DesktopIpc | undefined {
  if (typeof window === 'undefined') return undefined;
  const host = (window as unknown as { ipc?: unknown }).ipc;
  if (isIpcLike(host)) return host;
  if (hasShellBridge()) return builtInBridge;
  return undefined;
}
