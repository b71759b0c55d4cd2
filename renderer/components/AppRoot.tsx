import { Frame } from '@/components/frame/Frame';
import { ChatNotifier } from '@/components/realtime/ChatNotifier';
import { RealtimeProvider } from '@/components/realtime/RealtimeProvider';

/** Slot for the update banner, which comes with the update driver. */
function UpdateBannerSlot() {
  return null;
}

/** The root of the front end: realtime provider around the update banner, the frame and the chat notifier. */
export function AppRoot() {
  return (
    <RealtimeProvider>
      <UpdateBannerSlot />
      <Frame />
      <ChatNotifier />
    </RealtimeProvider>
  );
}
