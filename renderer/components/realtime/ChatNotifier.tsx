import { useEffect } from 'react';
import { playChime } from '@/lib/chime';
import { useAppStore } from '@/store/appStore';

export { playChime };

interface ChatPayload {
  message?: { senderId?: unknown; senderName?: unknown; text?: unknown };
  preview?: unknown;
}

// Desktop notification permission is asked at most once per run of the front end.
let permissionAsked = false;

function windowHasFocus(): boolean {
  try {
    return document.hasFocus();
  } catch {
    return false;
  }
}

function showNotification(payload: ChatPayload) {
  try {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
    if (!document.hidden && windowHasFocus()) return;
    const message = payload.message ?? {};
    const title = typeof message.senderName === 'string' && message.senderName ? message.senderName : 'Yeni mesaj';
    const body =
      typeof payload.preview === 'string' && payload.preview
        ? payload.preview
        : typeof message.text === 'string'
          ? message.text
          : '';
    new Notification(title, { body, icon: '/logo.png', tag: 'chat-message' });
  } catch {
    // notifications refused by the platform
  }
}

export function ChatNotifier() {
  const signedIn = useAppStore((s) => s.isAuthenticated && !!s.user);

  useEffect(() => {
    if (!signedIn || permissionAsked) return;
    try {
      if (typeof Notification === 'undefined' || Notification.permission !== 'default') return;
      permissionAsked = true;
      Promise.resolve(Notification.requestPermission()).catch(() => undefined);
    } catch {
      // a refusal or a failure is ignored
    }
  }, [signedIn]);

  useEffect(() => {
    if (!signedIn) return;
    const onChatMessage = (event: Event) => {
      const payload = (event as CustomEvent<ChatPayload>).detail;
      if (!payload || typeof payload !== 'object' || !payload.message) return;
      const { user, activePage } = useAppStore.getState();
      const userId = user?._id;
      if (!userId) return;
      if (String(payload.message.senderId) === String(userId)) return;
      if (activePage === 'mesajlar' && windowHasFocus()) return;
      playChime();
      showNotification(payload);
    };
    window.addEventListener('socket:chat-message', onChatMessage);
    return () => window.removeEventListener('socket:chat-message', onChatMessage);
  }, [signedIn]);

  return null;
}

/** Lets tests start from a fresh run. */
export function resetChatNotifierForTests() {
  permissionAsked = false;
}
