import { Frame } from '@/components/frame/Frame';
import { ChatNotifier } from '@/components/realtime/ChatNotifier';
import { RealtimeProvider } from '@/components/realtime/RealtimeProvider';
import { AppUpdater } from '@/components/update/AppUpdater';

/** The root of the front end: realtime provider around the update banner, the frame and the chat notifier. */
export function AppRoot() {
  return (
    <RealtimeProvider>
      <AppUpdater />
      <Frame />
      <ChatNotifier />
    </RealtimeProvider>
  );
}
