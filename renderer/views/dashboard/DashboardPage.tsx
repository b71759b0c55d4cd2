import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import {
  ArrowRight,
  Building2,
  CalendarDays,
  Check,
  ClipboardList,
  CreditCard,
  Package,
  RefreshCw,
  ShoppingBag,
  TrendingUp,
  TriangleAlert,
  Users,
  X,
} from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { StatCard } from '@/components/ui/StatCard';
import { StatusBadge } from '@/components/ui/StatusBadge';
import { fillPlaceholders, pick, useTranslation } from '@/i18n';
import { formatMoney, formatRelativeTime } from '@/lib/format';
import { useAppStore } from '@/store/appStore';
import { loadDashboard, loadSubscription, setAppointmentStatus, type DashboardSubscription, type DashboardSummary } from './api';
import { SETTINGS_TAB_KEY, subscriptionWarning } from './subscription';
import { SHORTCUT_GROUPS, isTileVisible } from './tiles';
import { useKeyedLoad } from '@/lib/useKeyedLoad';
import { useCan } from '@/lib/permissions';

// A card listing today's items, with its "view all" link and the text shown when the list is empty.
function ListSection(props: {
  testId: string;
  title: string;
  viewAll: string;
  onViewAll: () => void;
  emptyText: string | null;
  children: ReactNode;
}) {
  return (
    <section className="card p-5" data-testid={props.testId}>
      <div className="mb-4 flex items-center justify-between">
        <h3 className="font-semibold">{props.title}</h3>
        <button type="button" className="inline-flex items-center gap-1 text-sm font-medium text-primary-text hover:underline" onClick={props.onViewAll}>
          {props.viewAll}
          <ArrowRight className="size-4" aria-hidden="true" />
        </button>
      </div>
      {props.emptyText !== null ? (
        <p className="py-6 text-center text-sm text-muted-foreground">{props.emptyText}</p>
      ) : (
        <ul className="flex flex-col divide-y divide-border">{props.children}</ul>
      )}
    </section>
  );
}

