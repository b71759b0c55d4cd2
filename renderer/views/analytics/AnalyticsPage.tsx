import { useCallback, useEffect, useState, type ReactNode } from 'react';
import { format } from 'date-fns';
import { tr as trLocale } from 'date-fns/locale';
import { AlertCircle, Ban, CalendarCheck, Download, RefreshCw, Repeat, ShoppingBag, TrendingUp, Users, Wallet } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { StatCard } from '@/components/ui/StatCard';
import { useTranslation } from '@/i18n';
import { apiErrorMessage, apiErrorStatus } from '@/lib/api';
import { cn } from '@/lib/cn';
import { saveFile } from '@/lib/download';
import { formatMoney } from '@/lib/format';
import { useAppStore } from '@/store/appStore';
import { fetchAnalytics } from './api';
import { BarChart } from './Charts';
import {
  EXPORT_TYPE,
  PALETTE,
  PERIODS,
  exportCsv,
  exportFileName,
  firstHighest,
  loadQuery,
  peakHourText,
  rangeProblem,
  sourceShares,
  type Analytics,
  type Period,
} from './model';

const shortDay = (iso: string) => {
  const d = new Date(iso.length <= 10 ? `${iso}T00:00:00` : iso);
  return Number.isNaN(d.getTime()) ? iso : format(d, 'dd MMM', { locale: trLocale });
};
const trDate = (iso: string) => {
  const d = new Date(`${iso.slice(0, 10)}T00:00:00`);
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleDateString('tr-TR');
};

function Card({ title, subtitle, children, className, testId }: { title: ReactNode; subtitle?: ReactNode; children: ReactNode; className?: string; testId?: string }) {
  return (
    <section className={cn('card p-5', className)} data-testid={testId}>
      <h2 className="text-base font-semibold">{title}</h2>
      {subtitle ? <p className="mt-0.5 text-xs text-muted-foreground">{subtitle}</p> : null}
      <div className="mt-4">{children}</div>
    </section>
  );
}

const th = 'px-3 py-2 text-left text-xs font-medium uppercase tracking-wide text-muted-foreground';
const td = 'px-3 py-2 text-sm';

