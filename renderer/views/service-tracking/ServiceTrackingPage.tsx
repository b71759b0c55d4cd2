import { useCallback, useEffect, useDeferredValue, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { ArrowRight, CheckCircle2, ClipboardList, Clock, Loader2, MessageCircle, Package, Phone, PlayCircle, Plus, RefreshCw, Search, Wrench } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, refusalText, useRefusal } from '@/components/ui/Refusal';
import { StatCard } from '@/components/ui/StatCard';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';
import { formatMoney } from '@/lib/format';
import { openExternal } from '@/lib/openExternal';
import { useAppStore } from '@/store/appStore';
import { changeStatus, createServiceOrder, fetchBusiness, fetchServiceOrders, keptServiceOrders, type StatusChange } from './api';
import { CreateDialog, DetailDialog, type DetailValues } from './Dialogs';
import {
  STATUSES,
  catalogEntries,
  emptyForm,
  figures,
  figuresOf,
  matchesSearch,
  newOrderBody,
  orderId,
  quickAdvance,
  statusColor,
  statusLabel,
  telLink,
  whatsappLink,
  type BadgeColor,
  type CatalogEntry,
  withStatus,
  type NewOrderForm,
  type Picked,
  type ServiceOrder,
} from './model';

/** Rows drawn at first and added each time the end of the table scrolls into view. */
export const ROWS_PER_STEP = 100;

const BADGE: Record<BadgeColor, string> = {
  yellow: 'badge-yellow',
  blue: 'badge-blue',
  purple: 'bg-purple-100 text-purple-800 dark:bg-purple-500/15 dark:text-purple-300',
  orange: 'badge-orange',
  green: 'badge-green',
  emerald: 'bg-emerald-100 text-emerald-800 dark:bg-emerald-500/15 dark:text-emerald-300',
  red: 'badge-red',
};

const ADVANCE_ICON = { pending: CheckCircle2, confirmed: PlayCircle, 'in-progress': Package, ready: CheckCircle2 } as Record<string, typeof CheckCircle2>;

