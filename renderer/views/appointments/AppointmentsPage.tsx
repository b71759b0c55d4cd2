import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Ban, CalendarPlus, Check, CheckCheck, ChevronLeft, ChevronRight, RefreshCw, Trash2, X } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, refusalText, useRefusal } from '@/components/ui/Refusal';
import { StatusBadge } from '@/components/ui/StatusBadge';
import { useTranslation, type Dictionary } from '@/i18n';
import { cn } from '@/lib/cn';
import { formatDateTime } from '@/lib/format';
import { dayKey, fromDayKey, shiftDay } from '@/lib/day';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import { blockTime, changeStatus, createAppointment, fetchBlocked, fetchDay, unblockTime } from './api';
import { AppointmentDialog, BlockDialog } from './AppointmentDialogs';
import {
  STATUS_FILTERS,
  actionsFor,
  amountText,
  blockBody,
  blockedText,
  createBody,
  emptyAppointmentForm,
  emptyBlockForm,
  filterByStatus,
  itemLine,
  mergeLive,
  paymentChip,
  type Appointment,
  type AppointmentForm,
  type BlockForm,
  type BlockedTime,
  type StatusFilter,
} from './model';

/** Rows drawn at first and added each time the end of the table scrolls into view. */
export const ROWS_PER_STEP = 100;

const FILTER_KEY: Record<StatusFilter, keyof Dictionary['appointments']> = {
  all: 'statusAll',
  pending: 'statusPending',
  confirmed: 'statusConfirmed',
  completed: 'statusCompleted',
  cancelled: 'statusCancelled',
};

const ACTION_ICON = { confirmBtn: Check, completeBtn: CheckCheck, cancelBtn: X } as const;

const startOfToday = () => shiftDay(new Date(), 0);

