import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { Accessibility, Ban, CalendarDays, Camera, Car, CircleParking, Lock, Plus, RefreshCw, Trash2, Video, X, Zap } from 'lucide-react';
import { ModalOverlay, PageLoader, StatCard, SteppedList } from '@/components/ui';
import { RefusalNotice, refusalText, useRefusal } from '@/components/ui/Refusal';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { cn } from '@/lib/cn';
import { useTranslation } from '@/i18n';
import { useAppStore } from '@/store/appStore';
import { addBlock, addReservation, fetchParking, removeEntry, setupParking } from './api';
import {
  TIME_CHOICES,
  blockBody,
  canBlock,
  canReserve,
  emptyBlock,
  emptyReservation,
  figures,
  hourlyRate,
  newSlots,
  reservationBody,
  slotKey,
  statusLabel,
  typeIcon,
  typeLabel,
  utcDay,
  type BlockForm,
  type BlockedTime,
  type ParkingSlot,
  type Reservation,
  type ReservationForm,
  type SetupRow,
} from './model';

type Tab = 'slots' | 'reservations' | 'blocked' | 'camera';

const TILE: Record<string, string> = {
  available: 'bg-primary text-primary-foreground border-primary',
  occupied: 'bg-red-600 text-white border-red-600',
  reserved: 'bg-amber-400 text-amber-950 border-amber-400',
  blocked: 'bg-gray-500 text-white border-gray-500',
};
const OTHER_TILE = 'bg-muted text-foreground border-border';

function TypeIconOf({ type, className }: { type?: string; className?: string }) {
  const kind = typeIcon(type);
  const Icon = kind === 'accessible' ? Accessibility : kind === 'charger' ? Zap : Car;
  return <Icon className={className} aria-hidden="true" />;
}

