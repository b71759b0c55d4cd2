import { useEffect, useId, useState } from 'react';
import { Bell, CalendarDays, Info, Megaphone, ShoppingBag } from 'lucide-react';
import { useTranslation } from '@/i18n';
import { usePopover } from '@/components/ui/usePopover';
import { cn } from '@/lib/cn';
import { formatRelativeTime } from '@/lib/format';
import { fetchNotifications, markAllNotificationsRead, markNotificationRead, type NotificationRecord } from './api';

export const UNREAD_POLL_MS = 60_000;

/** The bell's badge: the count, "9+" above nine, nothing at zero. */
export function badgeText(count: number): string | null {
  if (!(count > 0)) return null;
  return count > 9 ? '9+' : String(count);
}

const TYPE_ICONS = { order: ShoppingBag, appointment: CalendarDays, campaign: Megaphone } as const;

export function NotificationBell() {
  const { t } = useTranslation();
  const th = t.header;
  const [count, setCount] = useState(0);
  const { open, setOpen, root, trigger, onKeyDown } = usePopover();
  const panelId = useId();
  const [loading, setLoading] = useState(false);
  const [items, setItems] = useState<NotificationRecord[]>([]);

  useEffect(() => {
    let live = true;
    const refresh = () =>
      fetchNotifications(1)
        .then((answer) => {
          if (live) setCount(answer.unreadCount);
        })
        .catch(() => undefined);
    refresh();
    const timer = setInterval(refresh, UNREAD_POLL_MS);
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, []);

  const toggle = () => {
    const next = !open;
    setOpen(next);
    if (!next) return;
    setLoading(true);
    fetchNotifications(20)
      .then((answer) => {
        setItems(answer.notifications);
        setCount(answer.unreadCount);
      })
      .catch(() => undefined)
      .finally(() => setLoading(false));
  };

  const markOne = (item: NotificationRecord) => {
    if (item.isRead) return;
    markNotificationRead(item._id)
      .then(() => {
        setItems((list) => list.map((n) => (n._id === item._id ? { ...n, isRead: true } : n)));
        setCount((c) => Math.max(0, c - 1));
      })
      .catch(() => undefined);
  };

  const markAll = () => {
    markAllNotificationsRead()
      .then(() => {
        setItems((list) => list.map((n) => ({ ...n, isRead: true })));
        setCount(0);
      })
      .catch(() => undefined);
  };

  const badge = badgeText(count);

  return (
    <div ref={root} className="relative" onKeyDown={onKeyDown}>
      <button
        ref={trigger}
        type="button"
        className="btn-ghost relative px-2"
        onClick={toggle}
        title={th.notifications}
        aria-label={badge ? `${th.notifications} ${badge}` : th.notifications}
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        data-testid="notification-bell"
      >
        <Bell className="size-4" aria-hidden="true" />
        {badge ? (
          <span
            className="absolute -right-0.5 -top-0.5 flex h-4 min-w-4 items-center justify-center rounded-full bg-red-500 px-1 text-[10px] font-bold text-white"
            data-testid="notification-badge"
          >
            {badge}
          </span>
        ) : null}
      </button>
      {open ? (
        <div
          id={panelId}
          role="region"
          aria-label={th.notifications}
          className="absolute right-0 top-full z-50 mt-2 w-[360px] rounded-xl border border-border bg-popover text-popover-foreground shadow-xl"
          data-testid="notification-panel"
        >
          <div className="flex items-center justify-between border-b border-border px-4 py-3">
            <p className="text-sm font-semibold">{th.notifications}</p>
            {count > 0 ? (
              <button type="button" className="text-xs font-medium text-primary-text hover:underline" onClick={markAll}>
                {th.markAllRead}
              </button>
            ) : null}
          </div>
          <div className="max-h-[400px] overflow-y-auto">
            {loading && items.length === 0 ? (
              <p className="p-4 text-center text-sm text-muted-foreground">{th.loading}</p>
            ) : items.length === 0 ? (
              <p className="p-4 text-center text-sm text-muted-foreground">{th.noNotifications}</p>
            ) : (
              <ul>
                {items.map((n) => {
                  const Icon = (n.type && (TYPE_ICONS as Record<string, typeof Info>)[n.type]) || Info;
                  return (
                    <li key={n._id}>
                      <button
                        type="button"
                        onClick={() => markOne(n)}
                        className={cn(
                          'flex w-full items-start gap-3 border-b border-border/60 px-4 py-3 text-left hover:bg-accent/50',
                          !n.isRead && 'bg-primary/5',
                        )}
                        data-testid="notification-row"
                        data-read={n.isRead ? 'true' : 'false'}
                      >
                        <Icon className="mt-0.5 size-4 shrink-0 text-muted-foreground" aria-hidden="true" />
                        <span className="min-w-0 flex-1">
                          <span className="block text-sm font-medium">{n.title}</span>
                          <span className="line-clamp-2 block text-xs text-muted-foreground">{n.body}</span>
                          <span className="mt-1 block text-[11px] text-muted-foreground">{formatRelativeTime(n.createdAt)}</span>
                        </span>
                        {!n.isRead ? (
                          <span className="mt-1.5 size-2 shrink-0 rounded-full bg-primary">
                            <span className="sr-only">{th.unread}</span>
                          </span>
                        ) : null}
                      </button>
                    </li>
                  );
                })}
              </ul>
            )}
          </div>
        </div>
      ) : null}
    </div>
  );
}
