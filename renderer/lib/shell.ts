// The desktop program's injected bridge. This module is the only code that knows its shape; everything
// else reaches the shell through getDesktopIpc (lib/desktopIpc.ts) and the run-time settings (lib/env.ts).
//
// The program defines `window.__QUELTO__` before any page script runs:
//   invoke(command, argsJson)  -> Promise<string>   JSON text of the command's answer; rejects with the
//                                                   shell's message string (for example an ACL refusal)
//   listen(event, handler)     -> Promise<number>   handler receives the event payload as JSON text
//   unlisten(id)               -> Promise<void>
//   env                        -> Record<string, string>  the NEXT_PUBLIC_* run-time settings
//   build                      -> Record<string, string>  the program's build settings by their config/build.env
//                                                   names (QUELTO_VENDOR_DOMAIN, QUELTO_*_HOST, ...)
// Command names are the shell's own: auth_get, auth_set, auth_clear, shell_open_external, app_version,
// app_platform, ui_patch_*, release_control_apply, and module commands "<module>|<command>".

export interface ShellBridge {
  invoke(command: string, argsJson: string): Promise<string>;
  listen(event: string, handler: (payloadJson: string) => void): Promise<number>;
  unlisten(id: number): Promise<void>;
  env: Record<string, string>;
  build?: Record<string, string>;
}

declare global {
  interface Window {
    __QUELTO__?: ShellBridge;
  }
}

function isShellBridge(value: unknown): value is ShellBridge {
  if (!value || typeof value !== 'object') return false;
  const candidate = value as Partial<ShellBridge>;
  return (
    typeof candidate.invoke === 'function' &&
    typeof candidate.listen === 'function' &&
    typeof candidate.unlisten === 'function'
  );
}

export function getShellBridge(): ShellBridge | undefined {
  if (typeof window === 'undefined') return undefined;
  const bridge = window.__QUELTO__;
  return isShellBridge(bridge) ? bridge : undefined;
}

export function hasShellBridge(): boolean {
  return getShellBridge() !== undefined;
}

/** The settings the program injected, or nothing outside the desktop program. */
export function shellEnv(): Record<string, string> | undefined {
  const bridge = getShellBridge();
  if (!bridge) return undefined;
  const env = bridge.env;
  return env && typeof env === 'object' ? env : {};
}

/** The program's build settings, or nothing outside the desktop program. */
export function shellBuildSettings(): Record<string, string> | undefined {
  const bridge = getShellBridge();
  if (!bridge) return undefined;
  const build = bridge.build;
  return build && typeof build === 'object' ? build : {};
}

function parseJsonText(text: unknown): unknown {
  if (typeof text !== 'string') return text ?? null;
  if (text === '') return null;
  return JSON.parse(text);
}

/**
 * Calls a shell command. `args` undefined sends an empty argument object. Resolves with the parsed answer;
 * rejects with whatever the bridge rejected with (the shell's message), unchanged.
 */
export async function invokeShellCommand<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = getShellBridge();
  if (!bridge) throw new Error('Desktop bridge is not available');
  const answer = await bridge.invoke(command, JSON.stringify(args ?? {}));
  return parseJsonText(answer) as T;
}

/** Subscribes to a shell event; resolves with a function that ends the subscription. */
export async function listenShellEvent(event: string, handler: (payload: unknown) => void): Promise<() => Promise<void>> {
  const bridge = getShellBridge();
  if (!bridge) throw new Error('Desktop bridge is not available');
  const id = await bridge.listen(event, (payloadJson) => {
    let payload: unknown;
    try {
      payload = parseJsonText(payloadJson);
    } catch {
      payload = payloadJson;
    }
    handler(payload);
  });
  return () => bridge.unlisten(id);
}
