import { useEffect } from 'react';
import { useAppStore } from '@/store/appStore';

interface ChatPayload {
  message?: { senderId?: unknown; senderName?: unknown; text?: unknown };
  preview?: unknown;
}

// Desktop notification permission is asked at most once per run of the front end.
let permissionAsked = false;

/** Two short sine notes (880 Hz then 660 Hz) through one gain envelope. Failures are ignored. */
export function playChime(): void {
  try {
    const AudioContextClass =
      window.AudioContext ?? (window as unknown as { webkitAudioContext?: typeof AudioContext }).webkitAudioContext;
    if (!AudioContextClass) return;
    const ctx = new AudioContextClass();
    const now = ctx.currentTime;
    const gain = ctx.createGain();
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(0.35, now + 0.01);
    gain.gain.exponentialRampToValueAtTime(0.001, now + 0.45);
    gain.connect(ctx.destination);

    const high = ctx.createOscillator();
    high.type = 'sine';
    high.frequency.setValueAtTime(880, now);
    high.connect(gain);
    high.start(now);
    high.stop(now + 0.09);

    const low = ctx.createOscillator();
    low.type = 'sine';
    low.frequency.setValueAtTime(660, now + 0.08);
    low.connect(gain);
    low.start(now + 0.08);
    low.stop(now + 0.45);

    setTimeout(() => {
      try {
        Promise.resolve(ctx.close()).catch(() => undefined);
      } catch {
        // already closed
      }
    }, 600);
  } catch {
    // no audio on this machine
  }
}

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
