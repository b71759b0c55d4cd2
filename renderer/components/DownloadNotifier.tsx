import { useEffect, useState } from 'react';
import { CheckCircle2, XCircle } from 'lucide-react';
import { pick, useTranslation } from '@/i18n';
import { onDownloadOutcome } from '@/lib/download';

type Notice = { ok: true; fileName: string; path: string } | { ok: false; fileName: string; error: string };

const SHOWN_MS = 8000;

/**
 * Says where a downloaded file went (desktop program: the shell saves downloads into the user's download folder
 * and reports each one). Nothing shows in a plain browser, whose own download bar does this.
 */
export function DownloadNotifier() {
  const { language } = useTranslation();
  const [notice, setNotice] = useState<Notice | null>(null);

  useEffect(() => {
    let stop: (() => void) | null = null;
    let live = true;
    void onDownloadOutcome({
      finished: (e) => setNotice({ ok: true, fileName: e.fileName, path: e.path }),
      failed: (e) => setNotice({ ok: false, fileName: e.fileName, error: e.error }),
    }).then((s) => (live ? (stop = s) : s()));
    return () => {
      live = false;
      stop?.();
    };
  }, []);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), SHOWN_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  if (!notice) return null;
  return (
    <div
      role="status"
      data-testid="download-notice"
      data-outcome={notice.ok ? 'finished' : 'failed'}
      className="card fixed bottom-4 left-1/2 z-[60] flex max-w-md -translate-x-1/2 items-start gap-3 p-4 text-sm shadow-lg"
    >
      {notice.ok ? <CheckCircle2 className="mt-0.5 size-5 shrink-0 text-green-600" aria-hidden="true" /> : <XCircle className="mt-0.5 size-5 shrink-0 text-red-600" aria-hidden="true" />}
      <div className="min-w-0">
        <p className="font-medium break-all">
          {notice.ok
            ? pick(language, `"${notice.fileName}" indirildi`, `"${notice.fileName}" downloaded`)
            : pick(language, `"${notice.fileName}" kaydedilemedi`, `"${notice.fileName}" could not be saved`)}
        </p>
        <p className="mt-0.5 break-all text-muted-foreground">{notice.ok ? notice.path : notice.error}</p>
      </div>
    </div>
  );
}
