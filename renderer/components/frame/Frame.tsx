import { useEffect, useState, type ReactNode } from 'react';
import Head from 'next/head';
import { RidirOnboardingProvider } from '@/components/onboarding/RidirOnboardingProvider';
import { FullScreenLoader } from '@/components/ui/BrandLoader';
import { UnsavedChangesDialog } from '@/components/ui/unsavedChanges';
import { useTranslation } from '@/i18n';
import { getDesktopIpc } from '@/lib/desktopIpc';
import { isPanelRole } from '@/lib/roles';
import { useAppStore } from '@/store/appStore';
import type { User } from '@/store/types';
import { fetchBusinesses } from './api';
import { Header } from './Header';
import { selectBusiness } from './selection';
import { Sidebar } from './Sidebar';
import { SCREEN_TITLES, type SignedOutScreen } from './screens';

export const TOUR_ROUTES = [
  '/ridir', '/ridir/urunler', '/ridir/siparisler', '/ridir/pos', '/ridir/qr-menu', '/ridir/randevular', '/ridir/musteriler',
  '/ridir/teslimat-bolgeleri', '/ridir/servis-takip', '/ridir/otopark', '/ridir/kampanyalar', '/ridir/subeler',
  '/ridir/hesap-analitik', '/ridir/mesajlar', '/ridir/askida-urun', '/ridir/taksi', '/ridir/calisanlar', '/ridir/ayarlar',
  '/ridir/otel',
] as const;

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
  const theme = useAppStore((s) => s.theme);
  const isAuthenticated = useAppStore((s) => s.isAuthenticated);
  const user = useAppStore((s) => s.user);
  const businessId = useAppStore((s) => s.businessId);
  const selectedBranchId = useAppStore((s) => s.selectedBranchId);
  const { language } = useTranslation();

  useEffect(() => {
    setMounted(true);
    void restoreSession();
  }, []);

  // The stored theme takes effect before the first workspace draw, and again on every change.
  useEffect(() => {
    if (mounted) document.documentElement.classList.toggle('dark', theme === 'dark');
  }, [mounted, theme]);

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
      <RidirOnboardingProvider
        userKey={user._id || user.email || 'anonymous'}
        businessId={businessId}
        branchId={selectedBranchId}
        businessName={user.name || user.email || 'İşletme'}
        routes={TOUR_ROUTES}
      >
        <div className="flex h-screen overflow-hidden bg-background text-foreground" data-frame="workspace">
          <Sidebar />
          <div className="flex min-w-0 flex-1 flex-col">
            <Header />
            {/* Room at the bottom: the assistant's button rests in the bottom-right corner by default. */}
            <main className="ridir-panel flex-1 overflow-y-auto p-6 pb-24" data-onboarding-id="panel-content">
              {page}
            </main>
          </div>
        </div>
        <UnsavedChangesDialog />
      </RidirOnboardingProvider>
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
