import { Suspense, lazy, useEffect, useState, type ReactNode } from 'react';
import Head from 'next/head';
import { FullScreenLoader } from '@/components/ui/BrandLoader';
import { loadDictionary, useTranslation } from '@/i18n';
import { getDesktopIpc } from '@/lib/desktopIpc';
import { isPanelRole } from '@/lib/roles';
import { useAppStore } from '@/store/appStore';
import type { User } from '@/store/types';
import { fetchBusinesses } from './api';
import { selectBusiness } from './selection';
import { SCREEN_TITLES, type SignedOutScreen } from './screens';

// Only signed-in users need the workspace (sidebar, header, tours, assistant): it loads after sign-in.
const Workspace = lazy(() => import('./Workspace'));

/** Takes the session the shell kept for this run, if any. */
async function restoreSession(): Promise<void> {
  const ipc = getDesktopIpc();
  if (!ipc) return;
  try {
    const answer = await ipc.invoke<unknown>('auth:get');
    if (!answer || typeof answer !== 'object') return;
    const { token, refreshToken, user } = answer as { token?: unknown; refreshToken?: unknown; user?: unknown };
    const store = useAppStore.getState();
    if (typeof token === 'string' && token !== '') store.setToken(token);
    if (typeof refreshToken === 'string' || refreshToken === null || refreshToken === undefined) {
      store.setRefreshToken(typeof refreshToken === 'string' ? refreshToken : null);
    }
    if (user && typeof user === 'object') store.setUser(user as User);
  } catch {
    // no session: the user signs in
  }
}

/**
 * The front end's single page: the full-screen loader until mounted, then the signed-out screens or the
 * workspace (sidebar, header, and the page area). The pages themselves come from the registry above the frame.
 */
export interface FrameProps {
  /** The workspace's page area (the page that `activePage` names). */
  page: ReactNode;
  /** The signed-out screen named by `screen`; `onScreen` moves to another one. */
  signedOut: (screen: SignedOutScreen, onScreen: (next: SignedOutScreen) => void) => ReactNode;
}

export function Frame({ page, signedOut }: FrameProps) {
  const [mounted, setMounted] = useState(false);
  const [screen, setScreen] = useState<SignedOutScreen>('landing');
  const isAuthenticated = useAppStore((s) => s.isAuthenticated);
  const user = useAppStore((s) => s.user);
  const businessId = useAppStore((s) => s.businessId);
  const selectedBranchId = useAppStore((s) => s.selectedBranchId);
  const { language } = useTranslation();

  useEffect(() => {
    void restoreSession();
    // The first draw waits for the stored language's dictionary, so nobody sees a flash of Turkish.
    let live = true;
    loadDictionary(useAppStore.getState().language)
      .catch(() => undefined)
      .finally(() => {
        if (live) setMounted(true);
      });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);

  // Each sign-in starts on the account's first business, replacing the one kept from the last run.
  const userId = user?._id;
  useEffect(() => {
    if (!isAuthenticated) return;
    let live = true;
    fetchBusinesses()
      .then((list) => {
        if (live && list.length > 0) selectBusiness(list[0], 'first');
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [isAuthenticated, userId]);

  const inWorkspace = isAuthenticated && !!user && isPanelRole(user.role);
  const title = inWorkspace ? 'Quelto' : SCREEN_TITLES[screen];

  let body;
  if (!mounted) {
    body = <FullScreenLoader />;
  } else if (!inWorkspace) {
    body = signedOut(screen, setScreen);
  } else {
    body = (
      <Suspense fallback={<FullScreenLoader />}>
        <Workspace user={user} businessId={businessId} branchId={selectedBranchId} page={page} />
      </Suspense>
    );
  }

  return (
    <>
      <Head>
        <title>{title}</title>
      </Head>
      {body}
    </>
  );
}
