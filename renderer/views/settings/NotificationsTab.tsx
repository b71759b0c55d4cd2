import { useState } from 'react';
import { BarChart3, BellRing, Building2, CalendarDays, MessageSquare, ShoppingBag } from 'lucide-react';
import { pick, useTranslation } from '@/i18n';
import { Switch } from '@/components/ui/Switch';
import { writePrefs } from '@/lib/notificationPrefs';
import { readPrefs, type NotificationPrefs } from './model';

const ROWS: [keyof NotificationPrefs, React.ComponentType<{ className?: string }>, [string, string], [string, string]][] = [
  ['newOrder', ShoppingBag, ['Yeni sipariş', 'New order'], ['Yeni sipariş geldiğinde bildirim.', 'Notify when a new order arrives.']],
  ['newAppointment', CalendarDays, ['Yeni randevu', 'New appointment'], ['Yeni randevu talebinde bildirim.', 'Notify when a new appointment is created.']],
  ['newReview', MessageSquare, ['Yeni yorum', 'New review'], ['Yeni yorum geldiğinde bildirim.', 'Notify when a new review is received.']],
  ['dailySummary', BarChart3, ['Günlük özet', 'Daily summary'], ['Gün sonunda özet bildirim.', 'Send a daily summary notification.']],
];

const storage = () => (typeof window === 'undefined' ? undefined : window.localStorage);

type Row = [keyof NotificationPrefs, React.ComponentType<{ className?: string }>, string, string];

/** Kept on this device at once; nothing to save. */
export function NotificationsTab({ language }: { language: string }) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  const { t } = useTranslation();
  const [prefs, setPrefs] = useState(() => readPrefs(storage()));
  const set = (key: keyof NotificationPrefs, value: boolean) => {
    const next = { ...prefs, [key]: value };
    setPrefs(next);
    writePrefs(next);
  };
  // The order switch's own choice sits right under it; the business scope applies to every switch.
  const rows: Row[] = ROWS.map(([key, Icon, title, text]) => [key, Icon, p(...title), p(...text)] as Row);
  rows.splice(1, 0, ['ringUntilSeen', BellRing, t.alerts.ringTitle, t.alerts.ringText]);
  rows.push(['allBusinesses', Building2, t.alerts.allBusinessesTitle, t.alerts.allBusinessesText]);
  return (
    <section className="card p-5" data-testid="notifications-tab">
      <h2 className="font-semibold">{p('Bildirimler', 'Notifications')}</h2>
      <p className="text-sm text-muted-foreground">{p('Panel bildirim tercihleri (bu cihazda saklanır).', 'Panel notification preferences (stored on this device).')}</p>
      <div className="mt-4 flex flex-col gap-2">
        {rows.map(([key, Icon, title, text]) => (
          <div
            key={key}
            data-pref={key}
            className={`flex items-center justify-between gap-3 rounded-lg border border-border p-3${key === 'ringUntilSeen' ? ' ml-8' : ''}`}
          >
            <div className="flex items-center gap-3">
              <Icon className="size-5 text-muted-foreground" aria-hidden="true" />
              <div>
                <div className="text-sm font-medium">{title}</div>
                <div className="text-xs text-muted-foreground">{text}</div>
              </div>
            </div>
            <Switch
              checked={prefs[key]}
              onChange={(v) => set(key, v)}
              label={title}
              disabled={key === 'ringUntilSeen' && !prefs.newOrder}
            />
          </div>
        ))}
      </div>
    </section>
  );
}
