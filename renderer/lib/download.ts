// Saving a file the page made (CSV exports, QR images). In the desktop program the shell saves it into the
// user's download folder under a name that never replaces an existing file, and reports the outcome as the
// shell events "download:finished" {fileName, path} and "download:failed" {fileName, error}; in a plain
// browser the browser's own download handling applies and no outcome is reported.
import { hasShellBridge, listenShellEvent } from './shell';

export interface DownloadFinished {
  fileName: string;
  path: string;
}

export interface DownloadFailed {
  fileName: string;
  error: string;
}

/** Starts the download of `content` (a Blob, or a data: URL) under the suggested file name. */
export function saveFile(fileName: string, content: Blob | string): void {
  const href = typeof content === 'string' ? content : URL.createObjectURL(content);
  const link = document.createElement('a');
  link.href = href;
  link.download = fileName;
  link.rel = 'noopener';
  document.body.appendChild(link);
  link.click();
  link.remove();
  // The download has taken its own reference by now; give it a moment before the URL goes.
  if (typeof content !== 'string') setTimeout(() => URL.revokeObjectURL(href), 60_000);
}

/**
 * Subscribes to the outcome of downloads in the desktop program. Resolves with a function that ends the
 * subscription (a no-op outside the desktop program, where nothing is reported).
 */
export async function onDownloadOutcome(handlers: {
  finished?: (event: DownloadFinished) => void;
  failed?: (event: DownloadFailed) => void;
}): Promise<() => void> {
  if (!hasShellBridge()) return () => undefined;
  const stops: Array<() => Promise<void>> = [];
  if (handlers.finished) {
    const finished = handlers.finished;
    stops.push(await listenShellEvent('download:finished', (payload) => finished(payload as DownloadFinished)));
  }
  if (handlers.failed) {
    const failed = handlers.failed;
    stops.push(await listenShellEvent('download:failed', (payload) => failed(payload as DownloadFailed)));
  }
  return () => {
    for (const stop of stops) void stop().catch(() => undefined);
  };
}
