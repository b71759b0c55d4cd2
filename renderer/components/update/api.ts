// The update driver's calls: shell commands through lib/shell (the only code that knows the bridge) and the
// download folder over HTTP. Every helper settles its own failures as documented, so the cycle in
// AppUpdater stays a plain chain of awaits.
import { buildSetting, runtimeSetting } from '@/lib/env';
import { hasShellBridge, invokeShellCommand, listenShellEvent } from '@/lib/shell';

export interface PatchStatus {
  nativeVersion: string;
  activeHash: string | null;
  pendingHash: string | null;
  blocked: string[];
  enabled: boolean;
}

export interface ReleaseControlResult {
  applied: boolean;
  rolloutPercent: number;
  installBucket: number;
  uiPatchEnabled: boolean;
  blocked: boolean;
}

export interface PatchApplied {
  applied: boolean;
  frontendHash: string;
  downloadedFiles: number;
  downloadedBytes: number;
  reusedFiles: number;
}

export type UiPatchOutcome =
  | { kind: 'disabled' }
  | { kind: 'up-to-date' }
  | { kind: 'needs-native' }
  | { kind: 'error'; message: string }
  | { kind: 'applied'; result: PatchApplied };

export type DownloadEvent =
  | { event: 'Started'; data?: { contentLength?: number } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface AppUpdate {
  version: string;
  downloadAndInstall(onEvent: (event: DownloadEvent) => void): Promise<void>;
}

/** Stops a run between steps once the component that started it is gone. */
export interface RunControl {
  readonly cancelled: boolean;
}

/** Thrown (and swallowed by the cycle) when a run notices it was cancelled. */
export class RunCancelled extends Error {
  constructor() {
    super('cancelled');
  }
}

const FOLDER_PATH = '/downloads/voska/';

/**
 * The vendor's download folder: the run-time setting NEXT_PUBLIC_DOWNLOADS_URL when given (the local
 * marketplace and tests), otherwise https on the program's vendor domain (the build setting the program
 * itself was built with). Undefined when neither is known.
 */
export function downloadFolderUrl(): string | undefined {
  const configured = runtimeSetting('NEXT_PUBLIC_DOWNLOADS_URL');
  if (configured) return configured.endsWith('/') ? configured : `${configured}/`;
  const domain = buildSetting('QUELTO_VENDOR_DOMAIN');
  return domain ? `https://${domain}${FOLDER_PATH}` : undefined;
}

/** `next dev` builds with NODE_ENV "development"; exports and tests never do. */
export function isDevelopmentBuild(): boolean {
  return process.env.NODE_ENV === 'development';
}

/** Calls a shell command; rejects with the command's error text. */
export function invokeCommand<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T> {
  return invokeShellCommand<T>(name, args);
}

export async function getPatchStatus(): Promise<PatchStatus | null> {
  try {
    const status = await invokeCommand<PatchStatus>('ui_patch_status');
    return status && typeof status === 'object' ? status : null;
  } catch {
    return null;
  }
}

export async function confirmPatch(): Promise<void> {
  try {
    await invokeCommand('ui_patch_confirm');
  } catch {
    // Nothing to do: the next start tries again.
  }
}

export async function logPatchEvent(context: string, message: string): Promise<void> {
  try {
    await invokeCommand('ui_patch_log', { context, message });
  } catch {
    // The log is best effort.
  }
}

/** Bytes to standard Base64, converted in slices so no single call gets a huge argument list. */
export function toBase64(bytes: Uint8Array): string {
  const SLICE = 32768;
  let binary = '';
  for (let offset = 0; offset < bytes.length; offset += SLICE) {
    binary += String.fromCharCode(...bytes.subarray(offset, offset + SLICE));
  }
  return btoa(binary);
}

function get(url: string, signal?: AbortSignal): Promise<Response> {
  return fetch(url, { method: 'GET', cache: 'no-store', signal });
}

/** A file and its signature, fetched together; null unless both answer 2xx. */
async function fetchSigned(name: string, signal?: AbortSignal): Promise<{ text: string; signature: string } | null> {
  const folder = downloadFolderUrl();
  if (!folder) return null;
  try {
    const [file, sig] = await Promise.all([get(folder + name, signal), get(`${folder}${name}.sig`, signal)]);
    if (!file.ok || !sig.ok) return null;
    const [text, signature] = await Promise.all([file.text(), sig.text()]);
    return { text, signature: signature.trim() };
  } catch {
    return null;
  }
}

export async function applyReleaseControl(signal?: AbortSignal): Promise<ReleaseControlResult | null> {
  // Without the program there is no shell to apply it to: no request at all from a plain browser.
  if (!hasShellBridge()) return null;
  const signed = await fetchSigned('release-control.json', signal);
  if (!signed) return null;
  try {
    return await invokeCommand<ReleaseControlResult>('release_control_apply', {
      control: signed.text,
      signature: signed.signature,
    });
  } catch {
    return null;
  }
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

interface Prepared {
  frontendHash: string;
  objectsBaseUrl: string;
  missing: string[];
  reused: number;
}

/** Looks for a newer UI patch and installs it; never rejects (a cancelled run throws RunCancelled only). */
export async function runUiPatch(run: RunControl = { cancelled: false }, signal?: AbortSignal): Promise<UiPatchOutcome> {
  const checkpoint = () => {
    if (run.cancelled) throw new RunCancelled();
  };
  const status = await getPatchStatus();
  checkpoint();
  if (!status || !status.enabled) return { kind: 'disabled' };

  const signed = await fetchSigned('ui-manifest.json', signal);
  checkpoint();
  if (!signed) return { kind: 'up-to-date' };
  const { text: manifest, signature } = signed;

  let parsed: { frontendHash?: unknown; nativeVersion?: unknown };
  try {
    parsed = JSON.parse(manifest);
    if (!parsed || typeof parsed !== 'object') throw new Error('not an object');
  } catch {
    return { kind: 'error', message: 'manifest okunamadı' };
  }
  const frontendHash = typeof parsed.frontendHash === 'string' ? parsed.frontendHash : '';
  if (!frontendHash) return { kind: 'error', message: 'manifest eksik' };
  if (parsed.nativeVersion !== status.nativeVersion) {
    await logPatchEvent('needs-native', `manifest=${String(parsed.nativeVersion)} app=${status.nativeVersion}`);
    return { kind: 'needs-native' };
  }
  if (frontendHash === status.activeHash) {
    await logPatchEvent('up-to-date', `hash=${frontendHash.slice(0, 12)}`);
    return { kind: 'up-to-date' };
  }
  if (Array.isArray(status.blocked) && status.blocked.includes(frontendHash)) {
    return { kind: 'error', message: 'bu yama daha önce başarısız oldu' };
  }

  try {
    const prepared = await invokeCommand<Prepared>('ui_patch_prepare', { manifest, signature });
    checkpoint();
    const base = prepared.objectsBaseUrl.endsWith('/') ? prepared.objectsBaseUrl.slice(0, -1) : prepared.objectsBaseUrl;
    let downloadedBytes = 0;
    // One object at a time, each stored before the next is fetched.
    for (const digest of prepared.missing) {
      const response = await get(`${base}/${digest}`, signal);
      checkpoint();
      if (!response.ok) {
        return { kind: 'error', message: `parça indirilemedi (${digest.slice(0, 12)}\u2026): HTTP ${response.status}` };
      }
      const bytes = new Uint8Array(await response.arrayBuffer());
      checkpoint();
      downloadedBytes += bytes.length;
      await invokeCommand('ui_patch_put_object', { sha256: digest, data: toBase64(bytes) });
      checkpoint();
    }
    const activated = await invokeCommand<{ applied: boolean; frontendHash: string }>('ui_patch_activate', {
      manifest,
      signature,
    });
    return {
      kind: 'applied',
      result: {
        applied: activated.applied,
        frontendHash: activated.frontendHash,
        downloadedFiles: prepared.missing.length,
        downloadedBytes,
        reusedFiles: prepared.reused,
      },
    };
  } catch (error) {
    if (error instanceof RunCancelled || run.cancelled) throw new RunCancelled();
    const message = messageOf(error);
    await logPatchEvent('apply-failed', message);
    return { kind: 'error', message };
  }
}

interface UpdateOffer {
  rid: number;
  version: string;
}

let eventSerial = 0;

/** The application updater's check: null when no update is offered. Rejects when the check fails. */
export async function checkForAppUpdate(): Promise<AppUpdate | null> {
  const offer = await invokeCommand<UpdateOffer | null>('updater|check');
  if (!offer) return null;
  return {
    version: typeof offer.version === 'string' ? offer.version : '',
    async downloadAndInstall(onEvent) {
      eventSerial += 1;
      const channel = `updater:download-${Date.now()}-${eventSerial}`;
      const unlisten = await listenShellEvent(channel, (payload) => {
        if (payload && typeof payload === 'object' && typeof (payload as { event?: unknown }).event === 'string') {
          onEvent(payload as DownloadEvent);
        }
      });
      try {
        await invokeCommand('updater|download_and_install', { rid: offer.rid, onEvent: channel });
      } finally {
        await unlisten().catch(() => undefined);
        await invokeCommand('resources|close', { rid: offer.rid }).catch(() => undefined);
      }
    },
  };
}

/** Restarts the program (into the newly installed version). */
export function relaunch(): Promise<unknown> {
  return invokeCommand('process|restart');
}