export function AnalyticsPage() {
  const { t, language } = useTranslation();
  const ta = t.analytics;
  const tr = t.reports;
  const businessId = useAppStore((s) => s.businessId);
  const money = (v: number) => formatMoney(v, language);

  const [period, setPeriod] = useState<Period>('monthly');
  const [startInput, setStartInput] = useState('');
  const [endInput, setEndInput] = useState('');
  const [range, setRange] = useState<{ start: string; end: string } | null>(null);
  const [data, setData] = useState<Analytics | null>(null);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState(false);
  // The server's reason when it refused the question itself (a 4xx): asking again would not help.
  const [refusal, setRefusal] = useState<string | null>(null);
  const [rangeError, setRangeError] = useState<string | null>(null);
  const [reload, setReload] = useState(0);

  const query = loadQuery(period, range);
  const queryKey = query ? JSON.stringify(query) : null;

  useEffect(() => {
    if (!businessId || !queryKey) return;
    let live = true;
    setLoading(true);
    setError(false);
    setRefusal(null);
    fetchAnalytics(businessId, JSON.parse(queryKey))
      .then((answer) => {
        if (live) setData(answer);
      })
      .catch((reason: unknown) => {
        if (!live) return;
        setData(null);
        setError(true);
        const status = apiErrorStatus(reason);
        if (status !== undefined && status >= 400 && status < 500) setRefusal(apiErrorMessage(reason, tr.loadError));
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [businessId, queryKey, reload]);

  const choose = (p: Period) => {
    setPeriod(p);
    if (p !== 'custom') setRange(null);
  };
  const refresh = useCallback(() => setReload((n) => n + 1), []);
  const periodLabel: Record<Period, string> = {
    daily: ta.periodToday,
    weekly: ta.periodWeekly,
    monthly: ta.periodMonthly,
    yearly: ta.periodYearly,
    custom: ta.periodCustom,
  };

  let body: ReactNode;
  if (period === 'custom' && !range) {
    body = (
      <div className="flex h-64 items-center justify-center text-muted-foreground" data-testid="analytics-custom-hint">
        {ta.periodCustom}
      </div>
    );
  } else if (loading && !error) {
    body = (
      <div className="flex h-64 items-center justify-center">
        <PageLoader label="Yükleniyor..." />
      </div>
    );
  } else if (error || !data) {
    body = (
      <div className="card flex h-64 flex-col items-center justify-center gap-3" data-testid="analytics-error">
        <AlertCircle className="size-8 text-destructive" aria-hidden="true" />
        <p role="alert">{refusal ?? tr.loadError}</p>
        {refusal ? null : (
          <button type="button" className="btn-primary" onClick={refresh}>
            {tr.retry}
          </button>
        )}
      </div>
    );
  } else {
    body = <Figures a={data} money={money} />;
  }

  return (
    <div className="space-y-5" data-testid="analytics-page" data-onboarding-id="page-tour-body">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="text-2xl font-bold">{ta.pageTitle}</h1>
          <p className="text-sm text-muted-foreground">{ta.pageDesc}</p>
        </div>
        <div className="flex gap-2">
          {data && !loading && !error && !(period === 'custom' && !range) ? (
            <button type="button" className="btn-secondary" onClick={() => saveFile(exportFileName(period, new Date()), new Blob([exportCsv(period, data)], { type: EXPORT_TYPE }))}>
              <Download className="size-4" aria-hidden="true" /> {ta.exportBtn}
            </button>
          ) : null}
          <button type="button" className="btn-secondary" onClick={refresh}>
            <RefreshCw className="size-4" aria-hidden="true" /> {tr.refresh}
          </button>
        </div>
      </header>

      <div className="flex flex-wrap gap-2" role="group" aria-label={ta.colPeriod} data-onboarding-id="reports-date-filter">
        {PERIODS.map((p) => (
          <button
            key={p}
            type="button"
            aria-pressed={period === p}
            className={cn(period === p ? 'btn-primary' : 'btn-secondary')}
            onClick={() => choose(p)}
          >
            {periodLabel[p]}
          </button>
        ))}
      </div>

      {period === 'custom' ? (
        <div className="card flex flex-wrap items-end gap-3 p-4" data-testid="analytics-range">
          <label className="flex flex-col gap-1 text-sm">
            {tr.date}
            <input type="date" className="input" value={startInput} onChange={(e) => setStartInput(e.target.value)} />
          </label>
          <label className="flex flex-col gap-1 text-sm">
            {tr.date}
            <input type="date" className="input" value={endInput} onChange={(e) => setEndInput(e.target.value)} />
          </label>
          <button
            type="button"
            className="btn-primary"
            disabled={!startInput || !endInput}
            onClick={() => {
              const problem = rangeProblem(startInput, endInput, language);
              setRangeError(problem);
              if (!problem) setRange({ start: startInput, end: endInput });
            }}
          >
            {ta.applyRange}
          </button>
          {rangeError ? (
            <p className="w-full text-sm text-destructive" role="alert" data-testid="analytics-range-error">
              {rangeError}
            </p>
          ) : null}
        </div>
      ) : null}

      {body}
    </div>
  );
}

function Figures({ a, money }: { a: Analytics; money: (v: number) => string }) {
  const { t } = useTranslation();
  const ta = t.analytics;
  const s = a.summary;
  const c = a.customerStats;
  const shares = sourceShares(a.revenueSources);
  const methods = Object.entries(a.paymentMethods ?? {});
  const series = a.revenueTimeSeries ?? [];
  const hours = a.hourlyDistribution ?? [];
  const weekdays = a.weekdayDistribution ?? [];
  const busiest = firstHighest(weekdays);
  const statusText: Record<string, string> = {
    completed: ta.statusCompleted,
    pending: ta.statusPending,
    processing: ta.statusProcessing,
    failed: ta.statusFailed,
  };
  const returningRate = c.totalInPeriod > 0 ? Math.round((c.returning / c.totalInPeriod) * 100) : 0;

  return (
    <div className="space-y-5">
      <div className="grid grid-cols-2 gap-4 xl:grid-cols-4" data-onboarding-id="analytics-overview" data-testid="analytics-cards">
        <StatCard color="green" icon={<TrendingUp />} title={ta.statTotalRevenue} value={money(s.totalRevenue)} subtitle={ta.statTotalRevenueSub} />
        <StatCard color="blue" icon={<Wallet />} title={ta.statNetEarning} value={money(s.netAfterCommission)} subtitle={`${ta.commission}: ${money(s.commissionAmount)}`} />
        <StatCard
          color="orange"
          icon={<ShoppingBag />}
          title={ta.statOrders}
          value={s.totalOrders}
          subtitle={`${s.totalAppointments} ${ta.apt} · ${s.totalServiceOrders} ${ta.service}`}
        />
        <StatCard color="purple" icon={<Users />} title={ta.statCustomers} value={c.totalInPeriod} subtitle={`${c.newThisPeriod} ${ta.newCustomers}`} />
        <StatCard
          color="blue"
          icon={<CalendarCheck />}
          title={ta.statAppointments}
          value={s.totalAppointments + s.totalServiceOrders}
          subtitle={money(s.appointmentRevenue + s.serviceRevenue)}
        />
        <StatCard color="green" icon={<ShoppingBag />} title={ta.avgOrder} value={money(s.avgOrderValue)} />
        <StatCard color="red" icon={<Ban />} title={ta.statCancelled} value={s.cancelledCount} subtitle={money(s.cancelledRevenueLost)} />
        <StatCard color="purple" icon={<Repeat />} title={ta.returningCustomers} value={c.returning} subtitle={ta.returningRate} />
      </div>
      <p className="text-xs text-muted-foreground" data-testid="analytics-revenue-rule">
        {ta.revenueRule}
      </p>

      <div className="grid gap-5 lg:grid-cols-3" data-onboarding-id="analytics-charts">
        {series.length > 0 ? (
          <Card title={ta.chartRevenueTrend} className="lg:col-span-2" testId="analytics-trend">
            <BarChart values={series.map((p) => p.total)} labels={series.map((p) => `${p.date}: ${money(p.total)}`)} color={PALETTE[0]} height={100} testId="trend-bars" />
            <div className="mt-2 flex justify-between text-xs text-muted-foreground">
              <span>{shortDay(series[0].date)}</span>
              <span>{shortDay(series[series.length - 1].date)}</span>
            </div>
          </Card>
        ) : null}
        <Card title={ta.sourcesTitle} testId="analytics-sources">
          {shares.total === 0 ? (
            <p className="text-sm text-muted-foreground">{ta.noData}</p>
          ) : (
            <div className="space-y-3">
              {(
                [
                  [ta.sourceOrders, a.revenueSources.orders, shares.orders, PALETTE[0]],
                  [ta.sourceAppointments, a.revenueSources.appointments, shares.appointments, PALETTE[2]],
                  [ta.sourceServices, a.revenueSources.serviceOrders, shares.serviceOrders, PALETTE[1]],
                ] as const
              ).map(([label, amount, share, color]) => (
                <div key={label}>
                  <div className="flex justify-between text-sm">
                    <span>{label}</span>
                    <span className="font-medium tabular-nums">{money(amount)}</span>
                  </div>
                  <div className="mt-1 h-2 rounded-full bg-muted">
                    <div className="h-2 rounded-full" style={{ width: `${share * 100}%`, backgroundColor: color }} />
                  </div>
                </div>
              ))}
              {methods.length > 0 ? (
                <div className="border-t border-border pt-3">
                  <h3 className="text-sm font-semibold">{ta.paymentMethodsTitle}</h3>
                  <ul className="mt-2 space-y-1 text-sm">
                    {methods.map(([name, m]) => (
                      <li key={name} className="flex justify-between gap-2">
                        <span>{name}</span>
                        <span className="text-muted-foreground">
                          {m.count} {ta.pmCount} · {money(m.amount)}
                        </span>
                      </li>
                    ))}
                  </ul>
                </div>
              ) : null}
            </div>
          )}
        </Card>
        {hours.length > 0 ? (
          <Card title={ta.hourlyTitle} className="lg:col-span-2" testId="analytics-hourly">
            <BarChart values={hours.map((h) => h.count)} labels={hours.map((h) => `${String(h.hour).padStart(2, '0')}:00: ${h.count}`)} color={PALETTE[2]} height={100} testId="hour-bars" />
            <div className="mt-2 flex items-end justify-between text-xs text-muted-foreground">
              <span>00:00</span>
              <span className="text-center">
                <span className="block text-sm font-semibold text-foreground" data-testid="peak-hour">
                  {peakHourText(hours)}
                </span>
                {ta.peakHour}
              </span>
              <span>23:00</span>
            </div>
          </Card>
        ) : null}
        {weekdays.length > 0 ? (
          <Card title={ta.weekdayTitle} testId="analytics-weekday">
            <BarChart values={weekdays.map((d) => d.count)} labels={weekdays.map((d) => `${d.dayName}: ${d.count}`)} color={PALETTE[1]} height={100} testId="weekday-bars" />
            <p className="mt-2 text-sm" data-testid="busiest-day">
              {ta.busiestDay}: {busiest ? busiest.dayName : '--'}
            </p>
          </Card>
        ) : null}
      </div>

      <div className="grid gap-5 lg:grid-cols-2">
        <Card title={ta.topProductsTitle} testId="analytics-top-products">
          {a.topProducts.length === 0 ? (
            <p className="text-sm text-muted-foreground">{ta.noProducts}</p>
          ) : (
            <ol className="space-y-2">
              {a.topProducts.slice(0, 5).map((p, i) => (
                <li key={p.productId} className="flex items-center gap-3 text-sm">
                  <span
                    className="flex size-7 shrink-0 items-center justify-center rounded-full text-xs font-bold"
                    style={{ color: PALETTE[i % PALETTE.length], backgroundColor: `${PALETTE[i % PALETTE.length]}22` }}
                  >
                    {i + 1}
                  </span>
                  <span className="min-w-0 flex-1 truncate">{p.name}</span>
                  <span className="text-muted-foreground">
                    {p.sold} {ta.unit}
                  </span>
                  <span className="w-28 text-right font-medium tabular-nums">{money(p.revenue)}</span>
                </li>
              ))}
            </ol>
          )}
        </Card>
        <Card title={ta.slowProductsTitle} subtitle={ta.slowProductsDesc} testId="analytics-slow-products">
          {a.slowProducts.length === 0 ? (
            <p className="text-sm text-muted-foreground">{ta.noSlowProducts}</p>
          ) : (
            <ul className="space-y-2">
              {a.slowProducts.slice(0, 5).map((p) => (
                <li key={p.productId} className="flex items-center gap-3 text-sm">
                  <span className="min-w-0 flex-1 truncate">{p.name}</span>
                  <span className="text-muted-foreground">
                    {p.sold} {ta.unit}
                  </span>
                  <span className="w-28 text-right font-medium tabular-nums">{money(p.revenue)}</span>
                </li>
              ))}
            </ul>
          )}
        </Card>
      </div>

      {a.topModifiers.length > 0 ? (
        <Card title={ta.modifiersTitle} subtitle={`${ta.modifiersDesc} · ${ta.modifierRevenue}: ${money(a.modifierRevenueTotal)}`} testId="analytics-modifiers">
          <table className="w-full">
            <thead>
              <tr>
                <th className={th}>{ta.colOption}</th>
                <th className={th}>{ta.colGroup}</th>
                <th className={th}>{ta.colCount}</th>
                <th className={th}>{ta.colPriceAdd}</th>
              </tr>
            </thead>
            <tbody>
              {a.topModifiers.slice(0, 10).map((m) => (
                <tr key={m.optionId} className="border-t border-border">
                  <td className={td}>{m.optionName}</td>
                  <td className={td}>{m.groupName}</td>
                  <td className={cn(td, 'tabular-nums')}>{m.selectCount}</td>
                  <td className={cn(td, 'tabular-nums')}>{money(m.totalPriceAdd)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Card>
      ) : null}

      <Card title={ta.customerTitle} testId="analytics-customers">
        <div className="grid grid-cols-3 gap-3">
          {(
            [
              [ta.totalCustomers, c.totalInPeriod],
              [ta.newCustomers, c.newThisPeriod],
              [ta.returningCustomers, c.returning],
            ] as const
          ).map(([label, value]) => (
            <div key={label} className="rounded-lg bg-muted p-3 text-center">
              <p className="text-xl font-bold tabular-nums">{value}</p>
              <p className="text-xs text-muted-foreground">{label}</p>
            </div>
          ))}
        </div>
        <p className="mt-2 text-xs text-muted-foreground">
          {ta.returningRate}: %{returningRate}
        </p>
        {a.topCustomers.length > 0 ? (
          <div className="mt-4">
            <h3 className="text-sm font-semibold">{ta.topCustomersTitle}</h3>
            <ul className="mt-2 space-y-1 text-sm">
              {a.topCustomers.slice(0, 5).map((cu) => (
                <li key={cu.userId} className="flex justify-between gap-2">
                  <span>{cu.name}</span>
                  <span className="text-muted-foreground">
                    {cu.orderCount} {ta.orderUnit} · {money(cu.totalSpent)}
                  </span>
                </li>
              ))}
            </ul>
          </div>
        ) : null}
      </Card>

      {a.staffPerformance.length > 0 ? (
        <Card title={ta.staffTitle} subtitle={ta.staffDesc} testId="analytics-staff">
          <table className="w-full">
            <thead>
              <tr>
                <th className={th}>{ta.colStaff}</th>
                <th className={th}>{ta.colApts}</th>
                <th className={th}>{ta.colEarning}</th>
                <th className={th}>{ta.colCompletion}</th>
              </tr>
            </thead>
            <tbody>
              {a.staffPerformance.map((st) => (
                <tr key={st.staffId} className="border-t border-border">
                  <td className={td}>{st.displayName}</td>
                  <td className={cn(td, 'tabular-nums')}>{st.appointmentCount}</td>
                  <td className={cn(td, 'tabular-nums')}>{money(st.revenue)}</td>
                  <td className={cn(td, 'tabular-nums')}>{st.completionRate}%</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Card>
      ) : null}

      {a.payouts.length > 0 ? (
        <Card title={ta.payoutsTitle} subtitle={`${ta.payoutsDesc} · ${ta.commission}: ${s.commissionRate}%`} testId="analytics-payouts">
          <table className="w-full">
            <thead>
              <tr>
                <th className={th}>{ta.colPeriod}</th>
                <th className={th}>{ta.colGross}</th>
                <th className={th}>{ta.colCommission}</th>
                <th className={th}>{ta.colNet}</th>
                <th className={th}>{ta.colStatus}</th>
              </tr>
            </thead>
            <tbody>
              {a.payouts.map((p) => (
                <tr key={p.periodStart} className="border-t border-border">
                  <td className={td}>
                    {trDate(p.periodStart)} – {trDate(p.periodEnd)}
                  </td>
                  <td className={cn(td, 'tabular-nums')}>{money(p.totalAmount)}</td>
                  <td className={cn(td, 'tabular-nums')}>{money(p.commissionAmount)}</td>
                  <td className={cn(td, 'tabular-nums')}>{money(p.netAmount)}</td>
                  <td className={td}>{statusText[p.status] ?? p.status}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </Card>
      ) : null}
    </div>
  );
}
