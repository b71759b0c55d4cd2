import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Calendar, ChefHat, CircleCheck, Clock, Inbox, RefreshCw, ShoppingBag } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { StatCard } from '@/components/ui/StatCard';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';
import { useAppStore } from '@/store/appStore';
import { fetchOrders, requestPaymentLink, updateOrder, type OrderChange } from './api';
import { AddedItemsDialog, CancelDialog, CargoDialog, DeliveryDialog, OrderDetail } from './OrderDialogs';
import { OrderCard } from './OrderCard';
import { TABS, counterText, groupByTab, keptItems, needsTracking, type Order, type OrderAction, type TabKey } from './model';

const COPIED_MS = 3000;
/** Cards drawn at first and added each time the end of the list scrolls into view. */
export const CARDS_PER_STEP = 60;

const EMPTY_TEXT: Record<TabKey, (noOrders: string) => string> = {
  scheduled: () => 'Planlanmış sipariş yok',
  pending: (noOrders) => noOrders,
  active: () => 'Aktif sipariş yok',
  completed: () => 'Tamamlanan sipariş yok',
};

/** Copies text; the async clipboard first, the selection fallback where that is refused. */
async function copyText(text: string): Promise<boolean> {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    try {
      const area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.appendChild(area);
      area.select();
      const ok = document.execCommand('copy');
      area.remove();
      return ok;
    } catch {
      return false;
    }
  }
}

type Dialog =
  | { kind: 'cancel'; order: Order }
  | { kind: 'delivery'; order: Order }
  | { kind: 'added'; order: Order }
  | null;

