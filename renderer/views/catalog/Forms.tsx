import { useRef, useState, type ReactNode } from 'react';
import { Loader2, Plus, ScanLine, Upload, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { BarcodeScanner } from '@/components/BarcodeScanner';
import { OptionGroupEditor } from './OptionGroups';
import {
  UNITS,
  applyLookup,
  isCountedUnit,
  offeredModes,
  productFormValid,
  serviceFormValid,
  stockInput,
  stockProblem,
  type DeliveryMode,
  type LookupResult,
  type ProductFormValues,
  type ServiceFormValues,
  type Suggestion,
  type VariantRow,
} from './model';

/** The dialog every item form sits in: title, close button, fields, "Iptal" and "Kaydet". */
function FormDialog({
  title,
  saving,
  valid,
  onSave,
  onClose,
  children,
  testId,
  refusal,
}: {
  title: string;
  refusal: string;
  saving: boolean;
  valid: boolean;
  onSave: () => void;
  onClose: () => void;
  children: ReactNode;
  testId: string;
}) {
  return (
    <ModalOverlay onClose={onClose} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={title} className="card flex max-h-[90vh] w-full max-w-2xl flex-col" data-testid={testId}>
        <div className="flex items-center justify-between border-b border-border px-5 py-3">
          <h2 className="text-lg font-semibold">{title}</h2>
          <button type="button" className="btn-ghost h-8 w-8 p-0" aria-label="Kapat" onClick={onClose}>
            <X className="size-4" />
          </button>
        </div>
        <form
          className="flex min-h-0 flex-1 flex-col"
          onSubmit={(e) => {
            e.preventDefault();
            if (valid && !saving) onSave();
          }}
        >
          <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-5 py-4">{children}</div>
          <RefusalNotice message={refusal} className="mx-5 mb-3" />
          <div className="flex justify-end gap-2 border-t border-border px-5 py-3">
            <button type="button" className="btn-secondary" onClick={onClose}>
              Iptal
            </button>
            <button type="submit" className="btn-primary" disabled={saving || !valid}>
              {saving ? 'Kaydediliyor...' : 'Kaydet'}
            </button>
          </div>
        </form>
      </div>
    </ModalOverlay>
  );
}

function Field({ label, children, help }: { label: string; children: ReactNode; help?: string }) {
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="font-medium">{label}</span>
      {children}
      {help ? <span className="text-xs text-muted-foreground">{help}</span> : null}
    </label>
  );
}

function ModeChecks({ label, modes, value, onChange, kind }: { label: string; modes: ReturnType<typeof offeredModes>; value: DeliveryMode[]; onChange: (v: DeliveryMode[]) => void; kind: 'service' | 'product' }) {
  return (
    <fieldset className="flex flex-col gap-1 text-sm">
      <legend className="mb-1 font-medium">{label}</legend>
      {modes.map((m) => (
        <label key={m.value} className="flex items-center gap-2">
          <input
            type="checkbox"
            checked={value.includes(m.value)}
            onChange={(e) => onChange(e.target.checked ? [...value, m.value] : value.filter((x) => x !== m.value))}
          />
          {kind === 'service' ? m.service : m.product}
        </label>
      ))}
    </fieldset>
  );
}