const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function DashboardPage() {
  const { t, language } = useTranslation();
  const td = t.dashboard;
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');
  const features = useAppStore((s) => s.businessFeatures);
  const setActivePage = useAppStore((s) => s.setActivePage);

  const [summary, setSummary] = useState<DashboardSummary | null>(null);
  const [businessName, setBusinessName] = useState('');
  // The loader shows until the first answer, never the error text before it.
  const [loading, setLoading] = useState(true);
  const [failed, setFailed] = useState(false);
  const subscription = useKeyedLoad(businessId, loadSubscription);
  const [busyRow, setBusyRow] = useState<string | null>(null);
  // A refused quick action leaves the row as it was and says why above the list.
  const refusal = useRefusal();
  const loadSeq = useRef(0);

  const load = useCallback(async () => {
    if (!businessId) return;
    const seq = ++loadSeq.current;
    setLoading(true);
    setFailed(false);
    try {
      const answer = await loadDashboard(businessId);
      if (seq !== loadSeq.current) return;
      setSummary(answer.summary);
      setBusinessName(answer.businessName);
    } catch {
      if (seq === loadSeq.current) setFailed(true);
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  if (!businessId) {
    return (
      <div className="flex min-h-[50vh] flex-col items-center justify-center gap-3 text-center text-muted-foreground" data-testid="dashboard-select-business">
        <Building2 className="size-12 opacity-30" aria-hidden="true" />
        <p>{td.selectBusiness}</p>
      </div>
    );
  }

  if (loading) return <PageLoader />;

  if (failed || !summary) {
    return (
      <div className="flex min-h-[50vh] flex-col items-center justify-center gap-3 text-center" data-testid="dashboard-error">
        <p className="text-muted-foreground">{td.loadError}</p>
        <button type="button" className="btn-primary" onClick={() => void load()}>
          {td.retry}
        </button>
      </div>
    );
  }

  const warning = subscriptionWarning(subscription);
  const renew = () => {
    try {
      window.sessionStorage.setItem(SETTINGS_TAB_KEY, 'subscription');
    } catch {
      // the settings page then opens on its first tab
    }
    setActivePage('ayarlar');
  };

  const quickStatus = async (appointmentId: string, status: 'confirmed' | 'cancelled') => {
    setBusyRow(appointmentId);
    const ok = await refusal.run(() => setAppointmentStatus(businessId, appointmentId, status));
    setBusyRow(null);
    if (ok) await load();
  };

  const appointments = Array.isArray(summary.recentAppointments) ? summary.recentAppointments : [];
  const orders = Array.isArray(summary.recentOrders) ? summary.recentOrders : [];

  return (
    <div className="flex flex-col gap-6" data-testid="dashboard">
      {warning ? (
        <div className="card flex flex-col gap-3 border-red-300 bg-red-50 p-4 sm:flex-row sm:items-center dark:border-red-500/40 dark:bg-red-500/10" data-testid="subscription-warning">
          <TriangleAlert className="size-6 shrink-0 text-red-600" aria-hidden="true" />
          <div className="flex-1">
            <p className="font-semibold text-red-700 dark:text-red-400">{warning.kind === 'expired' ? td.subscriptionExpired : td.subscriptionExpiring}</p>
            <p className="text-sm text-red-700/80 dark:text-red-300/80">
              {warning.kind === 'expired' ? td.subscriptionExpiredDesc : fillPlaceholders(td.subscriptionExpiringDesc, { days: warning.days })}
            </p>
          </div>
          <button type="button" className="btn-primary" onClick={renew}>
            <CreditCard className="size-4" aria-hidden="true" />
            {td.renewSubscription}
          </button>
        </div>
      ) : null}

      <div className="flex items-start justify-between gap-4">
        <div>
          <h2 className="text-2xl font-bold" data-testid="dashboard-title">
            {businessName || td.pageTitle}
          </h2>
          <p className="text-sm text-muted-foreground">{td.dailySummary}</p>
        </div>
        <button type="button" className="btn-secondary" onClick={() => void load()}>
          <RefreshCw className="size-4" aria-hidden="true" />
          {td.refresh}
        </button>
      </div>

      <div className="grid grid-cols-2 gap-4 lg:grid-cols-3 2xl:grid-cols-6">
        <StatCard title={td.todayAppointments} value={num(summary.todayAppointments)} icon={<CalendarDays />} color="blue" />
        <StatCard title={td.pendingOrders} value={num(summary.pendingOrders)} icon={<ShoppingBag />} color="orange" />
        <StatCard title={td.pendingPackages} value={num(summary.pendingPackageBookings)} icon={<Package />} color="yellow" />
        <StatCard title={td.completedPackages} value={num(summary.packageBookingsCompleted)} icon={<ClipboardList />} color="purple" />
        <StatCard title={td.dailyRevenue} value={formatMoney(num(summary.dailyRevenue), language)} icon={<TrendingUp />} color="green" />
        <StatCard title={td.totalCustomers} value={num(summary.totalCustomers)} icon={<Users />} color="blue" />
      </div>

      {SHORTCUT_GROUPS.map((group) => {
        const tiles = group.tiles.filter((tile) => isTileVisible(tile, features));
        return (
          <section key={group.heading} data-testid={`shortcuts-${group.heading}`}>
            <h3 className="mb-3 text-xs font-semibold uppercase tracking-wider text-muted-foreground">{td[group.heading]}</h3>
            {tiles.length ? (
              <div className="grid grid-cols-3 gap-3 sm:grid-cols-4 lg:grid-cols-6 xl:grid-cols-8">
                {tiles.map((tile) => {
                  const Icon = tile.icon;
                  return (
                    <button
                      key={tile.page}
                      type="button"
                      className="card flex flex-col items-center gap-2 p-3 text-center text-xs font-medium transition-colors hover:bg-accent/50"
                      onClick={() => setActivePage(tile.page)}
                      data-page={tile.page}
                    >
                      <span className="flex size-11 items-center justify-center rounded-xl" style={{ backgroundColor: `${tile.color}20` }}>
                        <Icon size={22} color={tile.color} aria-hidden="true" />
                      </span>
                      {td[tile.label]}
                    </button>
                  );
                })}
              </div>
            ) : null}
          </section>
        );
      })}

      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />
      <div className="grid gap-6 xl:grid-cols-2">
        <ListSection
          testId="today-appointments"
          title={td.todayAppointmentsSection}
          viewAll={td.viewAll}
          onViewAll={() => setActivePage('randevular')}
          emptyText={appointments.length === 0 ? td.noAppointmentsToday : null}
        >
              {appointments.map((a) => (
                <li key={a._id} className="flex items-center gap-3 py-3" data-testid="appointment-row">
                  <span className="flex size-9 shrink-0 items-center justify-center rounded-lg bg-blue-500/10 text-blue-600">
                    <CalendarDays className="size-4" aria-hidden="true" />
                  </span>
                  <div className="min-w-0 flex-1">
                    <p className="truncate text-sm font-medium">{a.customerName}</p>
                    <p className="truncate text-xs text-muted-foreground">{[a.service, a.time].filter((x) => x !== undefined && x !== null && x !== '').join(' · ')}</p>
                  </div>
                  <StatusBadge status={a.status ?? ''} />
                  {a.status === 'pending' && daily.allowed ? (
                    <div className="flex gap-1">
                      <button
                        type="button"
                        className="btn-ghost h-8 px-2 text-success"
                        title={pick(language, 'Onayla', 'Confirm')}
                        aria-label={pick(language, 'Onayla', 'Confirm')}
                        disabled={busyRow === a._id}
                        onClick={() => void quickStatus(a._id, 'confirmed')}
                      >
                        <Check className="size-4" aria-hidden="true" />
                      </button>
                      <button
                        type="button"
                        className="btn-ghost h-8 px-2 text-destructive dark:text-red-400"
                        title={pick(language, 'İptal', 'Cancel')}
                        aria-label={pick(language, 'İptal', 'Cancel')}
                        disabled={busyRow === a._id}
                        onClick={() => void quickStatus(a._id, 'cancelled')}
                      >
                        <X className="size-4" aria-hidden="true" />
                      </button>
                    </div>
                  ) : null}
                </li>
              ))}
        </ListSection>

        <ListSection
          testId="recent-orders"
          title={td.recentOrders}
          viewAll={td.viewAll}
          onViewAll={() => setActivePage('siparisler')}
          emptyText={orders.length === 0 ? td.noOrdersFound : null}
        >
              {orders.map((o) => (
                <li key={o._id} className="flex items-center gap-3 py-3" data-testid="order-row">
                  <span className="flex size-9 shrink-0 items-center justify-center rounded-lg bg-orange-500/10 text-orange-600">
                    <ShoppingBag className="size-4" aria-hidden="true" />
                  </span>
                  <div className="min-w-0 flex-1">
                    <p className="truncate text-sm font-medium">
                      #{o.orderNumber} · {o.customerName}
                    </p>
                    <p className="truncate text-xs text-muted-foreground" data-testid="order-line">
                      {num(o.itemCount) > 0 ? `${o.itemCount} ${td.items} · ` : ''}
                      {formatMoney(num(o.total), language)}
                    </p>
                  </div>
                  <div className="flex flex-col items-end gap-1">
                    <StatusBadge status={o.status ?? ''} />
                    {o.createdAt ? <span className="text-[11px] text-muted-foreground">{formatRelativeTime(o.createdAt)}</span> : null}
                  </div>
                </li>
              ))}
        </ListSection>
      </div>
    </div>
  );
}
