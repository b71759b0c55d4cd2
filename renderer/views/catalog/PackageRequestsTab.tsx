import { useCallback, useEffect, useRef, useState } from 'react';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { ImageIcon, RefreshCw } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { formatDateTime, formatMoney } from '@/lib/format';
import { useAppStore } from '@/store/appStore';
import * as api from './packagesApi';
import { bookingActions, chipOf, deliveryKey, isRemote, pendingCount, placeSuffix, splitLinks, type Booking } from './packagesModel';

const STATUS_KEY = {
  pending: 'statusPending',
  confirmed: 'statusConfirmed',
  rejected: 'statusRejected',
  cancelled: 'statusCancelled',
  completed: 'statusCompleted',
} as const;

/** Customers' bookings of the packages: answered here, and refreshed when a new one arrives live. */
export function PackageRequestsTab() {
  const { t, language } = useTranslation();
  const tr = t.packageRequests;
  const businessId = useAppStore((s) => s.businessId) ?? '';
  // Answering and delivering booked packages is daily work.
  const daily = useCan('daily');
  const [pendingOnly, setPendingOnly] = useState(true);
  const [list, setList] = useState<Booking[]>([]);
  const [loading, setLoading] = useState(true);
  const [acting, setActing] = useState<string | null>(null);
  const [box, setBox] = useState<{ id: string; kind: 'reject' | 'deliver' } | null>(null);
  const [reason, setReason] = useState('');
  const [links, setLinks] = useState('');
  const [note, setNote] = useState('');
  const request = useRef(0);
  // Read at request time, so a reload after an answer that was sent before a filter change uses the new filter.
  const filter = useRef(pendingOnly);
  filter.current = pendingOnly;

  const load = useCallback(async () => {
    const mine = ++request.current;
    setLoading(true);
    let next: Booking[] = [];
    try {
      next = await api.fetchBookings(businessId, filter.current);
    } catch {
      next = [];
    }
    // Only the newest request's answer counts (a filter change can overtake an older load).
    if (mine !== request.current) return;
    setList(next);
    setLoading(false);
  }, [businessId]);

  useEffect(() => void load(), [load, pendingOnly]);
  useEffect(() => {
    const onLive = () => void load();
    window.addEventListener('socket:new-business-service-booking', onLive);
    return () => window.removeEventListener('socket:new-business-service-booking', onLive);
  }, [load]);

  // A refused answer is shown on its booking's card; the open reason or delivery box keeps what was typed.
  const refusal = useRefusal();
  const [refusedFor, setRefusedFor] = useState<string | null>(null);
  const run = async (b: Booking, body: Parameters<typeof api.actOnBooking>[1]) => {
    setActing(b._id);
    setRefusedFor(b._id);
    const ok = await refusal.run(() => api.actOnBooking(b._id, body));
    setActing(null);
    if (!ok) return;
    setBox(null);
    setReason('');
    setLinks('');
    setNote('');
    await load();
  };

  const pending = pendingCount(list);
  const filterButton = (on: boolean, label: string, onClick: () => void, count?: number) => (
    <button type="button" aria-pressed={on} className={on ? 'btn-primary h-9' : 'btn-secondary h-9'} onClick={onClick}>
      {label}
      {count ? <span className="ml-1 rounded-full bg-white/25 px-1.5 text-xs">{count}</span> : null}
    </button>
  );

  return (
    <section className="space-y-4" data-testid="package-requests-tab">
      <div className="flex flex-wrap items-center gap-2">
        {filterButton(pendingOnly, tr.filterPending, () => setPendingOnly(true), pending > 0 ? pending : undefined)}
        {filterButton(!pendingOnly, tr.filterAll, () => setPendingOnly(false))}
        <button type="button" className="btn-secondary ml-auto h-9" onClick={() => void load()}>
          <RefreshCw className="size-4" /> {tr.refresh}
        </button>
      </div>
      {loading ? (
        <PageLoader label="Yükleniyor..." />
      ) : list.length === 0 ? (
        <p className="card p-8 text-center text-sm text-muted-foreground">{tr.noBookings}</p>
      ) : (
        <>
          <ul className="space-y-3" data-testid="booking-list">
            {list.map((b) => {
              const snap = b.packageSnapshot ?? {};
              const chip = tr[STATUS_KEY[b.status as keyof typeof STATUS_KEY]] ?? b.status;
              const delivery = b.status === 'confirmed' && isRemote(b.fulfillmentMode) ? deliveryKey(b.deliveryStatus) : null;
              const actions = bookingActions(b);
              const busy = acting === b._id;
              return (
                <li key={b._id} className="card flex flex-col gap-4 p-4 sm:flex-row" data-booking-id={b._id} data-status={b.status}>
                  <div className="w-full shrink-0 overflow-hidden rounded-lg border border-border sm:w-44">
                    <div className="relative h-24 bg-muted">
                      {snap.image ? (
                        <img src={snap.image} alt="" className="h-full w-full object-cover" />
                      ) : (
                        <div className="flex h-full items-center justify-center text-muted-foreground">
                          <ImageIcon className="size-6" aria-hidden />
                        </div>
                      )}
                      {/* An opaque backing keeps the chip readable over any picture, light or dark. */}
                      <span className="absolute top-1.5 left-1.5 inline-flex rounded-full bg-card">
                        <span className={cn('badge', chipOf(b.status))}>{chip}</span>
                      </span>
                    </div>
                    <div className="p-2 text-xs">
                      <p className="truncate font-medium">{snap.title}</p>
                      <p className="text-muted-foreground">{formatMoney(snap.fixedPrice ?? 0, language)}</p>
                    </div>
                  </div>
                  <div className="min-w-0 flex-1 space-y-1 text-sm">
                    <div className="flex flex-wrap items-center gap-2">
                      <h3 className="font-semibold">{snap.title}</h3>
                      <span className={cn('badge', chipOf(b.status))}>{chip}</span>
                    </div>
                    <p className="text-muted-foreground">
                      {b.customerName || tr.customer}
                      {placeSuffix(b, tr.remoteBadge)}
                    </p>
                    <p className="font-medium">{formatMoney(snap.fixedPrice ?? 0, language)}</p>
                    {delivery ? (
                      <p>
                        {tr[delivery]}
                        {typeof snap.revisionCount === 'number' ? ` · ${tr.revisionsUsed}: ${b.revisionsUsed ?? 0}/${snap.revisionCount}` : ''}
                      </p>
                    ) : null}
                    {b.brief ? (
                      <p className="line-clamp-3">
                        {tr.briefLabel}: {b.brief}
                      </p>
                    ) : null}
                    <p className="text-xs text-muted-foreground">{formatDateTime(b.createdAt, 'dd MMM HH:mm')}</p>
                    <WriteGate can={daily} className="flex flex-wrap gap-2 pt-1">
                    <div className="flex flex-wrap gap-2">
                      {actions === 'answer' ? (
                        <>
                          <button type="button" className="btn-primary h-8" disabled={busy} onClick={() => void run(b, { action: 'confirm' })}>
                            {tr.accept}
                          </button>
                          <button type="button" className="btn-danger h-8" disabled={busy} onClick={() => setBox({ id: b._id, kind: 'reject' })}>
                            {tr.reject}
                          </button>
                        </>
                      ) : null}
                      {actions === 'deliver' ? (
                        <button type="button" className="btn-primary h-8" disabled={busy} onClick={() => setBox({ id: b._id, kind: 'deliver' })}>
                          {tr.deliver}
                        </button>
                      ) : null}
                      {actions === 'complete' ? (
                        <button type="button" className="btn-primary h-8" disabled={busy} onClick={() => void run(b, { action: 'complete' })}>
                          {tr.markComplete}
                        </button>
                      ) : null}
                    </div>
                    </WriteGate>
                    {box?.id === b._id && box.kind === 'reject' ? (
                      <div className="flex flex-col gap-2 rounded-lg border border-border p-3">
                        <input className="input" aria-label={tr.rejectReasonPlaceholder} placeholder={tr.rejectReasonPlaceholder} value={reason} onChange={(e) => setReason(e.target.value)} />
                        <div className="flex gap-2">
                          <button type="button" className="btn-danger h-8" disabled={busy} onClick={() => void run(b, { action: 'reject', rejectReason: reason })}>
                            {tr.confirmReject}
                          </button>
                          <button type="button" className="btn-secondary h-8" onClick={() => setBox(null)}>
                            {tr.cancel}
                          </button>
                        </div>
                      </div>
                    ) : null}
                    {box?.id === b._id && box.kind === 'deliver' ? (
                      <div className="flex flex-col gap-2 rounded-lg border border-border p-3">
                        <textarea className="input min-h-20 py-2" rows={3} aria-label={tr.deliverableUrls} placeholder={tr.deliverableUrls} value={links} onChange={(e) => setLinks(e.target.value)} />
                        <input className="input" aria-label={tr.deliveryNote} placeholder={tr.deliveryNote} value={note} onChange={(e) => setNote(e.target.value)} />
                        <div className="flex gap-2">
                          <button
                            type="button"
                            className="btn-primary h-8"
                            disabled={busy}
                            onClick={() => void run(b, { action: 'deliver', deliverableUrls: splitLinks(links), deliveryNote: note })}
                          >
                            {tr.deliver}
                          </button>
                          <button type="button" className="btn-secondary h-8" onClick={() => setBox(null)}>
                            {tr.cancel}
                          </button>
                        </div>
                      </div>
                    ) : null}
                    {refusedFor === b._id ? <RefusalNotice message={refusal.message} onDismiss={refusal.clear} /> : null}
                  </div>
                </li>
              );
            })}
          </ul>
          <p className="text-sm text-muted-foreground">
            {list.length} {tr.countSuffix}
          </p>
        </>
      )}
    </section>
  );
}
