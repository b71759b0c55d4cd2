import { useCallback, useEffect, useMemo, useState } from 'react';
import { BellRing } from 'lucide-react';
import { dictionaryFor, fillPlaceholders, useTranslation } from '@/i18n';
import { playAlertChime } from '@/lib/chime';
import api from '@/lib/api';
import { getDesktopIpc } from '@/lib/desktopIpc';
import { formatMoney } from '@/lib/format';
import { currentPrefs, onPrefsChange } from '@/lib/notificationPrefs';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { useAppStore } from '@/store/appStore';
import { fetchDayFigures, fetchWorkingHours, lastShownDay, localDay, markShown, summaryDue, type DayFigures } from './dailySummary';
import { ALERT_EVENTS, PAGE_OF, SHOWN_ON, alertFromEvent, alertText, createLedger, decideAlert, isWaitingOrder, isWatching, type Alert } from './rules';

/** How often the chime repeats while orders wait and the vendor chose "ring until seen". */
export const RING_INTERVAL_MS = 5000;

const SETTINGS_TAB_KEY = 'quelto-settings-tab';

function localStore(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

// One ledger per window, whatever mounts the centre: a replayed event is recognised by any later mount too.
let ledger = createLedger(localStore());

/** Lets tests start from a window that has alerted nothing. */
export function resetAlertLedgerForTests() {
  ledger = createLedger(localStore());
}

function windowState() {
  let focused = false;
  try {
    focused = document.hasFocus();
  } catch {
    // treated as not focused: the vendor is told rather than not
  }
  return { activePage: useAppStore.getState().activePage, focused, hidden: document.hidden };
}

/** The keys of the business's orders waiting for confirmation now (the tray counts them from the start). */
async function fetchWaitingOrderKeys(businessId: string): Promise<string[]> {
  const { data } = await api.get(`/api/vendor/orders?businessId=${encodeURIComponent(businessId)}&status=pending`);
  const list: unknown[] = Array.isArray(data?.orders) ? data.orders : [];
  return list.flatMap((o) => {
    const r = o && typeof o === 'object' ? (o as { _id?: unknown; id?: unknown; status?: unknown }) : null;
    const id = r?._id ?? r?.id;
    return r && r.status === 'pending' && (typeof id === 'string' || typeof id === 'number') ? [`order:${String(id)}`] : [];
  });
}

/** Opens a page as the sidebar does, through the unsaved-changes guard, so no typed edit is lost. */
function openPage(page: string) {
  const { activePage } = useAppStore.getState();
  if (page === 'ayarlar') {
    try {
      sessionStorage.setItem(SETTINGS_TAB_KEY, 'reviews');
    } catch {
      // the settings page opens on its first tab
    }
  }
  if (page === activePage) return;
  const run = () => useAppStore.getState().setActivePage(page);
  if (useUnsavedChangesStore.getState().tryAction({ type: 'navigate', target: page, run })) run();
}

// Shown notifications are held until clicked or closed: one nobody references may be collected with its click
// handler while it still sits on the desktop.
const live = new Map<string, Notification>();
function hold(tag: string, notification: Notification) {
  live.set(tag, notification);
  notification.addEventListener?.('close', () => {
    if (live.get(tag) === notification) live.delete(tag);
  });
}

function showNotification(alert: Alert, onClick: () => void) {
  try {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return;
    const language = useAppStore.getState().language;
    const { title, body } = alertText(alert, dictionaryFor(language).alerts, language);
    // The record's key as the tag: a second notification of the same record replaces the first.
    const notification = new Notification(title, { body, icon: '/logo.png', tag: alert.key });
    hold(alert.key, notification);
    notification.onclick = () => {
      live.delete(alert.key);
      try {
        window.focus();
      } catch {
        // the desktop program brings its window forward itself
      }
      onClick();
      try {
        notification.close();
      } catch {
        // already gone
      }
    };
  } catch {
    // notifications refused by the platform
  }
}

/** Yesterday's figures as a notification; false when the platform shows none (the next start tries again). */
function showSummary(businessId: string, day: string, figures: DayFigures, onClick: () => void): boolean {
  try {
    if (typeof Notification === 'undefined' || Notification.permission !== 'granted') return false;
    const language = useAppStore.getState().language;
    const t = dictionaryFor(language).alerts;
    const body = fillPlaceholders(t.summaryBody, {
      orders: figures.orders,
      revenue: formatMoney(figures.revenue, language),
      appointments: figures.appointments,
    });
    const tag = `daily-summary:${businessId}:${day}`;
    const notification = new Notification(t.summaryTitle, { body, icon: '/logo.png', tag });
    hold(tag, notification);
    notification.onclick = () => {
      live.delete(tag);
      onClick();
      try {
        notification.close();
      } catch {
        // already gone
      }
    };
    return true;
  } catch {
    return false;
  }
}

/**
 * Alerts for new orders, table orders, bookings, package requests, ride requests and reviews arriving on the
 * realtime channel: the chime, a desktop notification when the window is hidden or not focused, and the count of
 * orders waiting to be seen (a notice here and on the desktop program's tray), and the daily summary when chosen. It
 * never moves the keyboard focus.
 */
export function AlertCenter() {
  const { t } = useTranslation();
  const [prefs, setPrefs] = useState(currentPrefs);
  const [waiting, setWaiting] = useState<Alert[]>([]);
  // Orders that were already waiting when the vendor signed in or switched business: the tray counts them (they
  // are not new, so they neither chime nor show the notice) until answered or seen on the orders page.
  const [waitingAtStart, setWaitingAtStart] = useState<string[]>([]);
  const businessId = useAppStore((s) => s.businessId);
  const businessObjectId = useAppStore((s) => s.businessObjectId);
  const signedIn = useAppStore((s) => s.isAuthenticated);

  useEffect(() => {
    setWaitingAtStart([]);
    if (!signedIn || !businessId) return;
    let cancelled = false;
    fetchWaitingOrderKeys(businessId)
      .then((keys) => {
        if (cancelled) return;
        // A replay of one of these later is not news.
        keys.forEach((key) => ledger.claim(key));
        // The vendor already looking at the orders page sees them there.
        if (!isWatching('order', windowState())) setWaitingAtStart(keys);
      })
      .catch(() => undefined);
    return () => {
      cancelled = true;
    };
  }, [signedIn, businessId]);

  useEffect(() => onPrefsChange(setPrefs), []);

  const markSeen = useCallback((page: string | null) => {
    if (page === null || SHOWN_ON.order.includes(page)) setWaitingAtStart((keys) => (keys.length === 0 ? keys : []));
    setWaiting((list) => {
      const left = page === null ? [] : list.filter((a) => !SHOWN_ON[a.kind].includes(page));
      return left.length === list.length ? list : left;
    });
  }, []);

  const open = useCallback(
    (page: string) => {
      markSeen(page);
      openPage(page);
    },
    [markSeen],
  );

  useEffect(() => {
    const onArrival = (name: string, payload: unknown) => {
      const alert = alertFromEvent(name, payload);
      if (!alert) return;
      const store = useAppStore.getState();
      if (!store.isAuthenticated || !store.user) return;
      const verdict = decideAlert(alert, currentPrefs(), [store.businessId, store.businessObjectId], windowState());
      if (!verdict.chime && !verdict.notify) return;
      if (!ledger.claim(alert.key)) return;
      if (isWaitingOrder(alert.kind)) setWaiting((list) => (list.some((a) => a.key === alert.key) ? list : [...list, alert]));
      const sound = () => {
        if (verdict.chime) playAlertChime();
        if (verdict.notify)
          showNotification(alert, () => {
            // A booking opens the appointments page on its own day.
            if (alert.day) useAppStore.setState({ pendingAppointmentDay: alert.day });
            open(PAGE_OF[alert.kind]);
          });
      };
      // Another running instance of the program has its own page and its own tray count, but one chime and one
      // notification per record are enough: the desktop program tells which instance had it first.
      const ipc = getDesktopIpc();
      if (!ipc) return sound();
      ipc
        .invoke<boolean>('alerts:claim', alert.key)
        .then((first) => first !== false)
        .catch(() => true)
        .then((first) => {
          if (first) sound();
        });
    };
    // An order answered anywhere (this window, another, the phone) no longer waits.
    const onOrderChange = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail as { order?: { _id?: unknown; status?: unknown }; orderId?: unknown; status?: unknown } | null;
      const id = detail?.order?._id ?? detail?.orderId;
      const status = detail?.order?.status ?? detail?.status;
      if (id === undefined || status === undefined || status === 'pending') return;
      setWaiting((list) => {
        const left = list.filter((a) => a.key !== `order:${String(id)}`);
        return left.length === list.length ? list : left;
      });
      setWaitingAtStart((keys) => {
        const left = keys.filter((k) => k !== `order:${String(id)}`);
        return left.length === keys.length ? keys : left;
      });
    };
    const detach = ALERT_EVENTS.map((name) => {
      const handler = (event: Event) => onArrival(name, (event as CustomEvent<unknown>).detail);
      window.addEventListener(`socket:${name}`, handler);
      return () => window.removeEventListener(`socket:${name}`, handler);
    });
    for (const name of ['socket:order-update', 'socket:order-status']) window.addEventListener(name, onOrderChange);
    return () => {
      detach.forEach((off) => off());
      for (const name of ['socket:order-update', 'socket:order-status']) window.removeEventListener(name, onOrderChange);
    };
  }, [open]);

  // Orders count as seen once the vendor looks at the page that shows them.
  useEffect(() => {
    const check = () => {
      const view = windowState();
      setWaiting((list) => {
        const left = list.filter((a) => !isWatching(a.kind, view));
        return left.length === list.length ? list : left;
      });
      if (isWatching('order', view)) setWaitingAtStart((keys) => (keys.length === 0 ? keys : []));
    };
    check();
    const unsubscribe = useAppStore.subscribe((state, previous) => {
      if (state.activePage !== previous.activePage) check();
    });
    window.addEventListener('focus', check);
    document.addEventListener('visibilitychange', check);
    return () => {
      unsubscribe();
      window.removeEventListener('focus', check);
      document.removeEventListener('visibilitychange', check);
    };
  }, []);

  // The daily summary, when chosen: checked at start and when the business changes.
  useEffect(() => {
    if (!prefs.dailySummary || !businessId) return;
    let cancelled = false;
    const storage = localStore();
    void (async () => {
      try {
        if (lastShownDay(storage, businessId) === localDay(new Date())) return;
        const hours = await fetchWorkingHours(businessId);
        const day = summaryDue(new Date(), hours, lastShownDay(storage, businessId));
        if (!day || cancelled) return;
        const figures = await fetchDayFigures(businessId, day);
        if (cancelled) return;
        if (showSummary(businessId, day, figures, () => open('hesap-analitik'))) markShown(storage, businessId, localDay(new Date()));
      } catch {
        // unreachable marketplace: the next start tries again
      }
    })();
    return () => {
      cancelled = true;
    };
  }, [prefs.dailySummary, businessId, open]);

  const shown = useMemo(
    () => (prefs.allBusinesses ? waiting : waiting.filter((a) => !a.businessId || a.businessId === businessId || a.businessId === businessObjectId)),
    [waiting, prefs.allBusinesses, businessId, businessObjectId],
  );
  const count = shown.length;
  const trayCount = count + waitingAtStart.filter((key) => !shown.some((a) => a.key === key)).length;

  useEffect(() => {
    if (!prefs.ringUntilSeen || count === 0) return;
    const timer = setInterval(playAlertChime, RING_INTERVAL_MS);
    return () => clearInterval(timer);
  }, [prefs.ringUntilSeen, count > 0]); // eslint-disable-line react-hooks/exhaustive-deps

  // The desktop program's tray carries the count; its first menu entry opens the orders page.
  useEffect(() => {
    getDesktopIpc()?.invoke('tray:set-waiting', trayCount).catch(() => undefined);
  }, [trayCount]);
  useEffect(() => () => void getDesktopIpc()?.invoke('tray:set-waiting', 0).catch(() => undefined), []);
  useEffect(() => getDesktopIpc()?.on('tray:open-orders', () => open('siparisler')), [open]);

  if (count === 0) return null;
  return (
    <div
      role="status"
      data-testid="alert-waiting"
      data-count={count}
      className="card fixed left-1/2 top-2 z-[55] flex -translate-x-1/2 items-center gap-3 px-4 py-2 text-sm shadow-lg"
    >
      <BellRing className="size-5 shrink-0 text-primary" aria-hidden="true" />
      <span className="font-medium">{fillPlaceholders(t.alerts.waiting, { count })}</span>
      <button type="button" className="btn-primary px-3 py-1 text-xs" data-testid="alert-open-orders" onClick={() => open('siparisler')}>
        {t.alerts.openOrders}
      </button>
      <button type="button" className="btn-secondary px-3 py-1 text-xs" data-testid="alert-acknowledge" onClick={() => markSeen(null)}>
        {t.alerts.acknowledge}
      </button>
    </div>
  );
}