function VariantsEditor({ title, rows, onChange, product }: { title: string; rows: VariantRow[]; onChange: (rows: VariantRow[]) => void; product: boolean }) {
  const set = (i: number, patch: Partial<VariantRow>) => onChange(rows.map((r, j) => (j === i ? { ...r, ...patch } : r)));
  return (
    <div className="flex flex-col gap-2" data-testid="variants">
      <div className="flex items-center justify-between">
        <span className="text-sm font-medium">{title}</span>
        <div className="flex gap-1">
          {product && rows.length > 0 ? (
            <button type="button" className="btn-ghost h-7 px-2 text-xs" onClick={() => onChange([])}>
              Varyantları kaldır
            </button>
          ) : null}
          <button type="button" className="btn-ghost h-7 px-2 text-xs" onClick={() => onChange([...rows, { name: '', price: '' }])}>
            <Plus className="size-3.5" /> Varyant Ekle
          </button>
        </div>
      </div>
      {product && rows.length === 1 ? <p className="text-xs text-warning">Varyantlı ürün için en az 2 varyant ekleyin</p> : null}
      {rows.length === 0 ? <p className="text-xs text-muted-foreground">Farklı boyut veya porsiyon seçenekleri ekleyin</p> : null}
      {rows.map((r, i) => (
        <div key={i} className="flex items-center gap-2">
          <input className="input h-8 flex-1" placeholder={product ? 'Ad (ör: 1.5 Porsiyon)' : 'Ad'} aria-label="Varyant adı" value={r.name} onChange={(e) => set(i, { name: e.target.value })} />
          <input type="number" min={0} step="0.01" className="input h-8 w-28" placeholder="Fiyat" aria-label="Varyant fiyatı" value={r.price} onChange={(e) => set(i, { price: e.target.value })} />
          <span className="text-xs text-muted-foreground">TL</span>
          <button
            type="button"
            className="btn-ghost h-8 px-2"
            disabled={product && rows.length === 1}
            title={product && rows.length === 1 ? 'En az 2 varyant olmalı' : 'Varyantı kaldır'}
            aria-label="Varyantı kaldır"
            onClick={() => onChange(rows.filter((_, j) => j !== i))}
          >
            <X className="size-4" />
          </button>
        </div>
      ))}
    </div>
  );
}

/** What the vendor can see is what is sent: cargo, hidden while the business has it off, is left out. */
const offeredOnly = (modes: DeliveryMode[], cargo: boolean) => modes.filter((m) => cargo || m !== 'cargo');

/** Saving a form: the button spins meanwhile; a refusal is shown in the dialog, which keeps what was typed. */
function useSave<V>(onSave: (values: V) => Promise<void>) {
  const [saving, setSaving] = useState(false);
  const refusal = useRefusal();
  const save = async (values: V) => {
    setSaving(true);
    await refusal.run(() => onSave(values));
    setSaving(false);
  };
  return { saving, save, refusal: refusal.message };
}

export interface FormProps<V> {
  title: string;
  initial: V;
  cargo: boolean;
  onSave: (values: V) => Promise<void>;
  onClose: () => void;
}