export function AppointmentsPage() {
  const { t, language } = useTranslation();
  const ta = t.appointments;
  const businessId = useAppStore((s) => s.businessId);
  const daily = useCan('daily');
  const businessObjectId = useAppStore((s) => s.businessObjectId);
  const branchId = useAppStore((s) => s.selectedBranchId);

  const [selected, setSelected] = useState<Date>(startOfToday);
  // A booking's notification opens the page on the booking's day.
  const pendingDay = useAppStore((s) => s.pendingAppointmentDay);
  useEffect(() => {
    if (!pendingDay) return;
    setSelected(fromDayKey(pendingDay));
    useAppStore.setState({ pendingAppointmentDay: null });
  }, [pendingDay]);
  const [filter, setFilter] = useState<StatusFilter>('all');
  const [appointments, setAppointments] = useState<Appointment[]>([]);
  const [blocked, setBlocked] = useState<BlockedTime[]>([]);
  const [loading, setLoading] = useState(true);
  const [changingId, setChangingId] = useState<string | null>(null);
  const [apptForm, setApptForm] = useState<AppointmentForm | null>(null);
  // What the server noted about the last booking entered here (outside the hours, in a block, over a full slot).
  const [warnings, setWarnings] = useState<string[]>([]);
  const [blockForm, setBlockForm] = useState<BlockForm | null>(null);
  const [blockedOpen, setBlockedOpen] = useState(false);
  const [drawn, setDrawn] = useState(ROWS_PER_STEP);
  const moreRef = useRef<HTMLTableRowElement>(null);
  const loadSeq = useRef(0);

  const day = dayKey(selected);
  const isToday = day === dayKey(new Date());
  const dayRef = useRef(day);
  dayRef.current = day;

  // Live records that arrive while a load is on its way: its answer may have been read before they were written.
  const liveSinceLoad = useRef<Appointment[]>([]);

  const loadAppointments = useCallback(async () => {
    const seq = ++loadSeq.current;
    liveSinceLoad.current = [];
    if (!businessId) {
      setAppointments([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const list = await fetchDay(businessId, day);
      if (seq === loadSeq.current) setAppointments(liveSinceLoad.current.reduce((merged, a) => mergeLive(merged, a, day), list));
    } catch {
      if (seq === loadSeq.current) setAppointments([]);
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId, day]);

  // Only the answer for the day still shown counts: moving quickly through days must not show another day's blocks.
  const blockedSeq = useRef(0);
  const loadBlocked = useCallback(async () => {
    const seq = ++blockedSeq.current;
    if (!businessId) {
      setBlocked([]);
      return;
    }
    let list: BlockedTime[] = [];
    try {
      list = await fetchBlocked(businessId, day);
    } catch {
      // an empty list
    }
    if (seq === blockedSeq.current) setBlocked(list);
  }, [businessId, day]);

  useEffect(() => {
    setDrawn(ROWS_PER_STEP);
    void loadAppointments();
    void loadBlocked();
  }, [loadAppointments, loadBlocked]);

  // A customer's booking or cancellation, or a change made elsewhere, shows up without a reload.
  useEffect(() => {
    const onLive = (event: Event) => {
      const detail = (event as CustomEvent).detail as { businessId?: unknown; appointment?: Appointment } | undefined;
      const a = detail?.appointment;
      if (!a || typeof a._id !== 'string') return;
      const from = String(detail?.businessId ?? '');
      if (from !== String(businessId) && from !== String(businessObjectId)) return;
      liveSinceLoad.current.push(a);
      setAppointments((list) => mergeLive(list, a, dayRef.current));
    };
    window.addEventListener('socket:new-appointment', onLive);
    window.addEventListener('socket:appointment-update', onLive);
    return () => {
      window.removeEventListener('socket:new-appointment', onLive);
      window.removeEventListener('socket:appointment-update', onLive);
    };
  }, [businessId, businessObjectId]);

  const shown = useMemo(() => filterByStatus(appointments, filter), [appointments, filter]);
  const visible = shown.length > drawn ? shown.slice(0, drawn) : shown;
  const hasMore = visible.length < shown.length;
  useEffect(() => {
    const sentinel = moreRef.current;
    if (!hasMore || !sentinel || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && setDrawn((n) => n + ROWS_PER_STEP), {
      rootMargin: '600px',
    });
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [hasMore, visible.length]);

  // A refused status change or unblock leaves the row as it was and says why above the list.
  const refusal = useRefusal();
  const move = async (a: Appointment, status: string) => {
    if (!businessId) return;
    setChangingId(a._id);
    const ok = await refusal.run(() => changeStatus(businessId, a._id, status));
    setChangingId(null);
    if (ok) await loadAppointments();
  };

  /** Both forms: saved → closed and reloaded; refused → the server's words, the form kept as typed. */
  const submitAppointment = async (form: AppointmentForm) => {
    if (!businessId) return;
    setWarnings(await createAppointment(createBody(businessId, form, branchId)));
    setApptForm(null);
    await loadAppointments();
  };
  const submitBlock = async (form: BlockForm) => {
    if (!businessId) return;
    await blockTime(blockBody(businessId, form, branchId));
    setBlockForm(null);
    await loadBlocked();
  };

  const unblock = async (b: BlockedTime) => {
    if (!businessId) return;
    await refusal.run(async () => {
      await unblockTime(businessId, b.id);
      setBlocked((list) => list.filter((x) => x.id !== b.id));
    });
  };

  const closeAppt = useCallback(() => setApptForm(null), []);
  const closeBlock = useCallback(() => setBlockForm(null), []);

  return (
    <div className="flex flex-col gap-5" data-testid="appointments-page">
      <RoleNotice can={daily} />
      <div className="card flex flex-wrap items-center gap-3 p-4">
        <button type="button" className="btn-ghost h-9 px-2" aria-label="Önceki gün" title="Önceki gün" onClick={() => setSelected((d) => shiftDay(d, -1))}>
          <ChevronLeft className="size-5" aria-hidden="true" />
        </button>
        <div className="min-w-40 text-center">
          <p className="font-semibold" data-testid="selected-day">
            {formatDateTime(selected, 'dd MMMM yyyy')}
          </p>
          {isToday ? <p className="text-xs text-primary">{ta.today}</p> : null}
        </div>
        <button type="button" className="btn-ghost h-9 px-2" aria-label="Sonraki gün" title="Sonraki gün" onClick={() => setSelected((d) => shiftDay(d, 1))}>
          <ChevronRight className="size-5" aria-hidden="true" />
        </button>
        {!isToday ? (
          <button type="button" className="btn-secondary h-9" onClick={() => setSelected(startOfToday())} data-testid="today-button">
            {ta.today}
          </button>
        ) : null}
        <div className="ml-auto flex flex-wrap gap-2">
          <button type="button" className="btn-secondary h-9" onClick={() => void loadAppointments()}>
            <RefreshCw className="size-4" aria-hidden="true" /> {ta.refresh}
          </button>
          {daily.allowed ? (
            <>
              <button type="button" className="btn-primary h-9" onClick={() => setApptForm(emptyAppointmentForm(day))}>
                <CalendarPlus className="size-4" aria-hidden="true" /> {ta.newApptBtn}
              </button>
              <button type="button" className="btn-secondary h-9" onClick={() => setBlockForm(emptyBlockForm(day))}>
                <Ban className="size-4" aria-hidden="true" /> {ta.blockTimeBtn}
              </button>
            </>
          ) : null}
        </div>
      </div>

      {warnings.length > 0 ? (
        <div
          className="flex items-start justify-between gap-3 rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:border-amber-700 dark:bg-amber-950 dark:text-amber-100"
          role="status"
          data-testid="appointment-warnings"
        >
          <div>
            <p className="font-semibold">{ta.savedWithWarnings}</p>
            <ul className="list-inside list-disc">
              {warnings.map((w) => (
                <li key={w}>{w}</li>
              ))}
            </ul>
          </div>
          <button type="button" className="btn-ghost h-8 px-2" aria-label={ta.dismiss} title={ta.dismiss} onClick={() => setWarnings([])}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </div>
      ) : null}

      <div className="flex flex-wrap gap-2" role="group" aria-label={ta.statusCol}>
        {STATUS_FILTERS.map((f) => (
          <button
            key={f}
            type="button"
            data-filter={f}
            aria-pressed={filter === f}
            className={cn(
              'rounded-full border px-3 py-1 text-sm font-medium transition-colors',
              filter === f ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card hover:bg-muted',
            )}
            onClick={() => setFilter(f)}
          >
            {ta[FILTER_KEY[f]]}
          </button>
        ))}
      </div>

      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />

      {blocked.length > 0 ? (
        <div className="card p-4" data-testid="blocked-card">
          <button type="button" className="flex w-full items-center justify-between text-sm font-semibold" aria-expanded={blockedOpen} onClick={() => setBlockedOpen((o) => !o)}>
            <span>
              {ta.blockedTimesTitle} ({blocked.length})
            </span>
            <span aria-hidden="true">{blockedOpen ? '▲' : '▼'}</span>
          </button>
          {blockedOpen ? (
            <ul className="mt-3 divide-y divide-border">
              {blocked.map((b) => (
                <li key={b.id} className="flex items-center justify-between py-2 text-sm" data-testid="blocked-row">
                  <span>{blockedText(b)}</span>
                  {daily.allowed && b.canRemove !== false ? (
                    <button type="button" className="btn-ghost h-8 px-2 text-destructive" aria-label={`Engeli kaldır: ${blockedText(b)}`} title="Engeli kaldır" onClick={() => void unblock(b)}>
                      <Trash2 className="size-4" aria-hidden="true" />
                    </button>
                  ) : null}
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      ) : null}

      <div className="card overflow-x-auto">
        {loading ? (
          <PageLoader />
        ) : shown.length === 0 ? (
          <p className="p-10 text-center text-sm text-muted-foreground">{ta.noAppointments}</p>
        ) : (
          <table className="w-full text-sm">
            <thead className="border-b border-border text-left text-xs uppercase text-muted-foreground">
              <tr>
                {[ta.timeCol, ta.serviceCol, ta.durationCol, ta.priceCol, ta.paymentCol, ta.statusCol, ta.actionsCol].map((h) => (
                  <th key={h} scope="col" className="px-4 py-3 font-medium">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody className="divide-y divide-border">
              {visible.map((a) => (
                <Row key={a._id} a={a} ta={ta} busy={changingId === a._id} onMove={daily.allowed ? move : undefined} />
              ))}
              {hasMore ? (
                <tr ref={moreRef}>
                  <td colSpan={7} className="h-8" />
                </tr>
              ) : null}
            </tbody>
          </table>
        )}
      </div>
      <p className="text-right text-sm text-muted-foreground" data-testid="appointment-count">
        {shown.length} {ta.countSuffix}
      </p>

      {apptForm ? <AppointmentDialog ta={ta} initial={apptForm} onClose={closeAppt} onSubmit={submitAppointment} errorOf={(e) => refusalText(e, language, 'Randevu oluşturulamadı')} /> : null}
      {blockForm ? <BlockDialog ta={ta} initial={blockForm} onClose={closeBlock} onSubmit={submitBlock} errorOf={(e) => refusalText(e, language, 'Zaman engellenemedi')} /> : null}
    </div>
  );
}

/** `onMove` absent: the manager's role allows no changes, so the row offers no status moves. */
function Row({ a, ta, busy, onMove }: { a: Appointment; ta: Dictionary['appointments']; busy: boolean; onMove?(a: Appointment, status: string): void }) {
  const chip = paymentChip(a);
  const lines = Array.isArray(a.items) ? a.items.map(itemLine).filter((l) => l !== null) : [];
  return (
    <tr data-testid="appointment-row" data-appointment-id={a._id} data-status={a.status}>
      <td className="px-4 py-3 font-medium tabular-nums">{a.time}</td>
      <td className="px-4 py-3">
        <p className="font-semibold">{a.serviceName}</p>
        {a.customerName ? <p className="text-xs text-muted-foreground">{a.customerName}</p> : null}
        {lines.map((l, i) => (
          <p key={i} className="text-xs">
            {l.name}
            {l.options ? <span className="text-primary"> + {l.options}</span> : null}
            {l.extra !== null ? ` (+${l.extra} ₺)` : null}
          </p>
        ))}
        {a.note ? <p className="text-xs text-muted-foreground">{a.note}</p> : null}
      </td>
      <td className="px-4 py-3 tabular-nums">{amountText(a.duration, ta.durationUnit)}</td>
      <td className="px-4 py-3 tabular-nums">{amountText(a.servicePrice, '₺')}</td>
      <td className="px-4 py-3">
        {chip?.key === 'depositPending' ? <span className="badge badge-yellow">{ta.depositPending}</span> : null}
        {chip?.key === 'fullyPaid' ? <span className="badge badge-green">{ta.fullyPaid}</span> : null}
        {chip?.key === 'depositPaid' ? (
          <span className="text-xs">
            <span className="badge badge-blue">{ta.depositPaid}</span>
            {chip.remaining !== null ? ` · ${ta.remaining}: ${chip.remaining} ₺` : null}
          </span>
        ) : null}
      </td>
      <td className="px-4 py-3">
        <StatusBadge status={a.status} />
      </td>
      <td className="px-4 py-3">
        <div className="flex gap-1">
          {(onMove ? actionsFor(a.status) : []).map(({ to, key }) => {
            const Icon = ACTION_ICON[key];
            return (
              <button
                key={to}
                type="button"
                data-action={to}
                className={cn('btn-ghost h-8 px-2', to === 'cancelled' ? 'text-destructive' : 'text-success')}
                title={ta[key]}
                aria-label={`${ta[key]}: ${a.time} ${a.serviceName}`}
                disabled={busy}
                onClick={() => onMove?.(a, to)}
              >
                <Icon className="size-4" aria-hidden="true" />
              </button>
            );
          })}
        </div>
      </td>
    </tr>
  );
}
