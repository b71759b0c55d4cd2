import { useEffect, useRef, type ReactNode } from 'react';
import { getSocketClient } from '@/lib/socket';
import { useAppStore } from '@/store/appStore';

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
    const client = getSocketClient();
    let stopped = false;
    const detach: Array<() => void> = [];
    client
      .connect(userId, role ?? undefined)
      .then(() => {
        if (stopped) return;
        for (const name of REALTIME_EVENTS) {
          detach.push(
            client.on(name, (payload: unknown) => {
              if (mounted.current) window.dispatchEvent(new CustomEvent(`socket:${name}`, { detail: payload }));
            }),
          );
        }
      })
      .catch(() => undefined);
    return () => {
      stopped = true;
      for (const off of detach) off();
      client.disconnect();
    };
  }, [signedIn, userId, role]);

  useEffect(() => {
    if (!signedIn || !businessObjectId) return;
    const client = getSocketClient();
    client.joinBusiness(businessObjectId);
    return () => client.leaveBusiness(businessObjectId);
  }, [signedIn, businessObjectId]);

  return <>{children}</>;
}
