import { getDesktopIpc } from '@/lib/desktopIpc';

/**
 * Opens a URL in the user's default browser. In the desktop program the shell decides (its allow-list);
 * in a plain browser a new, unrelated browsing context opens. Never reports to the caller.
 */
export function openExternal(url: string): void {
  const ipc = getDesktopIpc();
  if (ipc) {
    ipc
      .invoke<{ ok?: unknown } | null>('shell:open-external', url)
      .then((answer) => {
        if (!answer || answer.ok !== true) console.warn('[openExternal] URL izin listesinde degil, acilmadi:', url);
      })
      .catch((error: unknown) => console.error('[openExternal] IPC cagrisi basarisiz:', error));
    return;
  }
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    // a blocked pop-up is not the caller's concern
  }
}