export function ServiceForm({ title, initial, cargo, onSave, onClose }: FormProps<ServiceFormValues>) {
  const [v, setV] = useState(initial);
  const { saving, save, refusal } = useSave(onSave);
  const set = (patch: Partial<ServiceFormValues>) => setV((old) => ({ ...old, ...patch }));
  const informative = v.pricingModel === 'deposit_then_final';

  return (
    <FormDialog title={title} saving={saving} valid={serviceFormValid(v)} onSave={() => void save({ ...v, serviceType: offeredOnly(v.serviceType, cargo) })} onClose={onClose} testId="service-form" refusal={refusal}>
      <Field label="Ad *">
        <input className="input" placeholder="Hizmet adı" value={v.name} onChange={(e) => set({ name: e.target.value })} />
      </Field>
      <Field label="Açıklama">
        <textarea className="input min-h-16 py-2" rows={2} placeholder="Kısa açıklama" value={v.description} onChange={(e) => set({ description: e.target.value })} />
      </Field>
      <fieldset className="flex flex-col gap-1 text-sm">
        <legend className="mb-1 font-medium">Ücret modeli</legend>
        {(
          [
            ['fixed', 'Sabit fiyat'],
            ['deposit_then_final', 'Kapora sonrası nihai tutar (tamir vb.)'],
          ] as const
        ).map(([value, label]) => (
          <label key={value} className="flex items-center gap-2">
            <input type="radio" name="pricingModel" checked={v.pricingModel === value} onChange={() => set({ pricingModel: value })} />
            {label}
          </label>
        ))}
      </fieldset>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Sure (dakika)">
          <input type="number" min={0} className="input" placeholder="60" value={v.duration} onChange={(e) => set({ duration: e.target.value })} />
        </Field>
        <Field label={informative ? 'Bilgi fiyatı / tahmini (TL)' : 'Fiyat (TL) *'}>
          <input type="number" min={0} step="0.01" className="input" placeholder={informative ? '0 veya boş' : '0'} value={v.price} onChange={(e) => set({ price: e.target.value })} />
        </Field>
      </div>
      <Field label="Kategori">
        <input className="input" placeholder="örn. Saç, Cilt, Masaj..." value={v.category} onChange={(e) => set({ category: e.target.value })} />
      </Field>
      <ModeChecks label="Hizmet Tipi" kind="service" modes={offeredModes(cargo)} value={v.serviceType} onChange={(serviceType) => set({ serviceType })} />
      <label className="flex items-center gap-2 text-sm">
        <input
          type="checkbox"
          checked={v.requiresAppointment}
          onChange={(e) => set(e.target.checked ? { requiresAppointment: true } : { requiresAppointment: false, depositAmount: '' })}
        />
        Randevu gerektirir
      </label>
      {v.requiresAppointment ? (
        <>
          <Field label="Kapora Tutarı (TL)" help="Müşteri randevu alırken önceden ödeyeceği kapora miktarı">
            <input
              type="number"
              min={0}
              step="0.01"
              className="input"
              placeholder="0 (kapora yoksa boş bırakın)"
              value={v.depositAmount}
              onChange={(e) => set({ depositAmount: e.target.value })}
            />
          </Field>
          {informative ? (
            <p className="rounded-md bg-warning/10 p-2 text-xs text-warning">
              Kapora sonrası nihai tutar modelinde liste fiyatı yalnızca bilgilendirme olabilir; asıl ücret iş sonunda belirlenir.
            </p>
          ) : null}
        </>
      ) : null}
      <VariantsEditor title="Varyantlar (isteğe bağlı)" rows={v.variants} product={false} onChange={(variants) => set({ variants })} />
      {/* A service's option groups are saved by the card's "Seçenekler" dialog: the service payload carries none, so
          an editor here would drop what was typed. */}
    </FormDialog>
  );
}

export interface ProductFormProps extends FormProps<ProductFormValues> {
  lookUp: (code: string) => Promise<LookupResult | null>;
  upload: ((file: File) => Promise<string>) | null;
}

/** Codes shorter than this are not looked up. */
const MIN_LOOKUP_LENGTH = 8;

