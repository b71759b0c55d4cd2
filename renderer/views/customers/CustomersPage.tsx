import { useCallback, useDeferredValue, useEffect, useMemo, useRef, useState } from 'react';
import { Crown, Mail, Phone, RefreshCw, ShoppingBag, Star, TrendingUp, Users, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { BrandLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { StatCard } from '@/components/ui/StatCard';
import { useConfirmDialog } from '@/components/ui/useConfirmDialog';
import { pick, useTranslation } from '@/i18n';
import { formatDateTime, formatMoney } from '@/lib/format';
import { cn } from '@/lib/cn';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { fetchCustomers, keptCustomers, setBlocked } from './api';
import { contactLine, initialOf, searchCustomers, sortCustomers, withBlocked, type Customer, type SortKey, type Summary } from './model';

/** Rows drawn at first (a screenful and a little more) and added each time the end of the list scrolls near. */
export const ROWS_PER_STEP = 40;

const dayText = (iso: string | undefined) => (iso ? formatDateTime(iso, 'dd MMM yyyy') || '-' : '-');

function Avatar({ customer, size }: { customer: Customer; size: number }) {
  const [broken, setBroken] = useState(false);
  const style = { width: size, height: size };
  if (customer.avatar && !broken) {
    return <img src={customer.avatar} alt="" style={style} className="shrink-0 rounded-full object-cover" onError={() => setBroken(true)} />;
  }
  return (
    <span
      style={{ ...style, fontSize: size * 0.4 }}
      className="flex shrink-0 items-center justify-center rounded-full bg-primary/15 font-semibold text-primary-text"
      aria-hidden
      data-testid="avatar-initial"
    >
      {initialOf(customer.name)}
    </span>
  );
}

const Vip = () => <span className="rounded-full bg-yellow-100 px-1.5 py-0.5 text-[10px] font-bold text-yellow-800 dark:bg-yellow-500/20 dark:text-yellow-200">VIP</span>;

export function CustomersPage() {
  const { t, language } = useTranslation();
  const tc = t.customers;
  const businessId = useAppStore((s) => s.businessId);
  // A block holds at every branch: the owner's and the business admins' to set.
  const business = useCan('business');
  const money = useCallback((n: number | undefined) => (n === undefined || n === null ? '-' : formatMoney(n, language)), [language]);

  // What the panel already has is drawn at once; the server's answer follows.
  const kept = businessId ? keptCustomers(businessId) : undefined;
  const [customers, setCustomers] = useState<Customer[]>(kept?.customers ?? []);
  const [stats, setStats] = useState<Summary | null>(kept?.stats ?? null);
  const [search, setSearch] = useState('');
  const [sort, setSort] = useState<SortKey>('lastVisit');
  const [loading, setLoading] = useState(!kept);
  const [detail, setDetail] = useState<Customer | null>(null);
  const [blocking, setBlocking] = useState(false);
  const loadSeq = useRef(0);
  const { confirm, ConfirmDialog } = useConfirmDialog();
  const refusal = useRefusal();

  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    if (!businessId) {
      setCustomers([]);
      setLoading(false);
      return;
    }
    const had = keptCustomers(businessId);
    if (had) {
      setCustomers(had.customers);
      if (had.stats) setStats(had.stats);
      setLoading(false);
    } else setLoading(true);
    try {
      const answer = await fetchCustomers(businessId);
      if (seq !== loadSeq.current) return;
      setCustomers(answer.customers);
      if (answer.stats) setStats(answer.stats);
    } catch {
      if (seq === loadSeq.current && !had) setCustomers([]);
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  // Typing stays smooth with thousands of customers: the list follows the search a moment later.
  const deferredSearch = useDeferredValue(search);
  // Sorted once per list or sort; a keystroke only narrows the sorted list.
  const sorted = useMemo(() => sortCustomers(customers, sort), [customers, sort]);
  const shown = useMemo(() => searchCustomers(sorted, deferredSearch), [sorted, deferredSearch]);
  // A block or unblock keeps the rows drawn; a new search, sort or business starts again.
  const { visible, hasMore, moreRef } = useDrawnInSteps(shown, ROWS_PER_STEP, `${businessId}|${deferredSearch}|${sort}`);

  const toggleBlock = async (customer: Customer) => {
    if (!businessId) return;
    const block = !customer.isBlocked;
    const ok = await confirm(
      block
        ? { title: 'Müşteriyi engelle', description: tc.confirmBlock, confirmText: 'Engelle', destructive: true }
        : { title: 'Engeli kaldır', description: tc.confirmUnblock, confirmText: 'Engeli kaldır', destructive: false },
    );
    if (!ok) return;
    setBlocking(true);
    await refusal.run(async () => {
      await setBlocked(businessId, customer.userId ?? customer._id, block);
      setCustomers((list) => withBlocked(list, customer, block));
      setDetail((d) => (d && d._id === customer._id ? { ...d, isBlocked: block } : d));
    });
    setBlocking(false);
  };

  const { clear: clearRefusal } = refusal;
  const closeDetail = useCallback(() => {
    setDetail(null);
    clearRefusal();
  }, [clearRefusal]);

  return (
    <div className="flex flex-col gap-5" data-testid="customers-page">
      {stats ? (
        <div className="grid grid-cols-2 gap-4 xl:grid-cols-4">
          <StatCard title={tc.totalCustomers} value={stats.total} icon={<Users />} color="blue" />
          <StatCard title={tc.vipCustomers} value={stats.vip} icon={<Crown />} color="yellow" />
          <StatCard title={tc.totalRevenue} value={money(stats.totalRevenue)} icon={<TrendingUp />} color="green" />
          <StatCard title={tc.avgOrder} value={money(stats.avgOrder)} icon={<ShoppingBag />} color="orange" />
        </div>
      ) : null}

      <div className="flex flex-wrap gap-2">
        <input
          className="input min-w-48 flex-1"
          type="search"
          value={search}
          onChange={(e) => setSearch(e.target.value)}
          placeholder={tc.searchPlaceholder}
          aria-label={tc.searchPlaceholder}
          data-testid="customer-search"
        />
        <select className="input w-auto" value={sort} onChange={(e) => setSort(e.target.value as SortKey)} aria-label={pick(language, 'Sıralama', 'Sort by')} data-testid="customer-sort">
          <option value="lastVisit">{tc.sortByLastVisit}</option>
          <option value="totalSpent">{tc.sortBySpent}</option>
          <option value="totalOrders">{tc.sortByOrders}</option>
        </select>
        <button type="button" className="btn-secondary" onClick={() => void load()}>
          <RefreshCw className="size-4" aria-hidden /> {tc.refresh}
        </button>
      </div>

      {loading ? (
        <div className="card flex justify-center p-10">
          <BrandLoader label="Yükleniyor..." size={120} />
        </div>
      ) : shown.length === 0 ? (
        <div className="card p-10 text-center text-sm text-muted-foreground" data-testid="customers-empty">
          {search ? tc.noResults : tc.noCustomers}
        </div>
      ) : (
        <>
          <ul className="flex flex-col gap-2 md:hidden" data-testid="customer-cards">
            {visible.map((c) => (
              <li key={c._id}>
                <button type="button" className="card flex w-full items-center gap-3 p-3 text-left" onClick={() => setDetail(c)}>
                  <Avatar customer={c} size={48} />
                  <span className="min-w-0 flex-1">
                    <span className="flex items-center gap-1.5 font-medium">
                      <span className="truncate">{c.name}</span> {c.isVip ? <Vip /> : null}
                    </span>
                    <span className="block truncate text-xs text-muted-foreground">{contactLine(c)}</span>
                    <span className="block text-xs text-muted-foreground">
                      {c.totalOrders ?? 0} {tc.orders} · {money(c.totalSpent)}
                    </span>
                  </span>
                  <span className="text-xs font-medium text-primary-text">{tc.detail}</span>
                </button>
              </li>
            ))}
          </ul>
          <div className="card hidden overflow-x-auto md:block">
            <table className="w-full min-w-[640px] text-sm" data-testid="customer-table">
              <thead className="border-b border-border text-left text-xs uppercase text-muted-foreground">
                <tr>
                  <th className="px-4 py-3 font-medium">{tc.customerCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.contactCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.orderCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.spendingCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.ratingCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.lastVisitCol}</th>
                  <th className="px-4 py-3 font-medium">{tc.actionsCol}</th>
                </tr>
              </thead>
              <tbody>
                {visible.map((c) => (
                  <tr key={c._id} className="border-b border-border last:border-0" data-testid="customer-row" data-customer-id={c._id}>
                    <td className="px-4 py-3">
                      <div className="flex items-center gap-3">
                        <Avatar customer={c} size={36} />
                        <div className="min-w-0">
                          <div className="flex items-center gap-1.5 font-medium">
                            {c.name} {c.isVip ? <Vip /> : null}
                            {c.isBlocked ? <span title={tc.isBlocked}>⛔</span> : null}
                          </div>
                          {c.joinedAt ? (
                            <div className="text-xs text-muted-foreground">
                              {tc.member}: {c.joinedAt}
                            </div>
                          ) : null}
                        </div>
                      </div>
                    </td>
                    <td className="px-4 py-3 text-xs">
                      {c.email || c.phone ? (
                        <div className="flex flex-col gap-0.5">
                          {c.email ? (
                            <span className="flex items-center gap-1">
                              <Mail className="size-3" aria-hidden /> {c.email}
                            </span>
                          ) : null}
                          {c.phone ? (
                            <span className="flex items-center gap-1">
                              <Phone className="size-3" aria-hidden /> {c.phone}
                            </span>
                          ) : null}
                        </div>
                      ) : (
                        '-'
                      )}
                    </td>
                    <td className="px-4 py-3 tabular-nums">{c.totalOrders ? c.totalOrders : '-'}</td>
                    <td className="px-4 py-3 tabular-nums">{c.totalSpent ? money(c.totalSpent) : '-'}</td>
                    <td className="px-4 py-3">
                      {c.rating !== undefined && c.rating !== null ? (
                        <span className="flex items-center gap-1">
                          <Star className="size-3.5 fill-yellow-400 text-yellow-500" aria-hidden /> {c.rating}
                        </span>
                      ) : (
                        '-'
                      )}
                    </td>
                    <td className="px-4 py-3">{dayText(c.lastVisit)}</td>
                    <td className="px-4 py-3">
                      <button type="button" className="btn-ghost h-8 px-2 text-xs text-primary-text" onClick={() => setDetail(c)} aria-label={`${tc.detail} ${c.name ?? ''}`}>
                        {tc.detail}
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          {hasMore ? <div ref={moreRef} className="h-4" aria-hidden /> : null}
          <p className="text-right text-sm text-muted-foreground" data-testid="customer-count">
            {shown.length} {tc.countSuffix}
          </p>
        </>
      )}

      {detail ? (
        <ModalOverlay onClose={closeDetail} className="bg-black/40">
          <div role="dialog" aria-modal="true" aria-labelledby="customer-detail-title" className="card max-h-[90vh] w-full max-w-lg overflow-y-auto p-6" data-testid="customer-detail">
            <div className="mb-4 flex items-center justify-between">
              <h2 id="customer-detail-title" className="text-lg font-semibold">
                {tc.customerDetail}
              </h2>
              <button type="button" className="btn-ghost h-8 px-2" onClick={closeDetail} aria-label="Kapat">
                <X className="size-4" aria-hidden />
              </button>
            </div>
            <div className="mb-4 flex items-center gap-3">
              <Avatar customer={detail} size={56} />
              <div>
                <div className="flex items-center gap-1.5 text-lg font-semibold">
                  {detail.name} {detail.isVip ? <Vip /> : null}
                </div>
                {detail.joinedAt ? (
                  <div className="text-xs text-muted-foreground">
                    {tc.member}: {detail.joinedAt}
                  </div>
                ) : null}
              </div>
            </div>
            <dl className="grid grid-cols-2 gap-3 text-sm">
              {(
                [
                  [tc.email, detail.email || '-'],
                  [tc.phone, detail.phone || '-'],
                  [tc.totalOrders, detail.totalOrders ?? '-'],
                  [tc.totalSpent, money(detail.totalSpent)],
                  [tc.rating, detail.rating !== undefined && detail.rating !== null ? `★ ${detail.rating}` : '-'],
                  [tc.lastVisit, dayText(detail.lastVisit)],
                ] as const
              ).map(([label, value]) => (
                <div key={label} className="rounded-lg bg-muted p-3">
                  <dt className="text-xs text-muted-foreground">{label}</dt>
                  <dd className="truncate font-medium">{value}</dd>
                </div>
              ))}
            </dl>
            {detail.recentOrders && detail.recentOrders.length > 0 ? (
              <div className="mt-4">
                <h3 className="mb-2 text-sm font-semibold">{tc.recentOrders}</h3>
                <ul className="flex flex-col gap-1 text-sm">
                  {detail.recentOrders.map((o) => (
                    <li key={o.id} className="flex justify-between gap-2 rounded-md bg-muted/60 px-3 py-2">
                      <span className="font-mono" data-testid="recent-order-number">
                        {o.orderNumber}
                      </span>
                      <span className="text-muted-foreground">{dayText(o.date)}</span>
                      <span className="tabular-nums">{money(o.total)}</span>
                    </li>
                  ))}
                </ul>
              </div>
            ) : null}
            <RefusalNotice message={refusal.message} className="mt-4" />
            {business.allowed ? null : (
              <div className="mt-4">
                <RoleNotice can={business} />
              </div>
            )}
            <div className="mt-5 flex items-center justify-between gap-2">
              <span className="text-sm font-medium text-red-700 dark:text-red-400" data-testid="blocked-note">
                {detail.isBlocked ? `⛔ ${tc.isBlocked}` : ''}
              </span>
              <WriteGate can={business}>
                <button
                  type="button"
                  className={cn(detail.isBlocked ? 'btn-primary bg-green-700 hover:bg-green-800' : 'btn-danger')}
                  disabled={blocking}
                  onClick={() => void toggleBlock(detail)}
                  data-testid="block-button"
                >
                  {blocking ? 'İşleniyor...' : detail.isBlocked ? tc.unblockCustomer : tc.blockCustomer}
                </button>
              </WriteGate>
            </div>
          </div>
        </ModalOverlay>
      ) : null}
      {ConfirmDialog}
    </div>
  );
}
