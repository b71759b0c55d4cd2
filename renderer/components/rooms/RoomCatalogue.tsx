import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { BedDouble, Hotel, Loader2, Pencil, Plus, Save, Trash2, X } from 'lucide-react';
import { EmptyState, ModalOverlay, useConfirmDialog } from '@/components/ui';
import { refusalText } from '@/components/ui/Refusal';
import { WriteGate } from '@/components/ui/WriteGate';
import { ALLOWED, type Can } from '@/lib/permissions';
import { cn } from '@/lib/cn';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { useAppStore } from '@/store/appStore';
import { AmenityPicker } from './AmenityPicker';
import { normaliseAmenities } from './amenities';
import { fetchHotelSettings, fetchRooms, saveHotelSettings, saveRooms } from './api';
import {
  BED_TYPES,
  CANCELLATION_POLICIES,
  DEFAULT_SETTINGS,
  HOTEL_FACILITIES,
  ROOM_STATUSES,
  ROOM_LIMITS,
  ROOM_TYPES,
  coverOf,
  emptyRoom,
  labelOf,
  roomProblem,
  roomToSave,
  settingsFromServer,
  settingsPayload,
  withRoom,
  type HotelSettingsForm,
  type Room,
} from './model';

const FLASH_MS = 3000;
const MAX_PHOTOS = 10;
const groupTR = new Intl.NumberFormat('tr-TR');

type Flash = { ok: boolean; text: string } | null;

const errorText = (err: unknown, fallback: string) => refusalText(err, 'tr', fallback);

