import { useEffect, useMemo, useState } from 'react';
import { CalendarX, ChevronLeft, ChevronRight, X } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { dayKey, shiftDay } from '@/lib/day';
import { formatDateTime } from '@/lib/format';
import { fetchMemberAppointments } from './api';
import { appointmentStatusKey, dayList, endOf, initialOf, markedDays, stripDays, timeline, upcomingCount, type MemberAppointment, type StaffMember } from './model';

const BLOCK_STYLE: Record<string, string> = {
  pending: 'border-yellow-400 bg-yellow-100 text-yellow-900 dark:bg-yellow-500/20 dark:text-yellow-200',
  confirmed: 'border-green-500 bg-green-100 text-green-900 dark:bg-green-500/20 dark:text-green-200',
  completed: 'border-gray-400 bg-gray-100 text-gray-800 dark:bg-gray-500/20 dark:text-gray-200',
  cancelled: 'border-red-400 bg-red-100 text-red-900 opacity-60 dark:bg-red-500/20 dark:text-red-200',
};
const CHIP_STYLE: Record<string, string> = { pending: 'badge-yellow', confirmed: 'badge-green', completed: 'badge-gray', cancelled: 'badge-red' };

/** The member's picture, or the first letter of their name when there is none or it does not load. */
export function Avatar({ member, size = 'size-9' }: { member: StaffMember; size?: string }) {
  const [broken, setBroken] = useState(false);
  if (member.avatar && !broken)
    return <img src={member.avatar} alt="" className={cn(size, 'shrink-0 rounded-full object-cover')} onError={() => setBroken(true)} />;
  return (
    <span className={cn(size, 'flex shrink-0 items-center justify-center rounded-full bg-primary/15 font-semibold text-primary')} aria-hidden="true">
      {initialOf(member.displayName)}
    </span>
  );
}

