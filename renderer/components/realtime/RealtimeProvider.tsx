import { useEffect, useRef, type ReactNode } from 'react';
import type { SocketClient } from '@/lib/socket';
import { currentPrefs } from '@/lib/notificationPrefs';
import { useAppStore } from '@/store/appStore';

// The realtime library is only needed once someone signs in, so it stays out of the start-up scripts.
let loading: Promise<SocketClient> | null = null;
function loadSocketClient(): Promise<SocketClient> {
  loading ??= import('@/lib/socket').then((mod) => mod.getSocketClient());
  return loading;
}

/** Server events that pages receive as window events "socket:" + name, payload in `detail`. */
export const REALTIME_EVENTS = [
  'chat-message',
  'chat-read',
  'new-order',
  'order-status',
  'order-update',
  'order-items-added',
  'notification',
  'new-appointment',
  'appointment-update',
  'new-job',
  'new-offer',
  'offer-update',
  'table-status',
  'new-service-booking',
  'new-business-service-booking',
  'ride-request',
  'new-review',
] as const;

export function RealtimeProvider({ children }: { children?: ReactNode }) {
  const signedIn = useAppStore((s) => s.isAuthenticated && !!s.user);
  const userId = useAppStore((s) => s.user?._id ?? null);
  const role = useAppStore((s) => s.user?.role ?? null);
  const businessObjectId = useAppStore((s) => s.businessObjectId);
  const mounted = useRef(false);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (!signedIn || !userId) return;
    let stopped = false;
    let client: SocketClient | null = null;
    const detach: Array<() => void> = [];
    loadSocketClient()
      .then((loaded) => {
        if (stopped) return;
        client = loaded;
        return loaded.connect(userId, role ?? undefined).then(() => {
          if (stopped) return;
          for (const name of REALTIME_EVENTS) {
            detach.push(
              loaded.on(name, (payload: unknown) => {
                if (mounted.current) window.dispatchEvent(new CustomEvent(`socket:${name}`, { detail: payload }));
              }),
            );
          }
        });
      })
      .catch(() => undefined);
    return () => {
      stopped = true;
      for (const off of detach) off();
      client?.disconnect();
    };
  }, [signedIn, userId, role]);

  useEffect(() => {
    if (!signedIn || !businessObjectId) return;
    // Joins and leaves keep their order: they all wait on the same loaded module.
    loadSocketClient().then((client) => client.joinBusiness(businessObjectId), () => undefined);
    return () => {
      // A vendor who wants alerts from all their businesses stays in every business room the server put them in.
      if (currentPrefs().allBusinesses) return;
      loadSocketClient().then((client) => client.leaveBusiness(businessObjectId), () => undefined);
    };
  }, [signedIn, businessObjectId]);

  return <>{children}</>;
}