/** The room inventory and the hotel's operation settings; every text is Turkish. */
/** `can`: whether the account may change rooms and settings; both stay readable either way. */
export function RoomCatalogue({ compact = false, can = ALLOWED }: { compact?: boolean; can?: Can }) {
  const businessId = useAppStore((s) => s.businessId);
  const [view, setView] = useState<'rooms' | 'settings'>('rooms');
  const [rooms, setRooms] = useState<Room[]>([]);
  const [loading, setLoading] = useState(false);
  const [saving, setSaving] = useState(false);
  const [settings, setSettings] = useState<HotelSettingsForm>(DEFAULT_SETTINGS);
  const [dialog, setDialog] = useState<{ form: Room; editingId: string | null } | null>(null);
  const [flash, setFlashState] = useState<Flash>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const { confirm, ConfirmDialog } = useConfirmDialog();

  const setFlash = useCallback((f: Flash) => {
    if (timer.current) clearTimeout(timer.current);
    setFlashState(f);
    if (f) timer.current = setTimeout(() => setFlashState(null), FLASH_MS);
  }, []);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);

  useEffect(() => {
    let live = true;
    setRooms([]);
    setSettings(DEFAULT_SETTINGS);
    if (!businessId) {
      setLoading(false);
      return;
    }
    setLoading(true);
    void Promise.all([
      fetchRooms(businessId)
        .then((list) => live && setRooms(list))
        .catch(() => live && setFlash({ ok: false, text: 'Oda listesi yüklenemedi.' })),
      fetchHotelSettings(businessId)
        .then((s) => live && setSettings(settingsFromServer(s)))
        .catch(() => undefined),
    ]).finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, [businessId, setFlash]);

  /** Writes the whole list; false when the server refused it (the reason is shown). */
  const saveList = async (next: Room[]): Promise<boolean> => {
    if (!businessId) return false;
    setSaving(true);
    try {
      const kept = await saveRooms(businessId, next);
      // The server's list carries the ids it gave new rooms, so two new rooms never share an empty id.
      setRooms(kept ?? next);
      setFlash({ ok: true, text: 'Oda kataloğu güncellendi.' });
      return true;
    } catch (err) {
      setFlash({ ok: false, text: errorText(err, 'Kayıt başarısız.') });
      return false;
    } finally {
      setSaving(false);
    }
  };

  const saveRoom = async () => {
    if (!dialog) return;
    const problem = roomProblem(roomToSave(dialog.form, dialog.editingId));
    if (problem) {
      setFlash({ ok: false, text: problem });
      return;
    }
    const saved = roomToSave(dialog.form, dialog.editingId);
    const next = withRoom(rooms, saved, dialog.editingId !== null);
    // A refused room keeps its dialog open with what was typed, the reason shown inside it.
    if (await saveList(next)) setDialog(null);
  };

  const remove = async (room: Room) => {
    const yes = await confirm({ title: 'Odayı sil', description: 'Bu odayı silmek istediğinize emin misiniz?', confirmText: 'Sil', destructive: true });
    if (yes) await saveList(rooms.filter((r) => r.id !== room.id));
  };

  const saveSettings = async () => {
    if (!businessId) return;
    setSaving(true);
    try {
      await saveHotelSettings(businessId, settingsPayload(settings));
      setFlash({ ok: true, text: 'Otel ayarları kaydedildi' });
    } catch (err) {
      setFlash({ ok: false, text: errorText(err, 'Kayıt başarısız') });
    } finally {
      setSaving(false);
    }
  };

  const openNew = () => setDialog({ form: emptyRoom(), editingId: null });

  return (
    <div className="flex flex-col gap-4" data-testid="room-catalogue">
      {compact ? <p className="text-sm text-muted-foreground">Oda envanteri ve giriş-çıkış ayarları.</p> : null}
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="inline-flex rounded-lg border border-border p-1" role="tablist">
          {(
            [
              ['rooms', 'Oda katalogu'],
              ['settings', 'Otel ayarları'],
            ] as const
          ).map(([k, label]) => (
            <button
              key={k}
              type="button"
              role="tab"
              aria-selected={view === k}
              className={cn('rounded-md px-3 py-1.5 text-sm font-medium', view === k ? 'bg-primary text-primary-foreground' : 'hover:bg-accent')}
              onClick={() => setView(k)}
            >
              {label}
            </button>
          ))}
        </div>
        {view === 'rooms' ? (
          <button type="button" className="btn-primary" disabled={saving || !businessId || !can.allowed} title={can.reason || undefined} onClick={openNew} data-testid="new-room">
            <Plus className="size-4" aria-hidden="true" /> Yeni oda
          </button>
        ) : null}
      </div>

      {flash && !dialog ? <FlashBox flash={flash} /> : null}

      {view === 'rooms' ? (
        !businessId ? (
          <p className="text-sm text-muted-foreground">Oda listesi için üstten işletme seçin.</p>
        ) : loading ? (
          <div className="flex justify-center py-10">
            <Loader2 className="size-6 animate-spin text-muted-foreground" aria-label="Yükleniyor" />
          </div>
        ) : rooms.length === 0 ? (
          <EmptyState icon={BedDouble} title="Henüz oda tanımlanmamış" actionLabel="Yeni oda" onAction={openNew} />
        ) : (
          <div className={cn('grid gap-3', compact ? 'sm:grid-cols-2' : 'sm:grid-cols-2 xl:grid-cols-3')}>
            {rooms.map((room, i) => (
              <RoomCard key={`${room.id}-${i}`} room={room} can={can} onEdit={() => setDialog({ form: { ...room, amenities: normaliseAmenities(room.amenities), addons: [...room.addons] }, editingId: room.id })} onDelete={() => void remove(room)} />
            ))}
          </div>
        )
      ) : (
        <WriteGate can={can}>
          <SettingsView form={settings} onChange={setSettings} saving={saving} onSave={() => void saveSettings()} />
        </WriteGate>
      )}

      {dialog ? (
        <RoomDialog
          flash={flash}
          form={dialog.form}
          editing={dialog.editingId !== null}
          onChange={(form) => setDialog((d) => (d ? { ...d, form } : d))}
          onCancel={() => setDialog(null)}
          onSave={() => void saveRoom()}
          saving={saving}
        />
      ) : null}
      {ConfirmDialog}
    </div>
  );
}