export function ProductForm({ title, initial, cargo, onSave, onClose, lookUp, upload }: ProductFormProps) {
  const [v, setV] = useState(initial);
  const { saving, save, refusal } = useSave(onSave);
  const [looking, setLooking] = useState(false);
  const [suggestions, setSuggestions] = useState<Suggestion[]>([]);
  const [scanning, setScanning] = useState(false);
  const [preview, setPreview] = useState<string | null>(null);
  const [uploading, setUploading] = useState(false);
  const lastLookup = useRef(0);
  // The code last looked up: leaving the field right after Enter (or by clicking a suggestion) asks again for nothing.
  const lookedUp = useRef('');
  const set = (patch: Partial<ProductFormValues>) => setV((old) => ({ ...old, ...patch }));
  const unit = UNITS.find((u) => u.value === v.unitType) ?? UNITS[0];
  const counted = isCountedUnit(v.unitType);

  const runLookup = async (raw: string) => {
    const code = raw.trim();
    if (code.length < MIN_LOOKUP_LENGTH || code === lookedUp.current) return;
    lookedUp.current = code;
    const seq = ++lastLookup.current;
    setLooking(true);
    setSuggestions([]);
    try {
      const result = await lookUp(code);
      if (!result || seq !== lastLookup.current) return;
      setV((old) => applyLookup(old, result));
      setSuggestions(result.suggestions);
    } catch {
      // No answer (a network fault): the form stays as it was, and the same code may be looked up again.
      if (seq === lastLookup.current) lookedUp.current = '';
    } finally {
      if (seq === lastLookup.current) setLooking(false);
    }
  };

  const onFile = async (file: File | undefined) => {
    if (!file || !upload) return;
    setUploading(true);
    try {
      const url = await upload(file);
      setV((old) => ({ ...old, images: [...old.images, url] }));
    } catch {
      // nothing added
    } finally {
      setUploading(false);
    }
  };

  return (
    <FormDialog title={title} saving={saving} valid={productFormValid(v)} onSave={() => void save({ ...v, deliveryOptions: offeredOnly(v.deliveryOptions, cargo) })} onClose={onClose} testId="product-form" refusal={refusal}>
      <div className="flex flex-col gap-1 text-sm">
        <label htmlFor="product-barcode" className="font-medium">
          Barkod
        </label>
        <div className="flex gap-2">
          <input
            id="product-barcode"
            className="input flex-1"
            placeholder="Barkod numarası"
            value={v.barcode}
            onChange={(e) => set({ barcode: e.target.value })}
            onBlur={(e) => void runLookup(e.target.value)}
            onKeyDown={(e) => {
              // A hardware reader types the code and Enter: look it up, never submit the form.
              if (e.key === 'Enter') {
                e.preventDefault();
                void runLookup(e.currentTarget.value);
              }
            }}
          />
          <button type="button" className="btn-secondary h-9 w-9 p-0" title="Barkod Tara" aria-label="Barkod Tara" onClick={() => setScanning(true)}>
            <ScanLine className="size-4" />
          </button>
        </div>
        {looking ? (
          <span className="flex items-center gap-1 text-xs text-muted-foreground" data-testid="barcode-looking">
            <Loader2 className="size-3 animate-spin" /> Open Food Facts&apos;ta aranıyor...
          </span>
        ) : null}
        {suggestions.length > 0 ? (
          <div className="flex flex-col gap-1" data-testid="barcode-suggestions">
            <span className="text-xs text-muted-foreground">Ürün bulundu - isim seçin:</span>
            <div className="flex flex-wrap gap-1">
              {suggestions.map((s) => (
                <button key={s.label} type="button" className="badge badge-green cursor-pointer" onClick={() => set({ name: s.name })}>
                  {s.label}
                </button>
              ))}
            </div>
          </div>
        ) : null}
      </div>
      <Field label="Ad *">
        <input className="input" placeholder="Ürün adı" value={v.name} onChange={(e) => set({ name: e.target.value })} />
      </Field>
      <Field label="Açıklama">
        <textarea className="input min-h-16 py-2" rows={2} placeholder="Kısa açıklama" value={v.description} onChange={(e) => set({ description: e.target.value })} />
      </Field>
      <Field label="Satış birimi" help="Fiyat seçilen birim başına (adet, kg, m...)">
        <select className="input" value={v.unitType} onChange={(e) => set({ unitType: e.target.value as ProductFormValues['unitType'] })}>
          {UNITS.map((u) => (
            <option key={u.value} value={u.value}>
              {u.tr}
            </option>
          ))}
        </select>
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="Fiyat (TL) *">
          <input type="number" min={0} step="0.01" className="input" placeholder="0" value={v.price} onChange={(e) => set({ price: e.target.value })} />
        </Field>
        <Field label="Kategori">
          <input className="input" placeholder="örn. İçecek, Gıda..." value={v.category} onChange={(e) => set({ category: e.target.value })} />
        </Field>
      </div>
      <div className="flex flex-col gap-1 text-sm">
        <span className="font-medium">Resim</span>
        {v.images.length > 0 ? (
          <div className="flex flex-wrap gap-2" data-testid="product-pictures">
            {v.images.map((src, i) => (
              <div key={`${src}-${i}`} className="group relative">
                <button type="button" className="block" onClick={() => setPreview(src)} aria-label={`Resim ${i + 1} önizle`}>
                  {/* eslint-disable-next-line @next/next/no-img-element */}
                  <img src={resolvePictureUrl(src)} alt={`Resim ${i + 1}`} className="h-20 w-20 rounded-md border border-border object-cover" />
                </button>
                <button
                  type="button"
                  className="absolute -top-1.5 -right-1.5 hidden h-5 w-5 items-center justify-center rounded-full bg-destructive text-destructive-foreground group-hover:flex"
                  aria-label={`Resim ${i + 1} kaldır`}
                  onClick={() => set({ images: v.images.filter((_, j) => j !== i) })}
                >
                  <X className="size-3" />
                </button>
              </div>
            ))}
          </div>
        ) : null}
        {upload ? (
          <label className="btn-secondary h-8 w-fit cursor-pointer px-3 text-xs">
            {uploading ? <Loader2 className="size-3.5 animate-spin" /> : <Upload className="size-3.5" />} Resim yükle
            <input type="file" accept="image/png,image/jpeg,image/webp,image/gif" className="sr-only" data-testid="picture-input" onChange={(e) => void onFile(e.target.files?.[0])} />
          </label>
        ) : null}
      </div>
      <ModeChecks label="Teslimat Seçenekleri" kind="product" modes={offeredModes(cargo)} value={v.deliveryOptions} onChange={(deliveryOptions) => set({ deliveryOptions })} />
      <label className="flex items-center gap-2 text-sm">
        <input type="checkbox" checked={v.isAvailable} onChange={(e) => set(e.target.checked ? { isAvailable: true } : { isAvailable: false, stock: '0' })} />
        Stokta mevcut
      </label>
      <Field
        label={`Stok (${unit.trShort})`}
        help={counted ? 'Tam sayı girin. Sipariş alındıkça düşer.' : 'Miktar, satış biriminizle aynıdır (örn. 2,5 kg). Sipariş alındıkça düşer.'}
      >
        <input
          type="text"
          inputMode="decimal"
          className="input"
          placeholder={counted ? 'örn: 50' : 'örn: 2,5'}
          value={v.stock}
          onChange={(e) => set(stockInput(e.target.value, v.unitType))}
          aria-invalid={stockProblem(v) !== null || undefined}
        />
        {stockProblem(v) ? (
          <span role="alert" className="text-xs text-red-700 dark:text-red-300" data-testid="stock-problem">
            {stockProblem(v)}
          </span>
        ) : null}
      </Field>
      <VariantsEditor title="Varyantlar (isteğe bağlı, en az 2)" rows={v.variants} product onChange={(variants) => set({ variants })} />
      <OptionGroupEditor groups={v.optionGroups} onChange={(optionGroups) => set({ optionGroups })} />
      {scanning ? (
        <BarcodeScanner
          onClose={() => setScanning(false)}
          onCode={(code) => {
            set({ barcode: code });
            void runLookup(code);
          }}
        />
      ) : null}
      {preview ? (
        <ModalOverlay onClose={() => setPreview(null)} className="bg-black/80">
          <div className="relative">
            {/* eslint-disable-next-line @next/next/no-img-element */}
            <img src={resolvePictureUrl(preview)} alt="Büyük önizleme" className="max-h-[80vh] max-w-[80vw] rounded-md" />
            <button type="button" className="btn-secondary absolute top-2 right-2 h-8 w-8 p-0" aria-label="Kapat" onClick={() => setPreview(null)}>
              <X className="size-4" />
            </button>
          </div>
        </ModalOverlay>
      ) : null}
    </FormDialog>
  );
}
