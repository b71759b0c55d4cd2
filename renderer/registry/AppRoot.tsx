import { lazy, Suspense } from 'react';
import { DownloadNotifier } from '@/components/DownloadNotifier';
import { Frame } from '@/components/frame/Frame';
import type { SignedOutScreen } from '@/components/frame/screens';
import { ChatNotifier } from '@/components/realtime/ChatNotifier';
import { RealtimeProvider } from '@/components/realtime/RealtimeProvider';
import { AppUpdater } from '@/components/update/AppUpdater';
import { useAppStore } from '@/store/appStore';
import { SignedOutScreens } from './SignedOutScreens';

// The page area (the page table and its loader) is wanted only in the workspace, so it loads with it.
const PageArea = lazy(() => import('./PageArea').then((m) => ({ default: m.PageArea })));

// The alerts are wanted only once someone signs in.
const AlertCenter = lazy(() => import('@/components/alerts/AlertCenter').then((m) => ({ default: m.AlertCenter })));

function SignedInAlerts() {
  const signedIn = useAppStore((s) => s.isAuthenticated && !!s.user);
  if (!signedIn) return null;
  return (
    <Suspense fallback={null}>
      <AlertCenter />
    </Suspense>
  );
}

const signedOut = (screen: SignedOutScreen, onScreen: (next: SignedOutScreen) => void) => <SignedOutScreens screen={screen} onScreen={onScreen} />;

/** The frame with the pages of the registry and the signed-out screens. */
export function AppFrame() {
  return <Frame page={<PageArea />} signedOut={signedOut} />;
}

/** The root of the front end: realtime provider around the update banner, the frame, the chat notices, the alerts and the download notices. */
export function AppRoot() {
  return (
    <RealtimeProvider>
      <AppUpdater />
      <AppFrame />
      <ChatNotifier />
      <SignedInAlerts />
      <DownloadNotifier />
    </RealtimeProvider>
  );
}
