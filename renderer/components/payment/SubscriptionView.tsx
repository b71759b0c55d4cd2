import { useEffect, useState } from 'react';
import { BarChart3, Bike, CalendarDays, Car, Check, Star, Zap } from 'lucide-react';
import { pick } from '@/i18n';
import { PageLoader } from '@/components/ui/BrandLoader';
import { Switch } from '@/components/ui/Switch';
import { cn } from '@/lib/cn';
import {
  STATUS_LABELS,
  activeAddons,
  baseFee,
  daysLeft,
  daysTone,
  formatDate,
  offeredAddons,
  planFigures,
  statusOf,
  textIn,
  type Package,
  type Subscription,
} from './model';

const ADDON_LOOK: Record<string, { label: [string, string]; icon: React.ComponentType<{ className?: string }>; tone: string }> = {
  delivery: { label: ['Teslimat', 'Delivery'], icon: Bike, tone: 'text-green-600' },
  appointment: { label: ['Randevu', 'Appointment'], icon: CalendarDays, tone: 'text-blue-600' },
  parking: { label: ['Otopark', 'Parking'], icon: Car, tone: 'text-orange-600' },
  premium: { label: ['Premium', 'Premium'], icon: Star, tone: 'text-violet-600' },
  analytics: { label: ['Analitik', 'Analytics'], icon: BarChart3, tone: 'text-cyan-600' },
};
const lookOf = (id: string) => ADDON_LOOK[id] ?? { label: [id, id] as [string, string], icon: Zap, tone: 'text-zinc-500' };

const whole = (n: number) => Math.round(n).toString();