function RoomCard({ room, can, onEdit, onDelete }: { room: Room; can: Can; onEdit: () => void; onDelete: () => void }) {
  const cover = coverOf(room);
  const [broken, setBroken] = useState(false);
  const bed = labelOf(BED_TYPES, room.bedType);
  return (
    <article className="card flex flex-col overflow-hidden" data-testid="room-card">
      <div className="relative flex h-32 items-center justify-center bg-muted">
        {cover && !broken ? (
          // eslint-disable-next-line @next/next/no-img-element
          <img src={resolvePictureUrl(cover)} alt="" className="h-full w-full object-cover" onError={() => setBroken(true)} />
        ) : (
          <BedDouble className="size-10 text-muted-foreground" aria-hidden="true" />
        )}
        <div className="absolute top-2 left-2 flex gap-1">
          <span className="badge bg-card/90 text-foreground">{labelOf(ROOM_STATUSES, room.status || 'available') ?? room.status}</span>
          {bed ? <span className="badge bg-card/90 text-foreground">{bed}</span> : null}
        </div>
      </div>
      <div className="flex flex-1 flex-col gap-1 p-3">
        <h3 className="font-semibold">{room.name}</h3>
        {room.description ? <p className="line-clamp-2 text-sm text-muted-foreground">{room.description}</p> : null}
        <p className="text-xs text-muted-foreground">
          {room.capacity > 0 ? `${room.capacity} kişi` : ''}
          {room.capacity > 0 && room.areaM2 ? ' · ' : ''}
          {room.areaM2 ? `${room.areaM2} m²` : ''}
        </p>
        <p className="text-sm font-semibold">
          {groupTR.format(room.pricePerUnit)} TL <span className="font-normal text-muted-foreground">/ gece</span>
        </p>
        <WriteGate can={can} className="mt-auto">
          <div className="flex gap-2 pt-2">
            <button type="button" className="btn-secondary" onClick={onEdit}>
              <Pencil className="size-4" aria-hidden="true" /> Düzenle
            </button>
            <button type="button" className="btn-ghost text-red-700 dark:text-red-300" onClick={onDelete}>
              <Trash2 className="size-4" aria-hidden="true" /> Sil
            </button>
          </div>
        </WriteGate>
      </div>
    </article>
  );
}

function Field({ label, children, wide }: { label: string; children: ReactNode; wide?: boolean }) {
  return (
    <label className={cn('flex flex-col gap-1 text-sm', wide && 'sm:col-span-2')}>
      <span className="font-medium">{label}</span>
      {children}
    </label>
  );
}

const optNumber = (v: string) => (v.trim() === '' ? undefined : Number(v));

function FlashBox({ flash }: { flash: NonNullable<Flash> }) {
  return (
    <div
      role={flash.ok ? 'status' : 'alert'}
      className={cn(
        'rounded-lg border p-3 text-sm',
        flash.ok
          ? 'border-green-300 bg-green-50 text-green-800 dark:border-green-800 dark:bg-green-950/40 dark:text-green-200'
          : 'border-red-300 bg-red-50 text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200',
      )}
    >
      {flash.text}
    </div>
  );
}