export function OrdersPage() {
  const { t, language } = useTranslation();
  const to = t.orders;
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');

  const [orders, setOrders] = useState<Order[]>([]);
  // The loader shows until the first answer, never the empty text before it.
  const [loading, setLoading] = useState(true);
  const [tab, setTab] = useState<TabKey>('pending');
  const [busyId, setBusyId] = useState<string | null>(null);
  const refusal = useRefusal();
  const [linkBusyId, setLinkBusyId] = useState<string | null>(null);
  const [copiedId, setCopiedId] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>(null);
  const [detail, setDetail] = useState<Order | null>(null);
  const [cargoFor, setCargoFor] = useState<Order | null>(null);
  const loadSeq = useRef(0);
  const copiedTimer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const load = useCallback(
    async (quiet = false) => {
      const seq = ++loadSeq.current;
      if (!businessId) {
        setOrders([]);
        setLoading(false);
        return;
      }
      if (!quiet) setLoading(true);
      try {
        const list = await fetchOrders(businessId);
        if (seq === loadSeq.current) setOrders(list);
      } catch {
        if (seq === loadSeq.current) setOrders([]);
      } finally {
        if (seq === loadSeq.current) setLoading(false);
      }
    },
    [businessId],
  );

  useEffect(() => {
    void load();
  }, [load]);

  useEffect(
    () => () => {
      if (copiedTimer.current) clearTimeout(copiedTimer.current);
    },
    [],
  );

  // Every write is one PATCH; success reloads the whole list, a refusal leaves everything as it was and says why
  // (in the dialog that made it, else above the list). True when it went through.
  const { run: runWrite } = refusal;
  const change = useCallback(
    async (order: Order, body: OrderChange): Promise<boolean> => {
      if (!businessId) return false;
      setBusyId(order._id);
      const ok = await runWrite(() => updateOrder(businessId, order._id, body));
      setBusyId((id) => (id === order._id ? null : id));
      if (ok) await load(true);
      return ok;
    },
    [businessId, load, runWrite],
  );

  const paymentLink = useCallback(
    async (order: Order) => {
      setLinkBusyId(order._id);
      await runWrite(async () => {
        const link = await requestPaymentLink(order._id);
        if (link && (await copyText(link))) {
          setCopiedId(order._id);
          if (copiedTimer.current) clearTimeout(copiedTimer.current);
          copiedTimer.current = setTimeout(() => setCopiedId(null), COPIED_MS);
        }
      });
      setLinkBusyId((id) => (id === order._id ? null : id));
    },
    [runWrite],
  );

  const { clear: clearRefusal } = refusal;
  const onAction = useCallback(
    (order: Order, action: OrderAction) => {
      clearRefusal();
      switch (action.kind) {
        case 'stage':
          void change(order, { status: action.status });
          break;
        case 'confirmDelivery':
          setDialog({ kind: 'delivery', order });
          break;
        case 'cancel':
          setDialog({ kind: 'cancel', order });
          break;
        case 'pay':
          void change(order, { paymentStatus: 'paid' });
          break;
        case 'paymentLink':
          void paymentLink(order);
          break;
        case 'strikeAdded':
          setDialog({ kind: 'added', order });
          break;
      }
    },
    [change, paymentLink, clearRefusal],
  );

  const onOpen = useCallback(
    (order: Order) => {
      setDetail(order);
      if (needsTracking(order) && daily.allowed) setCargoFor(order);
    },
    [daily.allowed],
  );

  const groups = useMemo(() => groupByTab(orders), [orders]);
  // The detail window follows the reloaded list (a tracking code saved from it shows at once).
  const detailOrder = detail ? (orders.find((o) => o._id === detail._id) ?? detail) : null;
  const shown = groups[tab];
  // A new tab or business starts with one step of cards again; long tabs grow as the user scrolls, so thousands of
  // orders never block a tab switch.
  const { visible, hasMore, moreRef, more } = useDrawnInSteps(shown, CARDS_PER_STEP, `${tab}|${businessId}`);

  const closeDialog = useCallback(() => {
    setDialog(null);
    clearRefusal();
  }, [clearRefusal]);
  const closeDetail = useCallback(() => setDetail(null), []);
  const closeCargo = useCallback(() => {
    setCargoFor(null);
    clearRefusal();
  }, [clearRefusal]);

  return (
    <div className="flex flex-col gap-5" data-testid="orders-page">
      <RoleNotice can={daily} />
      <div className="grid grid-cols-2 gap-4 lg:grid-cols-4">
        <StatCard title={to.pending} value={groups.pending.length} icon={<Clock />} color="yellow" />
        <StatCard title={to.active} value={groups.active.length} icon={<ChefHat />} color="blue" />
        <StatCard title={to.completed} value={groups.completed.length} icon={<CircleCheck />} color="green" />
        <StatCard title="Toplam" value={orders.length} icon={<ShoppingBag />} color="purple" />
      </div>

      <div className="flex flex-wrap items-center justify-between gap-3">
        <div className="flex flex-wrap gap-2" role="tablist">
          {TABS.map(({ key }) => {
            const count = groups[key].length;
            return (
              <button
                key={key}
                type="button"
                role="tab"
                aria-selected={tab === key}
                className={cn('flex h-9 items-center gap-2 rounded-lg border px-3 text-sm font-medium', tab === key ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card hover:bg-accent')}
                onClick={() => setTab(key)}
                data-tab={key}
              >
                {to[key]}
                <span className={cn('rounded-full bg-black/10 px-1.5 text-xs dark:bg-white/15', count === 0 && 'opacity-40')} data-testid="tab-counter">
                  {counterText(count)}
                </span>
              </button>
            );
          })}
        </div>
        <button type="button" className="btn-secondary" onClick={() => void load()} data-testid="orders-refresh">
          <RefreshCw className="size-4" aria-hidden="true" />
          {to.refresh}
        </button>
      </div>

      {!dialog && !cargoFor ? <RefusalNotice message={refusal.message} onDismiss={refusal.clear} /> : null}

      {loading ? (
        <div className="card">
          <PageLoader label="Yükleniyor..." size={120} />
        </div>
      ) : shown.length === 0 ? (
        <div className="card flex flex-col items-center justify-center gap-3 py-16 text-muted-foreground" data-testid="orders-empty">
          {tab === 'scheduled' ? <Calendar className="size-14 opacity-20" aria-hidden="true" /> : <Inbox className="size-14 opacity-20" aria-hidden="true" />}
          <p>{EMPTY_TEXT[tab](to.noOrders)}</p>
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3" data-testid="orders-list">
          {visible.map((order) => (
            <OrderCard
              key={order._id}
              order={order}
              t={to}
              language={language}
              busy={busyId === order._id}
              linkBusy={linkBusyId === order._id}
              copied={copiedId === order._id}
              readOnly={!daily.allowed}
              onOpen={onOpen}
              onAction={onAction}
            />
          ))}
        </div>
      )}

      {hasMore && !loading ? (
        <div ref={moreRef} className="flex justify-center">
          <button type="button" className="btn-ghost text-sm" onClick={more} aria-label="Daha fazla sipariş" data-testid="orders-more">
            …
          </button>
        </div>
      ) : null}

      <p className="text-right text-sm text-muted-foreground" data-testid="orders-count">
        {loading ? 0 : shown.length} {to.countSuffix}
      </p>

      {detailOrder ? (
        <OrderDetail order={detailOrder} t={to} language={language} onClose={closeDetail} onAddTracking={daily.allowed ? () => setCargoFor(detailOrder) : undefined} />
      ) : null}
      {cargoFor ? (
        <CargoDialog
          t={to}
          onClose={closeCargo}
          refusal={refusal.message}
          onSave={async (code, carrier) => {
            const order = cargoFor;
            if (await change(order, { cargoTrackingCode: code, cargoCarrier: carrier })) setCargoFor(null);
          }}
        />
      ) : null}
      {dialog?.kind === 'cancel' ? (
        <CancelDialog
          onClose={closeDialog}
          refusal={refusal.message}
          onConfirm={async (reason) => {
            const trimmed = reason.trim();
            if (await change(dialog.order, trimmed ? { status: 'cancelled', cancelReason: trimmed } : { status: 'cancelled' })) setDialog(null);
          }}
        />
      ) : null}
      {dialog?.kind === 'delivery' ? (
        <DeliveryDialog
          order={dialog.order}
          onClose={closeDialog}
          refusal={refusal.message}
          onConfirm={async () => {
            if (await change(dialog.order, { status: 'delivered' })) setDialog(null);
          }}
        />
      ) : null}
      {dialog?.kind === 'added' ? (
        <AddedItemsDialog
          order={dialog.order}
          language={language}
          onClose={closeDialog}
          refusal={refusal.message}
          onConfirm={async (note) => {
            const order = dialog.order;
            const trimmed = note.trim();
            if (await change(order, trimmed ? { items: keptItems(order), cancelledAddedNote: trimmed } : { items: keptItems(order) })) setDialog(null);
          }}
        />
      ) : null}
    </div>
  );
}