export function ServiceTrackingPage() {
  const { t, language } = useTranslation();
  const ts = t.servisTakip;
  const tr = language === 'tr';
  const businessId = useAppStore((s) => s.businessId);
  // Taking in and moving jobs is the branch's daily work.
  const daily = useCan('daily');

  const [orders, setOrders] = useState<ServiceOrder[]>([]);
  const [serverCounts, setServerCounts] = useState<Record<string, number> | null>(null);
  const [nextCursor, setNextCursor] = useState<string | null>(null);
  const [loadingMore, setLoadingMore] = useState(false);
  // The loader shows until the first answer, never the empty text before it.
  const [loading, setLoading] = useState(!!businessId && keptServiceOrders(businessId, 'all') === undefined);
  const [filter, setFilter] = useState('all');
  const [search, setSearch] = useState('');
  // The search the marketplace is asked for, a moment after typing stops; the loaded rows narrow at once.
  const [query, setQuery] = useState('');
  const [detail, setDetail] = useState<ServiceOrder | null>(null);
  const [creatingOpen, setCreatingOpen] = useState(false);
  const [form, setForm] = useState<NewOrderForm>(emptyForm);
  const [selection, setSelection] = useState<Picked[]>([]);
  const [catalog, setCatalog] = useState<CatalogEntry[]>([]);
  const [creating, setCreating] = useState(false);
  const [createError, setCreateError] = useState<string | null>(null);
  const seq = useRef(0);

  // A failed load keeps the list it had; only the latest request's answer is kept.
  const load = useCallback(async () => {
    if (!businessId) return;
    const mine = ++seq.current;
    // What the panel already has is drawn at once: this filter's list, else the whole list narrowed here as the
    // server narrows it. The server's answer follows.
    const q = query.trim();
    const all = keptServiceOrders(businessId, 'all', q);
    const kept = keptServiceOrders(businessId, filter, q) ?? (all && { orders: withStatus(all.orders, filter), counts: null, nextCursor: null });
    if (kept) {
      setOrders(kept.orders);
      setServerCounts(kept.counts);
      setNextCursor(kept.nextCursor);
      setLoading(false);
    } else setLoading(true);
    try {
      const page = await fetchServiceOrders(businessId, filter, { q });
      if (mine === seq.current) {
        setOrders(page.orders);
        setServerCounts(page.counts);
        setNextCursor(page.nextCursor);
      }
    } catch {
      // silent: the previous list stays
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [businessId, filter, query]);

  // Before the first paint, so what the panel already has is in the first frame.
  useLayoutEffect(() => {
    void load();
  }, [load]);

  useEffect(() => {
    const timer = setTimeout(() => setQuery(search), 300);
    return () => clearTimeout(timer);
  }, [search]);

  // The next page, when the rows drawn reach the end of those loaded; a newer load makes its answer void.
  const loadMore = useCallback(async () => {
    if (!businessId || !nextCursor || loadingMore) return;
    const mine = seq.current;
    setLoadingMore(true);
    try {
      const page = await fetchServiceOrders(businessId, filter, { q: query.trim(), cursor: nextCursor });
      if (mine !== seq.current) return;
      setOrders((list) => {
        const known = new Set(list.map(orderId));
        return [...list, ...page.orders.filter((o) => !known.has(orderId(o)))];
      });
      setServerCounts(page.counts);
      setNextCursor(page.nextCursor);
    } catch {
      // silent: the sentinel stays and asks again when seen again
    } finally {
      setLoadingMore(false);
    }
  }, [businessId, filter, query, nextCursor, loadingMore]);

  // The field answers every keystroke at once; the rows follow a moment later.
  const deferredSearch = useDeferredValue(search);
  const shown = useMemo(() => (deferredSearch === '' ? orders : orders.filter((o) => matchesSearch(o, deferredSearch))), [orders, deferredSearch]);
  const counts = useMemo(() => (serverCounts ? figuresOf(serverCounts) : figures(orders)), [serverCounts, orders]);
  // A new list or search starts again with one step of rows.
  const { visible, hasMore, moreRef } = useDrawnInSteps(shown, ROWS_PER_STEP, shown);
  const morePages = !hasMore && nextCursor !== null;
  const pageSentinel = useRef<HTMLTableRowElement | null>(null);
  useEffect(() => {
    const el = pageSentinel.current;
    if (!morePages || !el || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) void loadMore();
    }, { rootMargin: '600px' });
    observer.observe(el);
    return () => observer.disconnect();
  }, [morePages, loadMore]);

  // A refused quick step leaves the row as it was and says why above the list.
  const refusal = useRefusal();
  const advance = async (o: ServiceOrder) => {
    const step = quickAdvance(o.status);
    if (!businessId || !step) return;
    if (await refusal.run(() => changeStatus(businessId, orderId(o), { status: step.next }))) await load();
  };

  const saveDetail = async (o: ServiceOrder, v: DetailValues): Promise<string | null> => {
    if (!businessId) return null;
    const change: StatusChange = { status: v.status, vendorNote: v.vendorNote };
    if (v.statusNote) change.statusNote = v.statusNote;
    if (v.estimatedCompletionDate) change.estimatedCompletionDate = v.estimatedCompletionDate;
    try {
      await changeStatus(businessId, orderId(o), change);
      setDetail(null);
      void load();
      return null;
    } catch (error) {
      return refusalText(error, language, tr ? 'Durum güncellenemedi' : 'The status could not be updated');
    }
  };

  const resetCreate = () => {
    setForm(emptyForm());
    setSelection([]);
    setCreateError(null);
  };

  const openCreate = () => {
    resetCreate();
    setCreatingOpen(true);
    if (!businessId) return;
    fetchBusiness(businessId)
      .then((b) => setCatalog(catalogEntries(b)))
      .catch(() => undefined);
  };

  const cancelCreate = () => {
    resetCreate();
    setCreatingOpen(false);
  };

  const create = async () => {
    if (!businessId) return;
    const body = newOrderBody(form, selection, businessId);
    if (!body) {
      const guestNameMissing = form.customerType === 'guest' && !form.guestCustomerName.trim();
      setCreateError(
        guestNameMissing
          ? tr ? 'Misafir müşterinin adını girin' : "Enter the guest's name"
          : tr ? 'Bir hizmet veya ürün seçin ya da bir ad girin' : 'Choose a service or product, or enter a name',
      );
      return;
    }
    setCreating(true);
    setCreateError(null);
    try {
      await createServiceOrder(businessId, body);
      resetCreate();
      setCreatingOpen(false);
      void load();
    } catch (error) {
      setCreateError(refusalText(error, language, tr ? 'Servis talebi oluşturulamadı' : 'The service request could not be created'));
    } finally {
      setCreating(false);
    }
  };

  if (!businessId) return <p className="p-6 text-muted-foreground">{t.otopark.noBusinessFound}</p>;

  const stats: [string, number, typeof Clock, 'blue' | 'yellow' | 'purple' | 'orange' | 'green'][] = [
    [ts.statTotal, counts.total, ClipboardList, 'blue'],
    [ts.statPending, counts.pending, Clock, 'yellow'],
    [ts.statInProgress, counts.inProgress, PlayCircle, 'purple'],
    [ts.statMaterials, counts.waitingParts, Package, 'orange'],
    [ts.statReady, counts.ready, CheckCircle2, 'green'],
    [ts.statCompleted, counts.completed, CheckCircle2, 'green'],
  ];

  return (
    <div className="flex flex-col gap-5" data-testid="service-tracking-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-bold">
            <Wrench className="size-6 text-primary" aria-hidden />
            {ts.title}
          </h1>
          <p className="text-sm text-muted-foreground">{ts.description}</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className="btn-secondary" aria-label={tr ? 'Yenile' : 'Refresh'} title={tr ? 'Yenile' : 'Refresh'} onClick={() => void load()}>
            <RefreshCw className={cn('size-4', loading && 'animate-spin')} aria-hidden />
          </button>
          <WriteGate can={daily}>
            <button type="button" className="btn-primary" onClick={openCreate} data-testid="new-service-request">
              <Plus className="size-4" aria-hidden />
              {ts.newRequest}
            </button>
          </WriteGate>
        </div>
      </div>

      <div className="grid grid-cols-2 gap-3 md:grid-cols-3 2xl:grid-cols-6" data-testid="service-figures">
        {stats.map(([title, value, Icon, color]) => (
          <StatCard key={title} title={title} value={value} icon={<Icon />} color={color} />
        ))}
      </div>

      <div className="card flex flex-wrap items-center gap-3 p-3" data-onboarding-id="service-tracking-status-tabs">
        <div className="relative min-w-60 flex-1">
          <Search className="pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
          <input className="input pl-9" aria-label={ts.searchPlaceholder} placeholder={ts.searchPlaceholder} value={search} onChange={(e) => setSearch(e.target.value)} />
        </div>
        <select className="input w-56" aria-label={ts.statusCol} value={filter} onChange={(e) => setFilter(e.target.value)} data-testid="service-status-filter">
          <option value="all">{ts.allStatuses}</option>
          {STATUSES.map((s) => (
            <option key={s.status} value={s.status}>
              {ts[s.label]}
            </option>
          ))}
        </select>
      </div>

      <RoleNotice can={daily} />
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />

      <div className="card overflow-x-auto" data-onboarding-id="service-tracking-list">
        {loading ? (
          <PageLoader />
        ) : shown.length === 0 ? (
          <p className="p-8 text-center text-muted-foreground" data-testid="service-empty">
            {ts.noRequests}
          </p>
        ) : (
          <table className="w-full text-sm" data-testid="service-table">
            <thead className="border-b border-border text-left text-xs uppercase text-muted-foreground">
              <tr>
                {[ts.orderNo, ts.customerCol, ts.serviceCol, ts.priceCol, ts.statusCol, ts.dateCol, ts.actionsCol].map((h) => (
                  <th key={h} className="px-3 py-3 font-medium whitespace-nowrap">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {visible.map((o) => {
                const step = quickAdvance(o.status);
                const color = statusColor(o.status);
                const Advance = ADVANCE_ICON[o.status] ?? ArrowRight;
                return (
                  <tr key={orderId(o)} className="border-b border-border/60 last:border-0" data-testid="service-row" data-order-id={orderId(o)} data-status={o.status}>
                    <td className="px-3 py-3 font-mono text-xs">{o.orderNumber}</td>
                    <td className="px-3 py-3">
                      <div className="flex items-center gap-2 font-medium whitespace-nowrap">
                        {o.customerName}
                        {o.isGuest ? <span className="badge badge-gray">{ts.guest}</span> : null}
                      </div>
                      {o.customerPhone ? <div className="text-xs text-muted-foreground">{o.customerPhone}</div> : null}
                    </td>
                    <td className="max-w-44 truncate px-3 py-3" title={o.serviceName}>
                      {o.serviceName}
                    </td>
                    <td className="px-3 py-3 whitespace-nowrap tabular-nums">{`${formatMoney(o.servicePrice ?? 0, 'tr', { showSymbol: false })} ₺`}</td>
                    <td className="px-3 py-3">
                      <span className={cn('badge', color ? BADGE[color] : '')} data-testid="service-status">
                        {statusLabel(ts, o.status)}
                      </span>
                    </td>
                    <td className="px-3 py-3 whitespace-nowrap">{o.createdAt ? new Date(o.createdAt).toLocaleDateString('tr-TR') : ''}</td>
                    <td className="px-3 py-3">
                      <div className="flex items-center gap-0.5">
                        {step ? (
                          <WriteGate can={daily}>
                            <button type="button" className="btn-ghost h-8 px-2 text-primary" title={ts[step.action]} aria-label={ts[step.action]} onClick={() => void advance(o)} data-testid="quick-advance">
                              <Advance className="size-4" aria-hidden />
                            </button>
                          </WriteGate>
                        ) : null}
                        <button type="button" className="btn-ghost h-8 px-2" onClick={() => setDetail(o)} data-testid="service-detail">
                          {ts.detail}
                          <ArrowRight className="size-3.5" aria-hidden />
                        </button>
                        {o.customerPhone ? (
                          <>
                            <button type="button" className="btn-ghost h-8 px-2" title="Ara" aria-label="Ara" onClick={() => openExternal(telLink(o.customerPhone!))}>
                              <Phone className="size-4" aria-hidden />
                            </button>
                            <button type="button" className="btn-ghost h-8 px-2 text-green-700 dark:text-green-400" title="WhatsApp" aria-label="WhatsApp" onClick={() => openExternal(whatsappLink(o.customerPhone!))}>
                              <MessageCircle className="size-4" aria-hidden />
                            </button>
                          </>
                        ) : null}
                      </div>
                    </td>
                  </tr>
                );
              })}
              {hasMore ? (
                <tr ref={moreRef}>
                  <td colSpan={7} className="p-3 text-center text-muted-foreground">
                    <Loader2 className="mx-auto size-4 animate-spin" aria-hidden />
                  </td>
                </tr>
              ) : morePages ? (
                <tr ref={pageSentinel} data-testid="service-more">
                  <td colSpan={7} className="p-3 text-center text-muted-foreground">
                    <button type="button" className="btn-ghost" disabled={loadingMore} onClick={() => void loadMore()}>
                      {loadingMore ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
                      {t.common.showMore}
                    </button>
                  </td>
                </tr>
              ) : null}
            </tbody>
          </table>
        )}
      </div>

      {detail ? (
        <DetailDialog key={orderId(detail)} t={ts} cancel={t.common.cancel} order={detail} can={daily} onClose={() => setDetail(null)} onSubmit={(v) => saveDetail(detail, v)} />
      ) : null}
      {creatingOpen ? (
        <CreateDialog
          t={ts}
          cancel={t.common.cancel}
          totalLabel={t.pos.total}
          catalog={catalog}
          form={form}
          setForm={setForm}
          selection={selection}
          setSelection={setSelection}
          creating={creating}
          error={createError}
          onCancel={cancelCreate}
          onCreate={() => void create()}
        />
      ) : null}
    </div>
  );
}
