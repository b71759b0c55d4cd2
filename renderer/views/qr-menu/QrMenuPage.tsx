import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Check, Clock, Link2, Loader2, Plus, QrCode, RefreshCw, ShoppingCart, Trash2, X } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { useTranslation } from '@/i18n';
import { apiErrorStatus } from '@/lib/api';
import { cn } from '@/lib/cn';
import { buildSetting, webBaseUrlSetting } from '@/lib/env';
import { openExternal } from '@/lib/openExternal';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import * as api from './api';
import { QrDialog } from './QrDialog';
import {
  applyTableStatus,
  findBranch,
  newTableId,
  normaliseTables,
  pendingByTable,
  releaseMinutesOf,
  remainingMinutes,
  tableLink,
  tablesVersionOf,
  webBase,
  withStatus,
  type QrBusiness,
  type QrOrder,
  type QrTable,
} from './model';

const log = (what: string, error: unknown) => console.error(`[QrMenuPage] ${what}`, error);

const randomUuid = () =>
  typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function' ? crypto.randomUUID() : Math.random().toString(16).slice(2).padEnd(8, '0');

/** The branch's tables, their guests' QR orders and each table's link and code. Failures are logged, never shown. */
export function QrMenuPage() {
  const { t } = useTranslation();
  const tq = t.qrMenu;
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');
  const branchId = useAppStore((s) => s.selectedBranchId);

  const [business, setBusiness] = useState<QrBusiness | null>(null);
  const [loading, setLoading] = useState(true);
  const [newName, setNewName] = useState('');
  const [saving, setSaving] = useState(false);
  const [pending, setPending] = useState<Record<string, QrOrder>>({});
  const [busy, setBusy] = useState(false);
  // A refused table list or order answer says why under the page's header; the typed table name stays.
  const refusal = useRefusal();
  const [qrTableId, setQrTableId] = useState<string | null>(null);
  const loadSeq = useRef(0);

  const loadBusiness = useCallback(async () => {
    const seq = ++loadSeq.current;
    if (!businessId) {
      setBusiness(null);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const found = await api.fetchBusiness(businessId);
      if (seq === loadSeq.current) setBusiness(found);
    } catch (error) {
      log('Fetch error:', error);
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId]);

  const hasBusiness = business !== null;
  const loadPending = useCallback(async () => {
    if (!businessId || !branchId || !hasBusiness) return;
    try {
      setPending(pendingByTable(await api.fetchOrders(businessId), branchId));
    } catch (error) {
      log('Load pending orders error:', error);
    }
  }, [businessId, branchId, hasBusiness]);

  useEffect(() => void loadBusiness(), [loadBusiness]);
  useEffect(() => void loadPending(), [loadPending]);

  // Live: a branch's tables arrive whole; order events reload the business and the waiting orders.
  useEffect(() => {
    if (!businessId) return;
    const onTables = (event: Event) => setBusiness((b) => applyTableStatus(b, (event as CustomEvent).detail));
    const onOrders = () => {
      void loadBusiness();
      void loadPending();
    };
    const orderEvents = ['socket:new-order', 'socket:order-update', 'socket:order-items-added'];
    window.addEventListener('socket:table-status', onTables);
    for (const name of orderEvents) window.addEventListener(name, onOrders);
    return () => {
      window.removeEventListener('socket:table-status', onTables);
      for (const name of orderEvents) window.removeEventListener(name, onOrders);
    };
  }, [businessId, loadBusiness, loadPending]);

  const branch = findBranch(business, branchId);
  const tables = useMemo(() => normaliseTables(branch?.qrTables), [branch]);
  const releaseMinutes = releaseMinutesOf(branch);
  const slug = business?.slug;
  const base = webBase(webBaseUrlSetting(), buildSetting('QUELTO_VENDOR_DOMAIN'));
  const linkOf = (table: QrTable) => (branchId ? tableLink(base, slug, branchId, table) : null);

  /** Every change sends the whole list, then reads the business again. */
  const saveList = async (list: QrTable[], what: string) => {
    if (!businessId || !branchId) return false;
    setSaving(true);
    refusal.clear();
    try {
      await api.saveTables(businessId, branchId, list, tablesVersionOf(branch));
      await loadBusiness();
      return true;
    } catch (error) {
      log(what, error);
      refusal.show(error);
      // Refused because the tables changed meanwhile (a guest's order, the release, another window): show them.
      if (apiErrorStatus(error) === 409) await loadBusiness();
      return false;
    } finally {
      setSaving(false);
    }
  };

  const addTable = async () => {
    const name = newName.trim();
    if (!name || !businessId || !branchId) return;
    const table: QrTable = { id: newTableId(Date.now(), randomUuid()), name, status: 'empty', occupiedAt: null };
    if (await saveList([...tables, table], 'Add table error:')) setNewName('');
  };

  const decide = async (order: QrOrder, accept: boolean) => {
    if (!businessId) return;
    setBusy(true);
    refusal.clear();
    try {
      await (accept ? api.acceptOrder(businessId, order._id) : api.rejectOrder(businessId, order._id));
      await loadPending();
    } catch (error) {
      log(accept ? 'Accept order error:' : 'Reject order error:', error);
      refusal.show(error);
    } finally {
      setBusy(false);
    }
  };

  const copyLink = useCallback(
    async (table: QrTable) => {
      const link = branchId ? tableLink(base, slug, branchId, table) : null;
      if (!link) return;
      try {
        await navigator.clipboard.writeText(link);
      } catch (error) {
        log('Copy link error:', error);
      }
    },
    [base, slug, branchId],
  );

  const qrTable = tables.find((x) => x.id === qrTableId) ?? null;
  const closeQr = useCallback(() => setQrTableId(null), []);
  const copyQrLink = useCallback(() => {
    if (qrTable) void copyLink(qrTable);
  }, [qrTable, copyLink]);

  if (!loading && !business) {
    return (
      <p className="card p-8 text-center text-sm text-muted-foreground" data-testid="qr-menu-page">
        {tq.noBusinessFound}
      </p>
    );
  }
  if (business && !branchId) {
    return (
      <p className="card p-8 text-center text-sm text-muted-foreground" data-testid="qr-menu-page">
        Lütfen bir şube seçin
      </p>
    );
  }

  const now = Date.now();
  return (
    <div className="flex flex-col gap-5" data-testid="qr-menu-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="flex items-center gap-2 text-2xl font-bold">
            <QrCode className="size-6" aria-hidden="true" /> {tq.title}
          </h2>
          <p className="text-sm text-muted-foreground">{tq.description}</p>
        </div>
        <button type="button" className="btn-secondary" aria-label="Yenile" disabled={loading} onClick={() => void loadBusiness()}>
          <RefreshCw className={cn('size-4', loading && 'animate-spin')} aria-hidden="true" />
        </button>
      </div>

      <RoleNotice can={daily} />
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />

      <form
        hidden={!daily.allowed}
        className="card flex flex-wrap gap-2 p-4"
        onSubmit={(e) => {
          e.preventDefault();
          void addTable();
        }}
      >
        <input
          className="input min-w-48 flex-1"
          aria-label={tq.tablePlaceholder}
          placeholder={tq.tablePlaceholder}
          value={newName}
          maxLength={100}
          disabled={saving}
          onChange={(e) => setNewName(e.target.value)}
        />
        <button type="submit" className="btn-primary" disabled={saving || !newName.trim()} data-testid="qr-add-table">
          {saving ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : <Plus className="size-4" aria-hidden="true" />} {tq.addTable}
        </button>
      </form>

      {loading ? (
        <PageLoader label={t.header.loading} />
      ) : tables.length === 0 ? (
        <p className="card p-8 text-center text-sm text-muted-foreground">{tq.noTables}</p>
      ) : (
        <ul className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-3" data-testid="qr-tables" data-onboarding-id="qr-menu-code-list">
          {tables.map((table) => {
            const order = pending[table.id];
            const occupied = table.status === 'occupied';
            const left = remainingMinutes(table, releaseMinutes, now);
            return (
              <li key={table.id} className="card flex flex-col gap-3 p-4" data-testid="qr-table" data-table-id={table.id} data-status={table.status}>
                <div className="flex items-center justify-between gap-2">
                  <h3 className="truncate font-semibold">{table.name}</h3>
                  <button
                    type="button"
                    className="btn-ghost h-8 px-2 text-red-700 dark:text-red-400"
                    aria-label={`${table.name} sil`}
                    hidden={!daily.allowed}
                    disabled={saving}
                    onClick={() => void saveList(tables.filter((x) => x.id !== table.id), 'Delete table error:')}
                  >
                    <Trash2 className="size-4" aria-hidden="true" />
                  </button>
                </div>
                <div className="flex flex-wrap items-center gap-2">
                  <span className={cn('badge', occupied ? 'badge-orange' : 'badge-green')} data-testid="qr-table-status">
                    {occupied ? tq.occupied : tq.available}
                  </span>
                  <button
                    type="button"
                    className="btn-secondary h-8 px-3"
                    disabled={saving || !occupied || !daily.allowed}
                    onClick={() => void saveList(withStatus(tables, table.id, 'empty', new Date().toISOString()), 'Set table status error:')}
                  >
                    Boşalt
                  </button>
                  <button
                    type="button"
                    className="btn-secondary h-8 px-3"
                    disabled={saving || occupied || !daily.allowed}
                    onClick={() => void saveList(withStatus(tables, table.id, 'occupied', new Date().toISOString()), 'Set table status error:')}
                  >
                    Doldur
                  </button>
                </div>
                {occupied && left !== null && left > 0 ? (
                  <p className="flex items-center gap-1 text-xs text-muted-foreground" data-testid="qr-table-release">
                    <Clock className="size-3.5" aria-hidden="true" />
                    {left} dk sonra boşalacak
                  </p>
                ) : null}
                {order ? (
                  <div className="flex flex-wrap items-center gap-2 rounded-lg bg-amber-50 p-2 text-sm text-amber-900 dark:bg-amber-500/15 dark:text-amber-200" data-testid="qr-pending-order">
                    <span className="font-medium">Bekleyen Sipariş #{order.orderNumber}</span>
                    <span className="ml-auto flex gap-2" hidden={!daily.allowed}>
                      <button type="button" className="btn-primary h-8 px-3" disabled={busy} onClick={() => void decide(order, true)}>
                        {busy ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : <Check className="size-4" aria-hidden="true" />} Onayla
                      </button>
                      <button type="button" className="btn-danger h-8 px-3" disabled={busy} onClick={() => void decide(order, false)}>
                        {busy ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : <X className="size-4" aria-hidden="true" />} Reddet
                      </button>
                    </span>
                  </div>
                ) : (
                  <button
                    type="button"
                    className="btn-secondary"
                    disabled={saving || !slug}
                    onClick={() => {
                      const link = linkOf(table);
                      if (link) openExternal(link);
                    }}
                  >
                    <ShoppingCart className="size-4" aria-hidden="true" /> Sipariş Ver
                  </button>
                )}
                <div className="grid grid-cols-2 gap-2">
                  <button type="button" className="btn-secondary" disabled={saving} onClick={() => setQrTableId(table.id)}>
                    <QrCode className="size-4" aria-hidden="true" /> QR Göster
                  </button>
                  <button type="button" className="btn-secondary" disabled={saving} onClick={() => void copyLink(table)}>
                    <Link2 className="size-4" aria-hidden="true" /> Link
                  </button>
                </div>
              </li>
            );
          })}
        </ul>
      )}

      {qrTable ? <QrDialog table={qrTable} link={linkOf(qrTable)} onClose={closeQr} onCopy={copyQrLink} /> : null}
    </div>
  );
}