/** The subscription, its active add-ons, and a calculator for extending it. */
export function SubscriptionView({
  language,
  loading,
  subscription,
  packages,
}: {
  language: string;
  loading: boolean;
  subscription: Subscription | null;
  packages: Package[];
}) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  const [plan, setPlan] = useState<'monthly' | 'yearly'>('monthly');
  const active = activeAddons(subscription);
  const [selected, setSelected] = useState<string[]>(active);
  const activeKey = active.join(',');
  useEffect(() => setSelected(activeKey ? activeKey.split(',') : []), [activeKey]);

  if (loading) return <PageLoader label={p('Abonelik bilgileri yükleniyor...', 'Loading subscription details...')} />;

  const offered = offeredAddons(packages);
  const base = baseFee(packages);
  const f = planFigures(subscription, base, offered, selected);
  const days = daysLeft(subscription?.endDate);
  const status = STATUS_LABELS[statusOf(subscription?.status)];
  const details = Array.isArray(subscription?.activeAddonDetails) ? (subscription!.activeAddonDetails as { addonId?: unknown; startDate?: string; endDate?: string }[]) : [];
  const total = plan === 'yearly' ? f.yearly : f.monthly;
  const chosen = offered.filter((a) => selected.includes(a.id));

  return (
    <div className="flex flex-col gap-4" data-testid="subscription-view">
      {subscription ? (
        <section className="card p-5">
          <div className="flex items-start justify-between gap-3">
            <div>
              <h2 className="text-lg font-semibold">{p('Abonelik Durumu', 'Subscription Status')}</h2>
              <p className="text-sm text-muted-foreground">{p('Plan, kalan gün ve eklentileri görüntüleyin.', 'View plan, remaining days, and add-ons.')}</p>
            </div>
            <span className={cn('rounded-full px-2.5 py-1 text-xs font-medium', status.tone)} data-testid="subscription-status">
              {p(...status.label)}
            </span>
          </div>
          <dl className="mt-4 grid grid-cols-2 gap-3 text-sm md:grid-cols-5">
            <div>
              <dt className="text-muted-foreground">{p('Aylık Ücret', 'Monthly Fee')}</dt>
              <dd className="font-semibold">{typeof subscription.monthlyFee === 'number' ? `₺${whole(subscription.monthlyFee)}/${p('ay', 'mo')}` : '—'}</dd>
            </div>
            {(subscription.discount ?? 0) > 0 ? (
              <div>
                <dt className="text-muted-foreground">{p('İndirim', 'Discount')}</dt>
                <dd className="font-semibold">%{subscription.discount}</dd>
              </div>
            ) : null}
            <div>
              <dt className="text-muted-foreground">{p('Başlangıç', 'Start Date')}</dt>
              <dd className="font-semibold">{formatDate(subscription.startDate, language)}</dd>
            </div>
            <div>
              <dt className="text-muted-foreground">{p('Bitiş', 'End Date')}</dt>
              <dd className="font-semibold">{formatDate(subscription.endDate, language)}</dd>
            </div>
            <div>
              <dt className="text-muted-foreground">{p('Kalan Süre', 'Remaining')}</dt>
              <dd className={cn('font-semibold', daysTone(days))} data-testid="days-left">
                {days} {p('gün', 'days')}
              </dd>
            </div>
          </dl>
        </section>
      ) : null}

      {subscription ? (
        <section className="card flex items-center justify-between gap-4 p-5">
          <div>
            <h2 className="font-semibold">{p('Otomatik Yenileme', 'Auto Renew')}</h2>
            <p className="text-sm text-muted-foreground">
              {subscription.autoRenew
                ? p('Abonelik otomatik olarak yenilenir.', 'Subscription renews automatically.')
                : p('Abonelik süresi bitince durdurulur.', 'Subscription stops when period ends.')}
            </p>
          </div>
          <Switch checked={subscription.autoRenew === true} disabled label={p('Otomatik Yenileme', 'Auto Renew')} />
        </section>
      ) : null}

      {active.length > 0 ? (
        <section className="card p-5">
          <h2 className="font-semibold">{p('Aktif Eklentiler', 'Active Add-ons')}</h2>
          <ul className="mt-3 flex flex-col gap-2">
            {active.map((id) => {
              const look = lookOf(id);
              const Icon = look.icon;
              const d = details.find((x) => x && x.addonId === id);
              return (
                <li key={id} className="flex items-center justify-between gap-3 rounded-lg border border-border p-3 text-sm" data-testid="active-addon">
                  <span className="flex items-center gap-2">
                    <Icon className={cn('size-4', look.tone)} aria-hidden="true" />
                    {p(...look.label)}
                  </span>
                  <span className="flex items-center gap-3">
                    {d?.endDate ? (
                      <span className="text-xs text-muted-foreground">
                        {formatDate(d.startDate, language)} – {formatDate(d.endDate, language)}
                      </span>
                    ) : null}
                    <span className="rounded-full bg-green-100 px-2 py-0.5 text-xs text-green-800 dark:bg-green-900/40 dark:text-green-300">{p('Aktif', 'Active')}</span>
                  </span>
                </li>
              );
            })}
          </ul>
        </section>
      ) : null}

      <section className="card p-5" data-testid="plan-card">
        <h2 className="text-lg font-semibold">{subscription ? p('Aboneliği Uzat', 'Extend Subscription') : p('Abonelik Başlat', 'Start Subscription')}</h2>
        <p className="text-sm text-muted-foreground">{p('İşletmeniz için en uygun planı ve eklentileri seçin.', 'Choose the best plan and add-ons for your business.')}</p>
        <div className="mt-4 grid gap-3 md:grid-cols-2">
          <button
            type="button"
            aria-pressed={plan === 'monthly'}
            onClick={() => setPlan('monthly')}
            className={cn('rounded-xl border-2 p-4 text-left', plan === 'monthly' ? 'border-primary' : 'border-border')}
            data-testid="plan-monthly"
          >
            <div className="font-semibold">{p('Aylık Plan', 'Monthly Plan')}</div>
            <div className="mt-1 text-2xl font-bold">{whole(f.monthly)} TL</div>
            <div className="text-xs text-muted-foreground">{p('Her ay yenilenir.', 'Renews every month.')}</div>
          </button>
          <button
            type="button"
            aria-pressed={plan === 'yearly'}
            onClick={() => setPlan('yearly')}
            className={cn('rounded-xl border-2 p-4 text-left', plan === 'yearly' ? 'border-primary' : 'border-border')}
            data-testid="plan-yearly"
          >
            <div className="flex items-center gap-2 font-semibold">
              {p('Yıllık Plan', 'Yearly Plan')}
              <span className="rounded-full bg-green-700 px-2 py-0.5 text-xs text-white">{p('2 Ay Bedava', '2 Months Free')}</span>
            </div>
            <div className="mt-1 text-2xl font-bold">
              {whole(f.yearly)} TL <s className="text-sm font-normal text-muted-foreground">{whole(f.yearlyFull)} TL</s>
            </div>
            <div className="text-xs text-green-700 dark:text-green-400">
              {language === 'tr' ? `${whole(f.saving)} TL tasarruf edin.` : `Save ${whole(f.saving)} TL.`}
            </div>
          </button>
        </div>

        <dl className="mt-4 flex flex-col gap-1 rounded-lg bg-muted p-4 text-sm" data-testid="plan-summary">
          <div className="flex justify-between">
            <dt>{p('Taban Ücret', 'Base Fee')}</dt>
            <dd>{f.fee} TL</dd>
          </div>
          {f.addonsTotal > 0 ? (
            <div className="flex justify-between">
              <dt>
                {p('Eklentiler', 'Add-ons')} ({chosen.length})
              </dt>
              <dd>+{f.addonsTotal} TL</dd>
            </div>
          ) : null}
          {f.discountAmount > 0 ? (
            <div className="flex justify-between">
              <dt>{p('İndirim', 'Discount')}</dt>
              <dd>-{whole(f.discountAmount)} TL</dd>
            </div>
          ) : null}
          {plan === 'yearly' ? (
            <div className="flex justify-between">
              <dt>{p('Yıllık Tasarruf', 'Yearly Savings')}</dt>
              <dd>-{f.saving} TL</dd>
            </div>
          ) : null}
          <div className="flex justify-between border-t border-border pt-1 font-semibold">
            <dt>{p('Toplam', 'Total')}</dt>
            <dd data-testid="plan-total">{total === 0 ? p('Ücretsiz', 'Free') : `${total} TL`}</dd>
          </div>
        </dl>

        {offered.length > 0 ? (
          <>
            <h3 className="mt-4 text-sm font-semibold">{p('Eklentiler', 'Add-ons')}</h3>
            <ul className="mt-2 flex flex-col gap-2">
              {offered.map((a) => {
                const look = lookOf(a.id);
                const Icon = look.icon;
                const on = selected.includes(a.id);
                const label = ADDON_LOOK[a.id] ? p(...look.label) : textIn(a.name, language) || a.id;
                return (
                  <li key={a.id}>
                    <label className="flex cursor-pointer items-center justify-between gap-3 rounded-lg border border-border p-3 text-sm">
                      <span className="flex items-center gap-2">
                        <Icon className={cn('size-4', look.tone)} aria-hidden="true" />
                        <span>
                          <span className="font-medium">{label}</span>
                          <span className="block text-xs text-muted-foreground">{textIn(a.description, language)}</span>
                        </span>
                      </span>
                      <span className="flex items-center gap-3">
                        <span>{a.monthlyPrice === 0 ? p('Ücretsiz', 'Free') : `${a.monthlyPrice} TL`}</span>
                        <input
                          type="checkbox"
                          className="size-4"
                          checked={on}
                          onChange={() => setSelected((s) => (on ? s.filter((x) => x !== a.id) : [...s, a.id]))}
                          data-testid={`addon-${a.id}`}
                        />
                      </span>
                    </label>
                  </li>
                );
              })}
            </ul>
          </>
        ) : null}
        <button type="button" className="btn-primary mt-4 w-full">
          <Check className="size-4" aria-hidden="true" />
          {p('Web Panelden Uzat', 'Extend from Web Panel')}
        </button>
      </section>
    </div>
  );
}
