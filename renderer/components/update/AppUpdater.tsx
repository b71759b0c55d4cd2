import { useEffect, useRef, useState, type ReactNode } from 'react';
import { fillPlaceholders, useTranslation } from '@/i18n';
import {
  applyReleaseControl,
  checkForAppUpdate,
  confirmPatch,
  getPatchStatus,
  isDevelopmentBuild,
  relaunch,
  runUiPatch,
  RunCancelled,
  type DownloadEvent,
} from './api';

export type UpdaterStatus = 'idle' | 'checking' | 'downloading' | 'ready' | 'uiReady' | 'error';

interface UpdaterState {
  status: UpdaterStatus;
  version: string | null;
  progress: number;
  patchBytes: number;
  errorMessage: string | null;
}

const INITIAL: UpdaterState = { status: 'idle', version: null, progress: 0, patchBytes: 0, errorMessage: null };

/** Kilobytes shown for a patch: at least 1. */
export function patchKilobytes(bytes: number): number {
  return Math.max(1, Math.round(bytes / 1024));
}

/** Filled width of the progress bar in percent: never under 4 so the bar is always visible. */
export function progressBarWidth(progress: number): number {
  return Math.max(4, Math.round(progress));
}

/**
 * Runs the self-update cycle once per start of the front end and shows its outcome in a banner across the
 * top of the window: confirm a patch that has just started, apply release control, then either install an
 * application update or look for a newer UI patch.
 */
export function AppUpdater() {
  const { t } = useTranslation();
  const [state, setState] = useState<UpdaterState>(INITIAL);
  const started = useRef(false);
  // The run's cancel mark. React may run the mounting effect twice on one instance (clean-up in between);
  // the mark is set by the clean-up and cleared again by the second run, so the one cycle carries on.
  const run = useRef({ cancelled: false });

  useEffect(() => {
    run.current.cancelled = false;
    if (!started.current && !isDevelopmentBuild()) {
      started.current = true;
      void cycle(run.current, setState);
    }
    const current = run.current;
    return () => {
      current.cancelled = true;
    };
  }, []);

  const { status } = state;
  if (status === 'idle' || status === 'checking') return null;

  if (status === 'error') {
    return (
      <Banner tone="error">
        <span data-testid="update-banner-text">
          {t.updater.failed}
          {state.errorMessage ? ` — ${state.errorMessage}` : ''}
        </span>
        <BannerButton onClick={() => setState((s) => ({ ...s, status: 'idle' }))}>{t.common.cancel}</BannerButton>
      </Banner>
    );
  }

  if (status === 'uiReady') {
    return (
      <Banner tone="primary">
        <span data-testid="update-banner-text">
          {fillPlaceholders(t.updater.uiPatchReady, { size: patchKilobytes(state.patchBytes) })}
        </span>
        <BannerButton onClick={() => window.location.reload()}>{t.updater.reloadNow}</BannerButton>
      </Banner>
    );
  }

  if (status === 'downloading') {
    return (
      <Banner tone="primary">
        <div className="flex w-full flex-col gap-1">
          <span data-testid="update-banner-text">
            {t.updater.downloading}
            {state.version ? ` · v${state.version}` : ''}
          </span>
          <div className="h-1 w-full overflow-hidden rounded bg-white/30">
            <div
              data-testid="update-progress"
              className="h-full rounded bg-white transition-all duration-300"
              style={{ width: `${progressBarWidth(state.progress)}%` }}
            />
          </div>
        </div>
      </Banner>
    );
  }

  // "ready": the new version is installed and waits for a restart.
  return (
    <Banner tone="primary">
      <span data-testid="update-banner-text">{fillPlaceholders(t.updater.updateAvailable, { version: state.version ?? '' })}</span>
      <BannerButton onClick={() => void relaunch().catch(() => undefined)}>{t.updater.restartNow}</BannerButton>
    </Banner>
  );
}

function Banner({ tone, children }: { tone: 'primary' | 'error'; children: ReactNode }) {
  return (
    <div
      role="status"
      data-testid="update-banner"
      data-tone={tone}
      className={`fixed inset-x-0 top-0 z-[9999] flex items-center justify-between gap-3 px-4 py-2 text-sm text-white shadow-md ${
        tone === 'error' ? 'bg-red-600' : 'bg-primary'
      }`}
    >
      {children}
    </div>
  );
}

function BannerButton({ onClick, children }: { onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="shrink-0 rounded bg-white/20 px-3 py-1 text-xs font-medium text-white hover:bg-white/30"
    >
      {children}
    </button>
  );
}

type SetState = (update: (previous: UpdaterState) => UpdaterState) => void;

async function cycle(run: { readonly cancelled: boolean }, setState: SetState): Promise<void> {
  let status: UpdaterStatus = 'idle';
  const set = (update: Partial<UpdaterState>) => {
    if (run.cancelled) throw new RunCancelled();
    if (update.status) status = update.status;
    setState((previous) => ({ ...previous, ...update }));
  };
  const checkpoint = () => {
    if (run.cancelled) throw new RunCancelled();
  };
  try {
    const patch = await getPatchStatus();
    checkpoint();
    // This front end has come this far under the pending patch: it works, so keep it. Only when the shell
    // serves that patch: an older front end (another instance's, or the embedded one because the patch
    // could not be loaded) says nothing about whether the patch starts.
    if (patch?.pendingHash && patch.pendingHash === patch.activeHash) await confirmPatch();
    checkpoint();
    await applyReleaseControl();
    checkpoint();
    set({ status: 'checking' });
    const update = await checkForAppUpdate();
    checkpoint();

    if (!update) {
      const outcome = await runUiPatch(run);
      checkpoint();
      if (outcome.kind === 'applied') set({ patchBytes: outcome.result.downloadedBytes, status: 'uiReady' });
      else if (outcome.kind === 'error') set({ errorMessage: outcome.message, status: 'error' });
      else set({ status: 'idle' });
      return;
    }

    set({ version: update.version, status: 'downloading', progress: 0 });
    let received = 0;
    let total = 0;
    await update.downloadAndInstall((event: DownloadEvent) => {
      if (run.cancelled) return;
      if (event.event === 'Started') {
        received = 0;
        total = event.data?.contentLength ?? 0;
        setState((s) => ({ ...s, progress: 0 }));
      } else if (event.event === 'Progress') {
        received += event.data.chunkLength;
        // All bytes in is not yet done: verification and installation follow.
        if (total > 0) setState((s) => ({ ...s, progress: Math.min(99, (received / total) * 100) }));
      } else if (event.event === 'Finished') {
        setState((s) => ({ ...s, progress: 100 }));
      }
    });
    set({ status: 'ready' });
  } catch (error) {
    if (error instanceof RunCancelled || run.cancelled) return;
    setState((previous) => ({ ...previous, status: status === 'downloading' ? 'error' : 'idle', errorMessage: null }));
  }
}