export function ScheduleDialog({ businessId, member, onClose }: { businessId: string; member: StaffMember; onClose(): void }) {
  const { t } = useTranslation();
  const tc = t.calisanlar;
  const [appointments, setAppointments] = useState<MemberAppointment[]>([]);
  const [loading, setLoading] = useState(true);
  const [selected, setSelected] = useState(() => shiftDay(new Date(), 0));

  useEffect(() => {
    let current = true;
    setAppointments([]);
    setLoading(true);
    fetchMemberAppointments(businessId, member._id)
      .then((list) => current && setAppointments(list))
      .catch(() => current && setAppointments([]))
      .finally(() => current && setLoading(false));
    return () => {
      current = false;
    };
  }, [businessId, member._id]);

  const today = shiftDay(new Date(), 0);
  const todayKey = dayKey(today);
  const day = dayKey(selected);
  const marked = useMemo(() => markedDays(appointments), [appointments]);
  const upcoming = useMemo(() => upcomingCount(appointments, todayKey), [appointments, todayKey]);
  const ofDay = useMemo(() => dayList(appointments, day), [appointments, day]);
  const drawing = useMemo(() => timeline(ofDay), [ofDay]);

  return (
    <ModalOverlay onClose={onClose} closeOnBackdrop={false} className="backdrop-blur-sm">
      <div className="card flex max-h-[90vh] w-full max-w-2xl flex-col overflow-hidden" role="dialog" aria-label={`${tc.schedule}: ${member.displayName}`} data-testid="schedule-dialog">
        <div className="flex items-center gap-3 border-b border-border p-4">
          <Avatar member={member} size="size-10" />
          <div className="min-w-0 flex-1">
            <p className="truncate font-semibold">{member.displayName}</p>
            <p className="text-xs text-muted-foreground" data-testid="schedule-upcoming">
              {tc.schedule}
              {upcoming > 0 ? ` · ${upcoming} ${tc.upcomingCount}` : ''}
            </p>
          </div>
          <button type="button" className="btn-ghost h-8 px-2" aria-label="Kapat" title="Kapat" onClick={onClose}>
            <X className="size-5" aria-hidden="true" />
          </button>
        </div>

        <div className="overflow-y-auto p-4">
          <div className="flex items-center justify-between">
            <button type="button" className="btn-ghost h-8 px-2" aria-label="Önceki gün" onClick={() => setSelected((d) => shiftDay(d, -1))}>
              <ChevronLeft className="size-5" aria-hidden="true" />
            </button>
            <div className="text-center">
              <p className="font-medium" data-testid="schedule-day">
                {formatDateTime(selected, 'd MMMM yyyy, EEEE')}
              </p>
              <p className="flex items-center justify-center gap-1 text-xs text-primary">
                {day === todayKey ? t.appointments.today : null}
                {marked.has(day) ? <span className="size-1.5 rounded-full bg-primary" data-testid="day-dot" /> : null}
              </p>
            </div>
            <button type="button" className="btn-ghost h-8 px-2" aria-label="Sonraki gün" onClick={() => setSelected((d) => shiftDay(d, 1))}>
              <ChevronRight className="size-5" aria-hidden="true" />
            </button>
          </div>

          <div className="mt-3 grid grid-cols-7 gap-1 sm:grid-cols-14" data-testid="day-strip">
            {stripDays(today).map((d) => {
              const key = dayKey(d);
              return (
                <button
                  key={key}
                  type="button"
                  data-day={key}
                  aria-pressed={key === day}
                  className={cn(
                    'flex flex-col items-center rounded-lg px-1 py-1.5 text-xs',
                    key === day ? 'bg-primary text-primary-foreground' : key === todayKey ? 'bg-muted font-bold' : 'hover:bg-muted',
                  )}
                  onClick={() => setSelected(d)}
                >
                  <span>{formatDateTime(d, 'EEE')}</span>
                  <span className="text-sm">{formatDateTime(d, 'd')}</span>
                  <span className={cn('mt-0.5 size-1 rounded-full', marked.has(key) ? (key === day ? 'bg-primary-foreground' : 'bg-primary') : 'bg-transparent')} />
                </button>
              );
            })}
          </div>

          <div className="mt-4">
            {loading ? (
              <PageLoader />
            ) : !drawing ? (
              <div className="flex flex-col items-center gap-2 py-8 text-sm text-muted-foreground">
                <CalendarX className="size-8 opacity-30" aria-hidden="true" />
                Bu gün randevu yok.
              </div>
            ) : (
              <div
                className="max-h-[360px] overflow-y-auto rounded-lg border border-border"
                data-testid="timeline"
                role="region"
                aria-label={formatDateTime(selected, 'd MMMM yyyy')}
                // Scrolls with the keyboard too.
                tabIndex={0}
              >
                <div className="relative" style={{ height: drawing.height }}>
                  {drawing.hours.map((h) => (
                    <div key={h.label} className="absolute inset-x-0 border-t border-border/60" style={{ top: h.top }}>
                      <span className="ml-1 text-[10px] text-muted-foreground">{h.label}</span>
                    </div>
                  ))}
                  {drawing.blocks.map((b) => (
                    <div
                      key={b.appointment._id}
                      data-testid="timeline-block"
                      className={cn('absolute right-2 left-14 overflow-hidden rounded-md border-l-4 px-2 py-1 text-xs', BLOCK_STYLE[b.appointment.status] ?? BLOCK_STYLE.completed)}
                      style={{ top: b.top, height: b.height }}
                    >
                      <p className="font-medium">
                        {b.appointment.time} — {b.end} · {b.appointment.serviceName}
                      </p>
                      {b.appointment.customerName ? <p>{b.appointment.customerName}</p> : null}
                      <p>{b.appointment.duration ?? 0} dk</p>
                    </div>
                  ))}
                </div>
              </div>
            )}
          </div>

          {!loading && ofDay.length > 0 ? (
            <div className="mt-4">
              <p className="text-sm font-semibold">{tc.dayAppointments}</p>
              <ul className="mt-2 divide-y divide-border text-sm">
                {ofDay.map((a) => {
                  const key = appointmentStatusKey(a.status);
                  return (
                    <li key={a._id} className="flex flex-wrap items-center gap-x-3 gap-y-1 py-2" data-testid="day-appointment">
                      <span className="tabular-nums">
                        {a.time} — {endOf(a)} ({a.duration ?? 0} dk)
                      </span>
                      <span className="font-medium">{a.serviceName}</span>
                      {a.customerName ? <span className="text-muted-foreground">{a.customerName}</span> : null}
                      <span className={cn('badge ml-auto', CHIP_STYLE[a.status] ?? 'badge-gray')}>{key ? tc[key as keyof typeof tc] : a.status}</span>
                    </li>
                  );
                })}
              </ul>
            </div>
          ) : null}
        </div>
      </div>
    </ModalOverlay>
  );
}
