import { useCallback, useRef, useState } from 'react';
import { AlertCircle, X } from 'lucide-react';
import { apiErrorMessage } from '@/lib/api';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';

/** Shown when the server refused a write without a text of its own. */
export const REFUSED_FALLBACK = {
  tr: 'Değişiklik kaydedilmedi. Lütfen tekrar deneyin.',
  en: 'The change was not saved. Please try again.',
} as const;

/** Shown when no answer came at all (network down, server away, time-out). */
export const UNREACHABLE_FALLBACK = {
  tr: 'Sunucuya ulaşılamadı; değişiklik kaydedilmedi.',
  en: 'The server could not be reached; nothing was saved.',
} as const;

/**
 * What a refused write says to the vendor: the server's `error` when it sent one, else the page's own fallback
 * (when given), else a general text that tells a refusal from an unreachable server. Never empty.
 */
export function refusalText(error: unknown, language: string, fallback?: string): string {
  const tr = language === 'tr';
  const answered = !!(error as { response?: unknown } | null | undefined)?.response;
  const general = answered ? (tr ? REFUSED_FALLBACK.tr : REFUSED_FALLBACK.en) : tr ? UNREACHABLE_FALLBACK.tr : UNREACHABLE_FALLBACK.en;
  const own = typeof fallback === 'string' && fallback.trim() !== '' ? fallback : general;
  return apiErrorMessage(error, answered ? own : general);
}

export interface Refusal {
  /** The text of the last refusal, '' when there is none. */
  message: string;
  /**
   * Runs one write. True when it went through; on a refusal the message is set and false comes back, so the
   * caller keeps its form open and reports no success. It never throws.
   */
  run: (write: () => Promise<unknown>, fallback?: string) => Promise<boolean>;
  /** Shows a refusal the caller caught itself. */
  show: (error: unknown, fallback?: string) => void;
  clear: () => void;
}

/** One refusal state per form or page: every refused write goes through it, nothing is swallowed. */
export function useRefusal(defaultFallback?: string): Refusal {
  const [message, setMessage] = useState('');
  const fallbackRef = useRef(defaultFallback);
  fallbackRef.current = defaultFallback;

  const show = useCallback((error: unknown, fallback?: string) => {
    setMessage(refusalText(error, useAppStore.getState().language, fallback ?? fallbackRef.current));
  }, []);
  const clear = useCallback(() => setMessage(''), []);
  const run = useCallback(
    async (write: () => Promise<unknown>, fallback?: string) => {
      setMessage('');
      try {
        await write();
        return true;
      } catch (error) {
        show(error, fallback);
        return false;
      }
    },
    [show],
  );
  return { message, run, show, clear };
}

/** The refusal beside the control or inside the dialog that made the write; nothing while there is none. */
export function RefusalNotice({ message, onDismiss, className }: { message: string; onDismiss?: () => void; className?: string }) {
  const language = useAppStore((s) => s.language);
  if (!message) return null;
  return (
    <div
      role="alert"
      data-testid="refusal"
      className={cn('flex items-start gap-2 rounded-md border border-red-300 bg-red-50 px-3 py-2 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200', className)}
    >
      <AlertCircle className="mt-0.5 size-4 shrink-0" aria-hidden="true" />
      <span className="flex-1">{message}</span>
      {onDismiss ? (
        <button type="button" className="shrink-0 rounded p-0.5 hover:bg-red-100 dark:hover:bg-red-900/40" aria-label={language === 'tr' ? 'Kapat' : 'Dismiss'} onClick={onDismiss}>
          <X className="size-3.5" />
        </button>
      ) : null}
    </div>
  );
}