function RoomDialog({
  flash,
  form,
  editing,
  onChange,
  onCancel,
  onSave,
  saving,
}: {
  flash: Flash;
  form: Room;
  editing: boolean;
  onChange: (f: Room) => void;
  onCancel: () => void;
  onSave: () => void;
  saving: boolean;
}) {
  const set = (patch: Partial<Room>) => onChange({ ...form, ...patch });
  const setPhoto = (i: number, url: string) => {
    const images = form.images.map((x, j) => (j === i ? url : x));
    set({ images, image: images[0] ?? '' });
  };
  return (
    <ModalOverlay onClose={onCancel} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={editing ? 'Odayı düzenle' : 'Yeni oda'} className="card max-h-[90vh] w-full max-w-2xl overflow-y-auto p-6">
        <div className="mb-4 flex items-center justify-between">
          <h3 className="flex items-center gap-2 text-lg font-semibold">
            <Hotel className="size-5" aria-hidden="true" /> {editing ? 'Odayı düzenle' : 'Yeni oda'}
          </h3>
          <button type="button" className="btn-ghost" aria-label="Kapat" onClick={onCancel}>
            <X className="size-4" aria-hidden="true" />
          </button>
        </div>
        {/* The catalogue's message, shown where the user is looking while the dialog is open. */}
        {flash ? <div className="mb-3"><FlashBox flash={flash} /></div> : null}
        <div className="grid gap-3 sm:grid-cols-2">
          <Field label="Oda adı *" wide>
            <input className="input" placeholder="Standart çift oda" maxLength={ROOM_LIMITS.name} value={form.name} onChange={(e) => set({ name: e.target.value })} />
          </Field>
          <Field label="Açıklama" wide>
            <textarea className="input h-16 py-2" maxLength={ROOM_LIMITS.description} placeholder="Oda hakkında kısa tanıtım metni..." value={form.description} onChange={(e) => set({ description: e.target.value })} />
          </Field>
          <Field label="Tip">
            <select className="input" value={form.type} onChange={(e) => set({ type: e.target.value })}>
              {ROOM_TYPES.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </select>
          </Field>
          <Field label="Durum">
            <select className="input" value={form.status} onChange={(e) => set({ status: e.target.value })}>
              {ROOM_STATUSES.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </select>
          </Field>
          <Field label="Yatak tipi">
            <select className="input" value={form.bedType ?? ''} onChange={(e) => set({ bedType: e.target.value || undefined })}>
              <option value="">Belirtilmemiş</option>
              {BED_TYPES.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </select>
          </Field>
          <Field label="Oda alanı (m²)">
            <input className="input" type="number" min={1} max={ROOM_LIMITS.area} placeholder="—" value={form.areaM2 ?? ''} onChange={(e) => set({ areaM2: optNumber(e.target.value) })} />
          </Field>
          <Field label="Kapasite (kişi)">
            <input className="input" type="number" min={1} max={ROOM_LIMITS.capacity} step={1} value={form.capacity} onChange={(e) => set({ capacity: e.target.value === '' ? 0 : Number(e.target.value) })} />
          </Field>
          <Field label="Gecelik fiyat (TL)">
            <input className="input" type="number" min={0} max={ROOM_LIMITS.price} step="0.01" value={form.pricePerUnit} onChange={(e) => set({ pricePerUnit: e.target.value === '' ? 0 : Number(e.target.value) })} />
          </Field>
          <Field label="Kat numarası">
            <input className="input" type="number" min={ROOM_LIMITS.floorMin} max={ROOM_LIMITS.floorMax} step={1} placeholder="—" value={form.floorNumber ?? ''} onChange={(e) => set({ floorNumber: optNumber(e.target.value) })} />
          </Field>
          <Field label="İptal politikası">
            <select className="input" value={form.cancellationPolicy ?? ''} onChange={(e) => set({ cancellationPolicy: e.target.value || undefined })}>
              <option value="">Belirtilmemiş</option>
              {CANCELLATION_POLICIES.map(([k, l]) => <option key={k} value={k}>{l}</option>)}
            </select>
          </Field>
          <label className="flex items-center gap-2 text-sm sm:col-span-2">
            <input type="checkbox" checked={form.smokingAllowed} onChange={(e) => set({ smokingAllowed: e.target.checked })} /> Sigara içilebilir oda
          </label>
          <div className="flex flex-col gap-2 sm:col-span-2">
            <span className="text-sm font-medium">Oda fotoğrafları (URL)</span>
            <span className="text-xs text-muted-foreground">En fazla 10 fotoğraf. İlki kapak görsel olarak kullanılır.</span>
            {form.images.map((url, i) => (
              <div key={i} className="flex gap-2">
                <input className="input flex-1" placeholder="https://..." aria-label={`Fotoğraf ${i + 1}`} value={url} onChange={(e) => setPhoto(i, e.target.value)} />
                <button
                  type="button"
                  className="btn-ghost"
                  aria-label="Fotoğrafı kaldır"
                  onClick={() => {
                    const images = form.images.filter((_, j) => j !== i);
                    set({ images, image: images[0] ?? '' });
                  }}
                >
                  <Trash2 className="size-4" aria-hidden="true" />
                </button>
              </div>
            ))}
            {form.images.length < MAX_PHOTOS ? (
              <button type="button" className="btn-secondary self-start" onClick={() => set({ images: [...form.images, ''] })}>
                <Plus className="size-4" aria-hidden="true" /> Fotoğraf ekle
              </button>
            ) : null}
          </div>
          <div className="flex flex-col gap-2 sm:col-span-2">
            <span className="text-sm font-medium">Oda olanakları</span>
            <span className="text-xs text-muted-foreground">Müşteri işletme sayfasındaki oda kartlarında görünür.</span>
            <AmenityPicker value={form.amenities} onChange={(amenities) => set({ amenities })} />
          </div>
        </div>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onCancel}>İptal</button>
          <button type="button" className="btn-primary" disabled={saving} onClick={onSave} data-testid="room-save">
            <Save className="size-4" aria-hidden="true" /> Kaydet
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}

function SettingsView({ form, onChange, saving, onSave }: { form: HotelSettingsForm; onChange: (f: HotelSettingsForm) => void; saving: boolean; onSave: () => void }) {
  const set = (patch: Partial<HotelSettingsForm>) => onChange({ ...form, ...patch });
  const toggle = (id: string) =>
    set({ facilities: form.facilities.includes(id) ? form.facilities.filter((f) => f !== id) : [...form.facilities, id] });
  return (
    <section className="card flex flex-col gap-4 p-5" data-testid="hotel-settings">
      <div>
        <h3 className="font-semibold">Operasyon ayarları</h3>
        <p className="text-sm text-muted-foreground">Giriş-çıkış saatleri, kapora ve tesis özellikleri</p>
      </div>
      <div className="grid gap-3 sm:grid-cols-2">
        <Field label="Giriş saati">
          <input className="input" type="time" value={form.checkInTime} onChange={(e) => set({ checkInTime: e.target.value })} />
        </Field>
        <Field label="Çıkış saati">
          <input className="input" type="time" value={form.checkOutTime} onChange={(e) => set({ checkOutTime: e.target.value })} />
        </Field>
      </div>
      <fieldset className="flex flex-col gap-2">
        <legend className="mb-1 text-sm font-medium">Online rezervasyon kapora</legend>
        {(
          [
            ['none', 'Kapora yok'],
            ['fixed', 'Sabit tutar (TL)'],
            ['percent', 'Yüzde (%)'],
          ] as const
        ).map(([mode, label]) => (
          <div key={mode} className="flex flex-wrap items-center gap-2 text-sm">
            <label className="flex items-center gap-2">
              <input type="radio" name="deposit-mode" checked={form.depositMode === mode} onChange={() => set({ depositMode: mode })} /> {label}
            </label>
            {form.depositMode === mode && mode === 'fixed' ? (
              <input className="input w-32" type="number" min={0} step="0.01" aria-label="Sabit tutar (TL)" value={form.depositAmount} onChange={(e) => set({ depositAmount: e.target.value })} />
            ) : null}
            {form.depositMode === mode && mode === 'percent' ? (
              <input className="input w-24" type="number" min={0} max={100} aria-label="Yüzde (%)" value={form.depositPercent} onChange={(e) => set({ depositPercent: e.target.value })} />
            ) : null}
          </div>
        ))}
      </fieldset>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Tesis özellikleri</span>
        <span className="text-xs text-muted-foreground">Müşteri sayfasında rozetler halinde gösterilir.</span>
        {HOTEL_FACILITIES.map((g) => (
          <fieldset key={g.title}>
            <legend className="mb-1 text-xs font-semibold uppercase text-muted-foreground">{g.title}</legend>
            <div className="grid grid-cols-2 gap-1 sm:grid-cols-3">
              {g.items.map(([id, label]) => (
                <label key={id} className="flex items-center gap-2 text-sm">
                  <input type="checkbox" checked={form.facilities.includes(id)} onChange={() => toggle(id)} /> {label}
                </label>
              ))}
            </div>
          </fieldset>
        ))}
      </div>
      <button type="button" className="btn-primary self-end" disabled={saving} onClick={onSave} data-testid="hotel-settings-save">
        <Save className="size-4" aria-hidden="true" /> Kaydet
      </button>
    </section>
  );
}