/** The car park: spaces and their occupancy, reservations, blocked times and the camera template. */
export function ParkingPage() {
  const { t: dict } = useTranslation();
  const t = dict.otopark;
  const businessId = useAppStore((s) => s.businessId);
  // Reservations and blocks are the day's work; laying out the car park is the business's.
  const daily = useCan('daily');
  const business = useCan('business');
  const [slots, setSlots] = useState<ParkingSlot[]>([]);
  const [reservations, setReservations] = useState<Reservation[]>([]);
  const [blocked, setBlocked] = useState<BlockedTime[]>([]);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [tab, setTab] = useState<Tab>('slots');
  const [day, setDay] = useState(() => utcDay(new Date()));
  const [setup, setSetup] = useState<{ rate: string; rows: SetupRow[] } | null>(null);
  const [reservation, setReservation] = useState<ReservationForm | null>(null);
  const [block, setBlock] = useState<BlockForm | null>(null);
  // A refused save keeps its dialog open and says why (the server's text), so the desk is never left guessing.
  const [refusal, setRefusal] = useState('');
  // A refused removal leaves its row and says why at the top of the page.
  const listRefusal = useRefusal();

  const load = useCallback(
    async (date?: string) => {
      if (!businessId) return;
      setLoading(true);
      try {
        const answer = await fetchParking(businessId, date);
        setSlots(answer.slots);
        setReservations(answer.reservations);
        setBlocked(answer.blockedTimes);
      } catch {
        // A failed load keeps what the page shows.
      } finally {
        setLoading(false);
      }
    },
    [businessId],
  );

  useEffect(() => {
    void load();
  }, [load]);
  useEffect(() => {
    void load(day);
  }, [load, day]);

  const counts = useMemo(() => figures(slots, reservations, day), [slots, reservations, day]);
  const dayReservations = useMemo(() => (day ? reservations.filter((r) => r.date === day) : reservations), [reservations, day]);

  if (!businessId) return <p className="text-sm text-muted-foreground">{t.noBusinessFound}</p>;

  const saveSetup = async () => {
    if (!setup) return;
    setSaving(true);
    setRefusal('');
    try {
      const created = newSlots(setup.rows, Date.now());
      setSlots(await setupParking(businessId, created, hourlyRate(setup.rate)));
      setSetup(null);
    } catch (err) {
      setRefusal(refusalText(err, 'tr', 'Kaydedilemedi'));
    } finally {
      setSaving(false);
    }
  };

  const saveReservation = async () => {
    if (!reservation || !canReserve(reservation)) return;
    setSaving(true);
    setRefusal('');
    try {
      await addReservation(businessId, reservationBody(reservation, slots, day, businessId));
      setReservation(null);
      void load(day);
    } catch (err) {
      setRefusal(refusalText(err, 'tr', 'Kaydedilemedi'));
    } finally {
      setSaving(false);
    }
  };

  const saveBlock = async () => {
    if (!block || !canBlock(block)) return;
    setSaving(true);
    setRefusal('');
    try {
      await addBlock(blockBody(block, businessId));
      setBlock(null);
      void load(day);
    } catch (err) {
      setRefusal(refusalText(err, 'tr', 'Kaydedilemedi'));
    } finally {
      setSaving(false);
    }
  };

  const remove = async (id: string, type: 'reservation' | 'block') => {
    if (await listRefusal.run(() => removeEntry(businessId, id, type))) void load(day);
  };

  const setupDialog = setup ? (
    <Dialog title={t.setupTitle} description={t.setupDesc} onClose={() => setSetup(null)} refusal={refusal}>
      <Labelled label={t.hourlyRate}>
        <input className="input" type="number" min={0} step="0.01" value={setup.rate} onChange={(e) => setSetup({ ...setup, rate: e.target.value })} />
      </Labelled>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">{t.parkingAreas}</span>
        {setup.rows.map((row, i) => (
          <div key={i} className="flex gap-2" data-testid="setup-row">
            <input
              className="input flex-1"
              placeholder={t.areaPlaceholder}
              aria-label={`${t.areaCol} ${i + 1}`}
              value={row.name}
              onChange={(e) => setSetup({ ...setup, rows: setup.rows.map((r, j) => (j === i ? { ...r, name: e.target.value } : r)) })}
            />
            <select
              className="input w-36"
              aria-label={`${t.areaCol} ${i + 1}`}
              value={row.type}
              onChange={(e) => setSetup({ ...setup, rows: setup.rows.map((r, j) => (j === i ? { ...r, type: e.target.value } : r)) })}
            >
              <option value="normal">{t.normal}</option>
              <option value="disabled">{t.disabled}</option>
              <option value="electric">{t.electric}</option>
            </select>
            <button type="button" className="btn-ghost" aria-label={t.cancel} onClick={() => setSetup({ ...setup, rows: setup.rows.filter((_, j) => j !== i) })}>
              <Trash2 className="size-4" aria-hidden="true" />
            </button>
          </div>
        ))}
        <button type="button" className="btn-secondary self-start" onClick={() => setSetup({ ...setup, rows: [...setup.rows, { name: '', type: 'normal' }] })}>
          <Plus className="size-4" aria-hidden="true" /> {t.addArea}
        </button>
      </div>
      <DialogButtons
        cancel={t.cancel}
        onCancel={() => setSetup(null)}
        save={saving ? dict.common.saving : t.save}
        disabled={saving || setup.rows.every((r) => r.name.trim() === '')}
        onSave={() => void saveSetup()}
      />
    </Dialog>
  ) : null;

  if (!loading && slots.length === 0) {
    return (
      <div className="flex flex-col gap-4" data-testid="parking-page">
        <Header title={t.title} description={t.description} />
        <div className="card flex flex-col items-center gap-3 p-10 text-center" data-testid="parking-not-setup">
          <CircleParking className="size-10 text-muted-foreground" aria-hidden="true" />
          <h3 className="text-lg font-semibold">{t.notSetup}</h3>
          <p className="text-sm text-muted-foreground">{t.notSetupDesc}</p>
          <RoleNotice can={business} />
          <WriteGate can={business}>
            <button type="button" className="btn-primary" onClick={() => {
                setRefusal('');
                setSetup({ rate: '20', rows: [{ name: 'A-1', type: 'normal' }] });
              }}>
              {t.defineAreas}
            </button>
          </WriteGate>
        </div>
        {setupDialog}
      </div>
    );
  }

  const tabs: [Tab, string][] = [
    ['slots', t.slotsTab],
    ['reservations', t.reservationsTab],
    ['blocked', t.blockedTab],
    ['camera', t.cameraTab],
  ];
  const availableSlots = slots.filter((s) => s.status === 'available');

  return (
    <div className="flex flex-col gap-4" data-testid="parking-page">
      <RoleNotice can={daily} />
      <RefusalNotice message={listRefusal.message} onDismiss={listRefusal.clear} />
      <div className="flex flex-wrap items-start justify-between gap-3">
        <Header title="Otopark Yönetimi" description="Otopark rezervasyonları ve alan yönetimi" />
        <div className="flex flex-wrap gap-2">
          <button type="button" className="btn-secondary" aria-label="Yenile" title="Yenile" onClick={() => void load(day)}>
            <RefreshCw className="size-4" aria-hidden="true" />
          </button>
          <WriteGate can={daily} className="flex flex-wrap gap-2">
            <button type="button" className="btn-secondary" onClick={() => {
                setRefusal('');
                setBlock(emptyBlock(day));
              }} data-testid="block-button">
              <Ban className="size-4" aria-hidden="true" /> {t.blockBtn}
            </button>
            <button type="button" className="btn-primary" onClick={() => {
                setRefusal('');
                setReservation(emptyReservation(day));
              }} data-testid="reservation-button">
              <Plus className="size-4" aria-hidden="true" /> {t.reservationBtn}
            </button>
          </WriteGate>
        </div>
      </div>

      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <StatCard title={t.available} value={counts.available} color="green" icon={<Car className="size-5" aria-hidden="true" />} />
        <StatCard title={t.occupiedReserved} value={counts.occupiedReserved} color="red" icon={<CircleParking className="size-5" aria-hidden="true" />} />
        <StatCard title={t.blocked} value={counts.blocked} color="yellow" icon={<Lock className="size-5" aria-hidden="true" />} />
        <StatCard title={t.todayReservations} value={counts.dayReservations} color="blue" icon={<CalendarDays className="size-5" aria-hidden="true" />} />
      </div>

      <div className="flex flex-wrap gap-2" role="tablist">
        {tabs.map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            data-tab={key}
            className={cn('h-9 rounded-lg border px-3 text-sm font-medium', tab === key ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card hover:bg-accent')}
            onClick={() => setTab(key)}
          >
            {label}
          </button>
        ))}
      </div>

      {loading ? (
        <PageLoader />
      ) : tab === 'slots' ? (
        <section className="card flex flex-col gap-3 p-5">
          <h3 className="font-semibold">{t.parkingAreas}</h3>
          <div className="grid grid-cols-4 gap-2 sm:grid-cols-6 lg:grid-cols-10" data-testid="slot-grid">
            {slots.map((s) => (
              <div
                key={slotKey(s)}
                title={`${s.name} — ${statusLabel(s.status, t)}`}
                aria-label={`${s.name} — ${statusLabel(s.status, t)}`}
                role="img"
                data-status={s.status}
                className={cn('flex aspect-square flex-col items-center justify-center gap-1 rounded-lg border text-xs font-semibold', TILE[s.status ?? ''] ?? OTHER_TILE)}
                data-testid="slot-tile"
              >
                <TypeIconOf type={s.type} className="size-4" />
                {s.name}
              </div>
            ))}
          </div>
          <div className="flex flex-wrap gap-4 text-xs text-muted-foreground">
            {(['available', 'occupied', 'reserved', 'blocked'] as const).map((k) => (
              <span key={k} className="flex items-center gap-1">
                <span className={cn('inline-block size-3 rounded', TILE[k])} /> {statusLabel(k, t)}
              </span>
            ))}
            <span className="flex items-center gap-1">
              <Accessibility className="size-3" aria-hidden="true" /> {t.disabled}
            </span>
            <span className="flex items-center gap-1">
              <Zap className="size-3" aria-hidden="true" /> {t.electric}
            </span>
          </div>
        </section>
      ) : tab === 'reservations' ? (
        <section className="card flex flex-col gap-3 p-5">
          <div className="flex flex-wrap items-center gap-3">
            <input type="date" className="input w-44" aria-label={t.reservationDate} value={day} onChange={(e) => setDay(e.target.value)} data-testid="day-field" />
            <span className="text-sm text-muted-foreground" data-testid="day-count">
              {dayReservations.length} {t.reservationsTab.toLocaleLowerCase()}
            </span>
          </div>
          {dayReservations.length === 0 ? (
            <p className="text-sm text-muted-foreground">{t.noReservationsToday}</p>
          ) : (
            <SteppedList
              items={dayReservations}
              resetKey={day}
              wrap={(rows) => (
                <table className="w-full text-sm" data-testid="reservation-table">
                  <thead className="text-left text-xs text-muted-foreground">
                    <tr>
                      <th className="py-2">{t.areaCol}</th>
                      <th>{t.customerCol}</th>
                      <th>{t.plateCol}</th>
                      <th>{t.timeCol}</th>
                      <th>{t.statusCol}</th>
                      <th>{t.actionsCol}</th>
                    </tr>
                  </thead>
                  <tbody>{rows}</tbody>
                </table>
              )}
              render={(r) => (
                <tr key={r._id} className="border-t border-border" data-testid="reservation-row">
                  <td className="py-2 font-medium">{r.slotName}</td>
                  <td>
                    <div>{r.customerName}</div>
                    <div className="text-xs text-muted-foreground">{r.customerPhone}</div>
                  </td>
                  <td className="font-mono">{r.plateNumber}</td>
                  <td>
                    {r.startTime} - {r.endTime}
                  </td>
                  <td>
                    {r.status === 'active' ? (
                      <span className="badge bg-green-100 text-green-800 dark:bg-green-500/20 dark:text-green-200">{t.activeStatus}</span>
                    ) : (
                      <span className="badge bg-muted text-muted-foreground">{t.completedStatus}</span>
                    )}
                  </td>
                  <td>
                    <button type="button" className="btn-ghost" disabled={!daily.allowed} title={daily.reason || undefined} aria-label={`${t.actionsCol}: ${r.slotName ?? ''}`} onClick={() => void remove(r._id, 'reservation')}>
                      <Trash2 className="size-4" aria-hidden="true" />
                    </button>
                  </td>
                </tr>
              )}
            />
          )}
        </section>
      ) : tab === 'blocked' ? (
        <section className="card p-5">
          {blocked.length === 0 ? (
            <p className="text-sm text-muted-foreground">{t.noBlockedTimes}</p>
          ) : (
            <table className="w-full text-sm" data-testid="blocked-table">
              <thead className="text-left text-xs text-muted-foreground">
                <tr>
                  <th className="py-2">{t.dateCol}</th>
                  <th>{t.timeRangeCol}</th>
                  <th>{t.scopeCol}</th>
                  <th>{t.reasonCol}</th>
                  <th>{t.actionsCol}</th>
                </tr>
              </thead>
              <tbody>
                {blocked.map((b) => (
                  <tr key={b._id} className="border-t border-border" data-testid="blocked-row">
                    <td className="py-2">{b.date}</td>
                    <td>{b.startTime && b.endTime ? `${b.startTime} - ${b.endTime}` : t.allDay}</td>
                    <td>{b.allSlots ? t.allAreas : `${t.areaCol} ${b.slotId ?? ''}`}</td>
                    <td>{b.reason}</td>
                    <td>
                      <button type="button" className="btn-ghost" disabled={!daily.allowed} title={daily.reason || undefined} aria-label={`${t.actionsCol}: ${b.reason ?? ''}`} onClick={() => void remove(b._id, 'block')}>
                        <Trash2 className="size-4" aria-hidden="true" />
                      </button>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </section>
      ) : (
        <CameraTab t={t} slots={slots} free={counts.available} taken={counts.occupiedReserved} />
      )}

      {setupDialog}
      {reservation ? (
        <Dialog title={t.newReservation} description={t.newReservationDesc} onClose={() => setReservation(null)} refusal={refusal}>
          <Labelled label={t.selectSlot}>
            <select className="input" value={reservation.slotId} onChange={(e) => setReservation({ ...reservation, slotId: e.target.value })}>
              <option value="">{t.selectSlotPlaceholder}</option>
              {availableSlots.map((s) => (
                <option key={slotKey(s)} value={slotKey(s)}>
                  {s.name} — {typeLabel(s.type, t)}
                </option>
              ))}
            </select>
          </Labelled>
          <Labelled label={t.customerName}>
            <input className="input" placeholder={t.customerName.replace(' *', '')} value={reservation.customerName} onChange={(e) => setReservation({ ...reservation, customerName: e.target.value })} />
          </Labelled>
          <div className="grid grid-cols-2 gap-3">
            <Labelled label={t.customerPhone}>
              <input className="input" placeholder="+90 5XX XXX XXXX" value={reservation.customerPhone} onChange={(e) => setReservation({ ...reservation, customerPhone: e.target.value })} />
            </Labelled>
            <Labelled label={t.plate}>
              <input className="input" placeholder="34 ABC 123" value={reservation.plateNumber} onChange={(e) => setReservation({ ...reservation, plateNumber: e.target.value })} />
            </Labelled>
          </div>
          <div className="grid grid-cols-3 gap-3">
            <Labelled label={t.reservationDate}>
              <input className="input" type="date" value={reservation.date} onChange={(e) => setReservation({ ...reservation, date: e.target.value })} />
            </Labelled>
            <Labelled label={t.startTime}>
              <TimeSelect value={reservation.startTime} onChange={(v) => setReservation({ ...reservation, startTime: v })} />
            </Labelled>
            <Labelled label={t.endTime}>
              <TimeSelect value={reservation.endTime} onChange={(v) => setReservation({ ...reservation, endTime: v })} />
            </Labelled>
          </div>
          <DialogButtons
            cancel={t.cancel}
            onCancel={() => setReservation(null)}
            save={saving ? dict.common.saving : t.createReservation}
            disabled={saving}
            onSave={() => void saveReservation()}
            testId="reservation-save"
          />
        </Dialog>
      ) : null}
      {block ? (
        <Dialog title={t.blockTitle} description={t.blockDesc} onClose={() => setBlock(null)} refusal={refusal}>
          <Labelled label={t.blockDate}>
            <input className="input" type="date" value={block.date} onChange={(e) => setBlock({ ...block, date: e.target.value })} />
          </Labelled>
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={block.allDay} onChange={(e) => setBlock({ ...block, allDay: e.target.checked })} /> {t.allDayBlock}
          </label>
          {block.allDay ? null : (
            <div className="grid grid-cols-2 gap-3">
              <Labelled label={t.startTime}>
                <TimeSelect value={block.startTime} placeholder={dict.common.select} onChange={(v) => setBlock({ ...block, startTime: v })} />
              </Labelled>
              <Labelled label={t.endTime}>
                <TimeSelect value={block.endTime} placeholder={dict.common.select} onChange={(v) => setBlock({ ...block, endTime: v })} />
              </Labelled>
            </div>
          )}
          <label className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={block.allSlots} onChange={(e) => setBlock({ ...block, allSlots: e.target.checked })} /> {t.allSlotsBlock}
          </label>
          {block.allSlots ? null : (
            <Labelled label={t.selectArea}>
              <select className="input" value={block.slotId} onChange={(e) => setBlock({ ...block, slotId: e.target.value })}>
                <option value="">{t.selectSlotPlaceholder}</option>
                {slots.map((s) => (
                  <option key={slotKey(s)} value={slotKey(s)}>
                    {s.name}
                  </option>
                ))}
              </select>
            </Labelled>
          )}
          <Labelled label={t.blockReason}>
            <textarea className="input h-16 py-2" rows={2} placeholder={t.blockReasonPlaceholder} value={block.reason} onChange={(e) => setBlock({ ...block, reason: e.target.value })} />
          </Labelled>
          <DialogButtons cancel={t.cancel} onCancel={() => setBlock(null)} save={saving ? dict.common.saving : t.save} disabled={saving} onSave={() => void saveBlock()} testId="block-save" />
        </Dialog>
      ) : null}
    </div>
  );
}

function Header({ title, description }: { title: string; description: string }) {
  return (
    <div>
      <h2 className="flex items-center gap-2 text-2xl font-bold">
        <Car className="size-6" aria-hidden="true" />
        {title}
      </h2>
      <p className="text-sm text-muted-foreground">{description}</p>
    </div>
  );
}

function Labelled({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="font-medium">{label}</span>
      {children}
    </label>
  );
}

function TimeSelect({ value, onChange, placeholder }: { value: string; onChange: (v: string) => void; placeholder?: string }) {
  return (
    <select className="input" value={value} onChange={(e) => onChange(e.target.value)}>
      {placeholder !== undefined ? <option value="">{placeholder}</option> : null}
      {TIME_CHOICES.map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
    </select>
  );
}

function Dialog({ title, description, onClose, refusal, children }: { title: string; description: string; onClose: () => void; refusal: string; children: ReactNode }) {
  return (
    <ModalOverlay onClose={onClose} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={title} className="card flex max-h-[90vh] w-full max-w-lg flex-col gap-3 overflow-y-auto p-6">
        <div className="flex items-start justify-between">
          <div>
            <h3 className="text-lg font-semibold">{title}</h3>
            <p className="text-sm text-muted-foreground">{description}</p>
          </div>
          <button type="button" className="btn-ghost" aria-label="Kapat" onClick={onClose}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </div>
        {refusal ? (
          <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200" data-testid="parking-refusal">
            {refusal}
          </div>
        ) : null}
        {children}
      </div>
    </ModalOverlay>
  );
}

function DialogButtons({ cancel, onCancel, save, onSave, disabled, testId }: { cancel: string; onCancel: () => void; save: string; onSave: () => void; disabled: boolean; testId?: string }) {
  return (
    <div className="mt-2 flex justify-end gap-2">
      <button type="button" className="btn-secondary" onClick={onCancel}>
        {cancel}
      </button>
      <button type="button" className="btn-primary" disabled={disabled} onClick={onSave} data-testid={testId ?? 'setup-save'}>
        {save}
      </button>
    </div>
  );
}

function CameraTab({ t, slots, free, taken }: { t: ReturnType<typeof useTranslation>['t']['otopark']; slots: ParkingSlot[]; free: number; taken: number }) {
  return (
    <section className="flex flex-col gap-4" data-testid="camera-tab">
      <h3 className="flex items-center gap-2 font-semibold">
        <Video className="size-5" aria-hidden="true" /> {t.liveCamera}
      </h3>
      <div className="grid gap-4 md:grid-cols-2">
        {[t.entrance, t.exit].map((where, i) => (
          <div key={where} className="card overflow-hidden">
            <div className="px-3 py-2 text-sm font-medium">
              {t.cameraTab} {i + 1} — {where}
            </div>
            <div className="relative flex aspect-video items-center justify-center bg-black text-sm text-gray-300">
              <Camera className="mr-2 size-5" aria-hidden="true" /> Canlı yayın bağlantısı bekleniyor...
              <span className="absolute top-2 right-2 animate-pulse rounded bg-red-600 px-2 py-0.5 text-xs font-bold text-white">{t.live}</span>
            </div>
          </div>
        ))}
      </div>
      <div className="card grid grid-cols-3 gap-3 p-4 text-center">
        <div className="col-span-3 text-left font-semibold">{t.aiDetection}</div>
        <div>
          <div className="text-2xl font-bold">{free}</div>
          <div className="text-xs text-muted-foreground">{t.freeSpot}</div>
        </div>
        <div>
          <div className="text-2xl font-bold">{taken}</div>
          <div className="text-xs text-muted-foreground">{t.occupiedSpot}</div>
        </div>
        <div>
          <div className="text-2xl font-bold">%98</div>
          <div className="text-xs text-muted-foreground">{t.accuracy}</div>
        </div>
      </div>
      <div className="rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900 dark:border-amber-700 dark:bg-amber-950/40 dark:text-amber-100">
        <div className="font-semibold">Sistem Şablonu</div>
        Bu ekran bir şablon gösterimidir. Gerçek kamera entegrasyonu ve AI tespit sistemi için destek ekibiyle iletişime geçin.
      </div>
      <div className="card p-4">
        <div className="mb-2 font-semibold">{t.aiMapTitle}</div>
        <div className="grid grid-cols-6 gap-1">
          {slots.slice(0, 12).map((s) => (
            <div
              key={slotKey(s)}
              className={cn('rounded px-1 py-2 text-center text-[10px] font-semibold', s.status === 'available' ? 'bg-primary text-primary-foreground' : s.status === 'occupied' ? 'bg-red-600 text-white' : 'bg-gray-500 text-white')}
            >
              {s.name}
            </div>
          ))}
        </div>
      </div>
    </section>
  );
}
