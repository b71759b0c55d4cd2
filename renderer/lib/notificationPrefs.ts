// The panel's notification preferences, kept on this device (local storage). The settings page's
// notifications tab writes them; the alert centre and the realtime provider read them.

export const NOTIFICATION_PREFS_KEY = 'quelto-notification-prefs';
export interface NotificationPrefs {
  newOrder: boolean;
  newAppointment: boolean;
  newReview: boolean;
  dailySummary: boolean;
  /** The chime repeats until the vendor opens or acknowledges the waiting orders. */
  ringUntilSeen: boolean;
  /** Alerts for every business of the account, not only the one being worked on. */
  allBusinesses: boolean;
}
export const DEFAULT_PREFS: NotificationPrefs = {
  newOrder: true,
  newAppointment: true,
  newReview: true,
  dailySummary: false,
  ringUntilSeen: false,
  allBusinesses: false,
};

/** The stored choices over the defaults; anything unreadable keeps the default. */
export function readPrefs(storage: Pick<Storage, 'getItem'> | undefined): NotificationPrefs {
  try {
    const v = JSON.parse(storage?.getItem(NOTIFICATION_PREFS_KEY) ?? 'null') as Record<string, unknown> | null;
    const out = { ...DEFAULT_PREFS };
    if (v && typeof v === 'object') for (const k of Object.keys(out) as (keyof NotificationPrefs)[]) if (typeof v[k] === 'boolean') out[k] = v[k] as boolean;
    return out;
  } catch {
    return { ...DEFAULT_PREFS };
  }
}

const CHANGED = 'quelto:notification-prefs';

const localStore = () => {
  try {
    return typeof window === 'undefined' ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
};

export function currentPrefs(): NotificationPrefs {
  return readPrefs(localStore());
}

/** Keeps the choices and tells this window's readers at once (other windows learn it from the storage event). */
export function writePrefs(prefs: NotificationPrefs): void {
  try {
    localStore()?.setItem(NOTIFICATION_PREFS_KEY, JSON.stringify(prefs));
  } catch {
    // kept for this session only
  }
  if (typeof window !== 'undefined') window.dispatchEvent(new CustomEvent(CHANGED, { detail: prefs }));
}

/** Calls `listener` with the new choices whenever they change, here or in another window. */
export function onPrefsChange(listener: (prefs: NotificationPrefs) => void): () => void {
  if (typeof window === 'undefined') return () => undefined;
  const here = (e: Event) => listener((e as CustomEvent<NotificationPrefs>).detail);
  const elsewhere = (e: StorageEvent) => {
    if (e.key === NOTIFICATION_PREFS_KEY) listener(currentPrefs());
  };
  window.addEventListener(CHANGED, here);
  window.addEventListener('storage', elsewhere);
  return () => {
    window.removeEventListener(CHANGED, here);
    window.removeEventListener('storage', elsewhere);
  };
}
