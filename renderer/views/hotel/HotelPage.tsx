import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { BedDouble, Brush, LayoutGrid, Loader2, LogIn, LogOut, Plus, Receipt, RefreshCw, Search, Users, X } from 'lucide-react';
import { EmptyState, ModalOverlay, PageLoader, StatCard, SteppedList, useConfirmDialog } from '@/components/ui';
import { apiErrorMessage, apiErrorStatus } from '@/lib/api';
import { refusalText } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { formatMoney } from '@/lib/format';
import { isModuleActive } from '@/lib/modules';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { useCan } from '@/lib/permissions';
import { closeFolio, createStay, fetchFolio, fetchHotel } from './api';
import {
  HOUSEKEEPING,
  boardRooms,
  bookableRooms,
  defaultStayForm,
  figures,
  folioLine,
  occupiedRoomIds,
  roomName,
  searchStays,
  type BoardRoom,
  type Folio,
  type Housekeeping,
  type NewStayForm,
  type Stay,
} from './model';

type Tab = 'genel' | 'misafirler' | 'housekeeping' | 'folio';

/** The hotel's front desk: the room board, stays, housekeeping and folios. Every text is Turkish. */
export function HotelPage() {
  const businessType = useAppStore((s) => s.businessType);
  const modules = useAppStore((s) => s.modules);
  const slug = useAppStore((s) => s.businessSlug);
  const language = useAppStore((s) => s.language);
  // The front desk holds the whole hotel's guests: the owner's and the business admins', reads included.
  const desk = useCan('business');

  const [tab, setTab] = useState<Tab>('genel');
  const [active, setActive] = useState<Stay[]>([]);
  const [stays, setStays] = useState<Stay[]>([]);
  const [rooms, setRooms] = useState<BoardRoom[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [query, setQuery] = useState('');
  const [dialog, setDialog] = useState(false);
  const [form, setForm] = useState<NewStayForm>(() => defaultStayForm(new Date()));
  const [saving, setSaving] = useState(false);
  const [selected, setSelected] = useState<string | null>(null);
  const [folio, setFolio] = useState<Folio | null>(null);
  const [folioLoading, setFolioLoading] = useState(false);
  const [housekeeping, setHousekeeping] = useState<Record<string, Housekeeping>>({});
  const seq = useRef(0);
  const { confirm, ConfirmDialog } = useConfirmDialog();

  const roomsOn = isModuleActive('rooms', businessType, modules);
  const housekeepingOn = roomsOn && isModuleActive('housekeeping', businessType, modules);

  const load = useCallback(async () => {
    if (!slug) return;
    const mine = ++seq.current;
    setLoading(true);
    setError('');
    try {
      const answer = await fetchHotel(slug);
      if (mine !== seq.current) return;
      setActive(answer.active);
      setStays(answer.all);
      setRooms(boardRooms(answer.business));
    } catch (err) {
      if (mine === seq.current) setError(apiErrorMessage(err, 'Veri yüklenemedi'));
    } finally {
      if (mine === seq.current) setLoading(false);
    }
  }, [slug]);

  useEffect(() => {
    if (roomsOn && desk.allowed) void load();
  }, [load, roomsOn, desk.allowed]);

  const loadFolio = useCallback(
    async (stayId: string) => {
      if (!slug) return;
      setFolioLoading(true);
      setFolio(null);
      try {
        setFolio(await fetchFolio(slug, stayId));
      } catch {
        setError('Folio yüklenemedi');
      } finally {
        setFolioLoading(false);
      }
    },
    [slug],
  );

  useEffect(() => {
    if (selected) void loadFolio(selected);
  }, [selected, loadFolio]);

  useEffect(() => {
    if (tab === 'housekeeping' && !housekeepingOn) setTab('genel');
  }, [tab, housekeepingOn]);

  const occupied = useMemo(() => occupiedRoomIds(active), [active]);
  const counts = useMemo(() => figures(stays, new Date()), [stays]);
  const found = useMemo(() => searchStays(stays, query, rooms), [stays, query, rooms]);

  if (!roomsOn) {
    return (
      <div className="max-w-2xl rounded-xl border border-amber-300 bg-amber-50 p-5 text-amber-900 dark:border-amber-700 dark:bg-amber-950/40 dark:text-amber-100" data-testid="hotel-module-off">
        <h2 className="flex items-center gap-2 text-lg font-semibold">
          <BedDouble className="size-5" aria-hidden="true" /> Otel modülü kapalı
        </h2>
        <p className="mt-1 text-sm">Bu sayfayı kullanmak için Ayarlar → Modüller bölümünden Oda modülünü açın.</p>
      </div>
    );
  }

  if (!desk.allowed) {
    return (
      <div className="flex max-w-2xl flex-col gap-3" data-testid="hotel-page">
        <h2 className="flex items-center gap-2 text-2xl font-bold">
          <BedDouble className="size-6" aria-hidden="true" /> Otel Paneli
        </h2>
        <RoleNotice can={desk} />
      </div>
    );
  }

  const save = async () => {
    if (!slug) return;
    if (!form.roomId || form.guestName.trim() === '') {
      setError('Oda ve misafir adı zorunlu');
      return;
    }
    setError('');
    setSaving(true);
    try {
      await createStay(slug, form);
      setDialog(false);
      setForm(defaultStayForm(new Date()));
      void load();
    } catch (err) {
      setError(apiErrorStatus(err) === 409 ? 'Bu odada zaten aktif konaklama var.' : refusalText(err, 'tr', 'Kayıt yapılamadı'));
    } finally {
      setSaving(false);
    }
  };

  const close = async () => {
    if (!slug || !folio) return;
    const yes = await confirm({ title: 'Folio kapat', description: 'Folio kapatılsın mı? Bu işlem geri alınamaz.', confirmText: 'Kapat', destructive: true });
    if (!yes) return;
    try {
      await closeFolio(slug, folio.stay._id);
      await loadFolio(folio.stay._id);
      await load();
    } catch (err) {
      setError(refusalText(err, 'tr', 'Folio kapatılamadı'));
    }
  };

  const tabs: [Tab, string, typeof LayoutGrid][] = [
    ['genel', 'Genel', LayoutGrid],
    ['misafirler', 'Misafirler', Users],
    ...(housekeepingOn ? ([['housekeeping', 'Housekeeping', Brush]] as [Tab, string, typeof LayoutGrid][]) : []),
    ['folio', 'Folio', Receipt],
  ];
  const free = bookableRooms(rooms, occupied);

  return (
    <div className="flex flex-col gap-4" data-testid="hotel-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="flex items-center gap-2 text-2xl font-bold">
            <BedDouble className="size-6" aria-hidden="true" /> Otel Paneli
          </h2>
          <p className="text-sm text-muted-foreground">Konaklamalar, oda durumu ve folio.</p>
        </div>
        <div className="flex gap-2">
          <button type="button" className="btn-secondary" onClick={() => void load()} disabled={!slug}>
            <RefreshCw className="size-4" aria-hidden="true" /> Yenile
          </button>
          <button type="button" className="btn-primary" onClick={() => setDialog(true)} disabled={!slug} data-testid="new-stay">
            <Plus className="size-4" aria-hidden="true" /> Yeni Konaklama
          </button>
        </div>
      </div>

      <div className="flex flex-wrap gap-2" role="tablist">
        {tabs.map(([key, label, Icon]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={cn('flex h-9 items-center gap-2 rounded-lg border px-3 text-sm font-medium', tab === key ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card hover:bg-accent')}
            onClick={() => setTab(key)}
          >
            <Icon className="size-4" aria-hidden="true" /> {label}
          </button>
        ))}
      </div>

      {error && !dialog ? <ErrorBox text={error} /> : null}

      {!slug ? (
        <p className="text-sm text-muted-foreground">Önce bir işletme seçin.</p>
      ) : loading ? (
        <PageLoader />
      ) : tab === 'genel' ? (
        <div className="flex flex-col gap-4">
          <div className="grid gap-3 sm:grid-cols-3">
            <StatCard title="Dolu Oda" value={counts.occupied} color="blue" icon={<BedDouble className="size-5" aria-hidden="true" />} />
            <StatCard title="Bugün Giriş" value={counts.arriving} color="green" icon={<LogIn className="size-5" aria-hidden="true" />} />
            <StatCard title="Bugün Çıkış" value={counts.departing} color="orange" icon={<LogOut className="size-5" aria-hidden="true" />} />
          </div>
          {rooms.length === 0 ? (
            <EmptyState icon={BedDouble} title="Henüz oda tanımlanmamış" description="Ayarlar → İşletme'den oda ekleyin." />
          ) : (
            <div className="grid grid-cols-2 gap-3 sm:grid-cols-4 lg:grid-cols-6" data-testid="room-board">
              {rooms.map((r) => {
                const busy = occupied.has(r.id);
                return (
                  <div
                    key={r.id}
                    className={cn(
                      'rounded-xl border p-3 text-center',
                      busy ? 'border-blue-300 bg-blue-50 text-blue-900 dark:border-blue-700 dark:bg-blue-950/40 dark:text-blue-100' : 'border-green-300 bg-green-50 text-green-900 dark:border-green-700 dark:bg-green-950/40 dark:text-green-100',
                    )}
                    data-testid="room-tile"
                  >
                    <div className="font-semibold">{r.name}</div>
                    <div className="text-xs">{busy ? 'Dolu' : 'Boş'}</div>
                  </div>
                );
              })}
            </div>
          )}
        </div>
      ) : tab === 'misafirler' ? (
        <div className="flex flex-col gap-3">
          <label className="relative max-w-md">
            <Search className="absolute top-2.5 left-3 size-4 text-muted-foreground" aria-hidden="true" />
            <input className="input pl-9" placeholder="Misafir, telefon veya oda ara..." aria-label="Misafir, telefon veya oda ara..." value={query} onChange={(e) => setQuery(e.target.value)} />
          </label>
          {found.length === 0 ? (
            <p className="text-sm text-muted-foreground">Konaklama bulunamadı.</p>
          ) : (
            <SteppedList
              items={found}
              resetKey={query}
              className="flex flex-col gap-2"
              render={(s) => (
                <div key={s._id} className="card flex flex-wrap items-center justify-between gap-2 p-3" data-testid="stay-row">
                  <div className="min-w-0">
                    <div className="font-medium">{s.guestName}</div>
                    <div className="text-xs text-muted-foreground">
                      Oda: {roomName(rooms, s.roomId)} · {String(s.checkInDate ?? '').slice(0, 10)} → {String(s.checkOutDate ?? '').slice(0, 10)}
                      {s.guestPhone ? ` · Tel: ${s.guestPhone}` : ''}
                    </div>
                  </div>
                  <button
                    type="button"
                    className="btn-ghost text-sm"
                    onClick={() => {
                      setSelected(s._id);
                      setTab('folio');
                    }}
                  >
                    Folio →
                  </button>
                </div>
              )}
            />
          )}
        </div>
      ) : tab === 'housekeeping' ? (
        rooms.length === 0 ? (
          <p className="text-sm text-muted-foreground">Oda listesi boş.</p>
        ) : (
          <div className="flex flex-col gap-2">
            {rooms.map((r) => {
              const state = housekeeping[r.id] ?? 'needs';
              return (
                <div key={r.id} className="card flex items-center justify-between p-3" data-testid="housekeeping-row">
                  <span className="font-medium">{r.name}</span>
                  <button
                    type="button"
                    className={cn('rounded-full px-3 py-1 text-xs font-medium', HOUSEKEEPING[state].style)}
                    onClick={() => setHousekeeping((m) => ({ ...m, [r.id]: HOUSEKEEPING[state].next }))}
                  >
                    {HOUSEKEEPING[state].label}
                  </button>
                </div>
              );
            })}
          </div>
        )
      ) : !selected ? (
        <p className="text-sm text-muted-foreground">Misafirler sekmesinden bir konaklama seçin.</p>
      ) : folioLoading ? (
        <div className="flex justify-center py-10">
          <Loader2 className="size-6 animate-spin text-muted-foreground" aria-label="Yükleniyor" />
        </div>
      ) : folio ? (
        <section className="card flex max-w-xl flex-col gap-2 p-5" data-testid="folio">
          <h3 className="flex items-center gap-2 text-lg font-semibold">
            <Receipt className="size-5" aria-hidden="true" /> Folio
          </h3>
          <div>
            <span className="text-muted-foreground">Misafir:</span> <span data-testid="folio-guest">{folio.stay?.guestName}</span>
          </div>
          <div>
            <span className="text-muted-foreground">Toplam:</span> <span data-testid="folio-total">{formatMoney(folio.folio?.total ?? 0, language)}</span>
          </div>
          {typeof folio.folio?.balance === 'number' ? (
            <div>
              <span className="text-muted-foreground">Bakiye:</span> <span data-testid="folio-balance">{formatMoney(folio.folio.balance, language)}</span>
            </div>
          ) : null}
          <div>
            <span className="text-muted-foreground">Sipariş sayısı:</span> {(folio.folio?.orders ?? []).length}
          </div>
          <ul className="flex flex-col divide-y divide-border" data-testid="folio-orders">
            {(folio.folio?.orders ?? []).map((o) => {
              const line = folioLine(o);
              return (
                <li key={o._id} className="flex justify-between py-1 text-sm">
                  <span>{line.label}</span>
                  <span>{formatMoney(line.amount, language)}</span>
                </li>
              );
            })}
          </ul>
          {folio.stay?.status === 'active' ? (
            <button type="button" className="btn-danger self-start" onClick={() => void close()} data-testid="close-folio">
              <LogOut className="size-4" aria-hidden="true" /> Folio&apos;yu Kapat
            </button>
          ) : null}
        </section>
      ) : null}

      {dialog ? (
        <ModalOverlay onClose={() => setDialog(false)} className="bg-black/40">
          <div role="dialog" aria-modal="true" aria-label="Yeni Konaklama" className="card w-full max-w-md p-6">
            <div className="mb-4 flex items-center justify-between">
              <h3 className="text-lg font-semibold">Yeni Konaklama</h3>
              <button type="button" className="btn-ghost" aria-label="Kapat" onClick={() => setDialog(false)}>
                <X className="size-4" aria-hidden="true" />
              </button>
            </div>
            <div className="flex flex-col gap-3">
              {/* The page's error box, shown where the desk is looking while the dialog is open. */}
              {error ? <ErrorBox text={error} /> : null}
              <label className="flex flex-col gap-1 text-sm">
                <span className="font-medium">Oda</span>
                <select className="input" value={form.roomId} onChange={(e) => setForm({ ...form, roomId: e.target.value })}>
                  <option value="">Seçin</option>
                  {free.map((r) => (
                    <option key={r.id} value={r.id}>
                      {r.name}
                    </option>
                  ))}
                </select>
              </label>
              <label className="flex flex-col gap-1 text-sm">
                <span className="font-medium">Misafir Adı</span>
                <input className="input" value={form.guestName} onChange={(e) => setForm({ ...form, guestName: e.target.value })} />
              </label>
              <label className="flex flex-col gap-1 text-sm">
                <span className="font-medium">Telefon</span>
                <input className="input" value={form.guestPhone} onChange={(e) => setForm({ ...form, guestPhone: e.target.value })} />
              </label>
              <div className="grid grid-cols-2 gap-3">
                <label className="flex flex-col gap-1 text-sm">
                  <span className="font-medium">Giriş</span>
                  <input className="input" type="date" value={form.checkInDate} onChange={(e) => setForm({ ...form, checkInDate: e.target.value })} />
                </label>
                <label className="flex flex-col gap-1 text-sm">
                  <span className="font-medium">Çıkış</span>
                  <input className="input" type="date" value={form.checkOutDate} onChange={(e) => setForm({ ...form, checkOutDate: e.target.value })} />
                </label>
              </div>
              <label className="flex flex-col gap-1 text-sm">
                <span className="font-medium">Not</span>
                <textarea className="input h-16 py-2" rows={2} value={form.notes} onChange={(e) => setForm({ ...form, notes: e.target.value })} />
              </label>
            </div>
            <div className="mt-4 flex justify-end">
              <button type="button" className="btn-primary" disabled={saving} onClick={() => void save()} data-testid="stay-save">
                {saving ? <Loader2 className="size-4 animate-spin" aria-hidden="true" /> : null} Kaydet
              </button>
            </div>
          </div>
        </ModalOverlay>
      ) : null}
      {ConfirmDialog}
    </div>
  );
}

function ErrorBox({ text }: { text: string }) {
  return (
    <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200" data-testid="hotel-error">
      {text}
    </div>
  );
}
