import { useCallback, useEffect, useRef, useState } from 'react';
import { CalendarDays, RefreshCw, ToggleLeft, ToggleRight, Users } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { useTranslation, type Dictionary } from '@/i18n';
import { cn } from '@/lib/cn';
import { formatDateTime } from '@/lib/format';
import { useAppStore } from '@/store/appStore';
import { fetchStaff, switchMember } from './api';
import { Avatar, ScheduleDialog } from './ScheduleDialog';
import { canManage, countByStatus, roleChip, statusChip, type StaffMember } from './model';

type Tc = Dictionary['calisanlar'];

const chipText = (tc: Tc, key: string | null, raw: string) => (key ? tc[key as keyof Tc] : raw);

export function StaffPage() {
  const { t } = useTranslation();
  const tc = t.calisanlar;
  const businessId = useAppStore((s) => s.businessId);
  const [staff, setStaff] = useState<StaffMember[]>([]);
  const [loading, setLoading] = useState(true);
  const [open, setOpen] = useState<StaffMember | null>(null);
  // Switching a member is daily work at their branch; one who works at every branch is the business's to switch.
  const daily = useCan('daily');
  const business = useCan('business');

  // Only the answer for the business still selected counts.
  const loadSeq = useRef(0);
  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    if (!businessId) {
      setStaff([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    let list: StaffMember[] = [];
    try {
      list = await fetchStaff(businessId);
    } catch {
      // an empty list
    }
    if (seq !== loadSeq.current) return;
    setStaff(list);
    setLoading(false);
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  // A refused switch leaves the row as it was and says why above the table.
  const refusal = useRefusal();
  const toggle = async (m: StaffMember) => {
    if (!businessId) return;
    await refusal.run(async () => {
      await switchMember(businessId, m._id, !m.isActive);
      setStaff((list) => list.map((x) => (x._id === m._id ? { ...x, isActive: !m.isActive } : x)));
    });
  };

  const active = countByStatus(staff, 'active');
  const pending = countByStatus(staff, 'pending');
  const close = useCallback(() => setOpen(null), []);

  return (
    <div className="flex flex-col gap-5" data-testid="staff-page">
      <div className="flex flex-wrap items-center gap-3">
        <div>
          <h2 className="flex items-center gap-2 text-xl font-semibold">
            <Users className="size-5 text-primary" aria-hidden="true" /> {tc.title}
          </h2>
          <p className="text-sm text-muted-foreground" data-testid="staff-summary">
            {active} {tc.activeCount}
            {pending > 0 ? (
              <span className="text-yellow-700 dark:text-yellow-400">
                {' '}
                · {pending} {tc.pendingInvite}
              </span>
            ) : null}
          </p>
        </div>
        <button type="button" className="btn-secondary ml-auto h-9" onClick={() => void load()}>
          <RefreshCw className="size-4" aria-hidden="true" /> {tc.refresh}
        </button>
      </div>

      <RoleNotice can={daily} />
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />

      <div className="card overflow-x-auto">
        {loading ? (
          <div className="flex h-48 items-center justify-center">
            <PageLoader />
          </div>
        ) : staff.length === 0 ? (
          <div className="flex flex-col items-center gap-2 p-10 text-sm text-muted-foreground">
            <Users className="size-10 opacity-30" aria-hidden="true" />
            {tc.noStaff}
          </div>
        ) : (
          <table className="w-full text-sm">
            <thead className="border-b border-border text-left text-xs uppercase text-muted-foreground">
              <tr>
                {[tc.colName, tc.colRole, tc.colStatus, tc.colJoined, tc.colActive, tc.colActions].map((h) => (
                  <th key={h} scope="col" className="px-4 py-3 font-medium">
                    {h}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody className="divide-y divide-border">
              {staff.map((m) => {
                const role = roleChip(m.role);
                const status = statusChip(m.status);
                return (
                  <tr key={m._id} data-testid="staff-row" data-staff-id={m._id}>
                    <td className="px-4 py-3">
                      <div className="flex items-center gap-3">
                        <Avatar member={m} />
                        <div>
                          <p className="font-medium">{m.displayName}</p>
                          {m.profession ? <p className="text-xs text-muted-foreground">{m.profession}</p> : null}
                        </div>
                      </div>
                    </td>
                    <td className="px-4 py-3">
                      <span className={cn('badge', role.style)}>{chipText(tc, role.key, m.role)}</span>
                    </td>
                    <td className="px-4 py-3">
                      <span className={cn('badge', status.style)}>{chipText(tc, status.key, m.status)}</span>
                    </td>
                    <td className="px-4 py-3 tabular-nums">{(m.joinedAt && formatDateTime(m.joinedAt, 'd MMM yyyy')) || '—'}</td>
                    <td className="px-4 py-3">
                      {canManage(m) ? (
                        <WriteGate can={m.branchId ? daily : business}>
                        <button
                          type="button"
                          role="switch"
                          aria-checked={!!m.isActive}
                          aria-label={`${m.isActive ? tc.deactivate : tc.activate}: ${m.displayName}`}
                          title={m.isActive ? tc.deactivate : tc.activate}
                          className={cn('btn-ghost h-8 px-1', m.isActive ? 'text-green-600 dark:text-green-400' : 'text-muted-foreground')}
                          onClick={() => void toggle(m)}
                        >
                          {m.isActive ? <ToggleRight className="size-7" aria-hidden="true" /> : <ToggleLeft className="size-7" aria-hidden="true" />}
                        </button>
                        </WriteGate>
                      ) : null}
                    </td>
                    <td className="px-4 py-3">
                      {canManage(m) ? (
                        <button type="button" className="btn-secondary h-8" title={tc.viewSchedule} onClick={() => setOpen(m)}>
                          <CalendarDays className="size-4" aria-hidden="true" /> {tc.schedule}
                        </button>
                      ) : null}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
      </div>
      {!loading && staff.length > 0 ? (
        <p className="text-right text-sm text-muted-foreground" data-testid="staff-count">
          {staff.length} {tc.countSuffix}
        </p>
      ) : null}
      {open && businessId ? <ScheduleDialog businessId={businessId} member={open} onClose={close} /> : null}
    </div>
  );
}
