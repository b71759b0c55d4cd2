import { useState, type ReactNode } from 'react';
import { WriteGate } from '@/components/ui/WriteGate';
import type { Can } from '@/lib/permissions';
import { Loader2, Minus, Plus } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import type { Dictionary } from '@/i18n';
import { cn } from '@/lib/cn';
import { formatMoney } from '@/lib/format';
import {
  STATUSES,
  addOne,
  quantityOf,
  removeOne,
  selectionCount,
  selectionTotal,
  statusLabel,
  tabEntries,
  type CatalogEntry,
  type NewOrderForm,
  type Picked,
  type ServiceOrder,
} from './model';

type Texts = Dictionary['servisTakip'];

const money = (n: number) => `${formatMoney(n, 'tr', { showSymbol: false })} ₺`;

function Field({ label, htmlFor, children }: { label: string; htmlFor: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1 text-sm">
      <label htmlFor={htmlFor} className="font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}

function StatusSelect({ id, t, value, onChange }: { id: string; t: Texts; value: string; onChange(v: string): void }) {
  return (
    <select id={id} className="input" value={value} onChange={(e) => onChange(e.target.value)}>
      {STATUSES.map((s) => (
        <option key={s.status} value={s.status}>
          {t[s.label]}
        </option>
      ))}
    </select>
  );
}

function Shell({ title, subtitle, onClose, children, footer, testId }: { title: string; subtitle?: string; onClose(): void; children: ReactNode; footer: ReactNode; testId: string }) {
  return (
    <ModalOverlay onClose={onClose}>
      <div className="card flex max-h-[90vh] w-full max-w-xl flex-col" role="dialog" aria-modal="true" aria-label={title} data-testid={testId}>
        <div className="border-b border-border px-5 py-4">
          <h2 className="text-lg font-semibold">{title}</h2>
          {subtitle ? <p className="text-sm text-muted-foreground">{subtitle}</p> : null}
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto px-5 py-4">{children}</div>
        <div className="flex justify-end gap-2 border-t border-border px-5 py-3">{footer}</div>
      </div>
    </ModalOverlay>
  );
}

export interface DetailValues {
  status: string;
  statusNote: string;
  vendorNote: string;
  estimatedCompletionDate: string;
}

/** The status dialog: a new status with a note, the expected date and the internal note. */
export function DetailDialog({
  t,
  cancel,
  order,
  onClose,
  onSubmit,
  can,
}: {
  t: Texts;
  cancel: string;
  order: ServiceOrder;
  /** Whether the account may change the job; the history stays readable either way. */
  can: Can;
  onClose(): void;
  /** Resolves with an error text to show, or null when saved. */
  onSubmit(values: DetailValues): Promise<string | null>;
}) {
  const [values, setValues] = useState<DetailValues>({
    status: order.status,
    statusNote: '',
    vendorNote: order.vendorNote ?? '',
    estimatedCompletionDate: order.estimatedCompletionDate ?? '',
  });
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const set = (k: keyof DetailValues, v: string) => setValues((x) => ({ ...x, [k]: v }));
  const history = order.statusHistory ?? [];
  const submit = async () => {
    setSaving(true);
    setError(await onSubmit(values));
    setSaving(false);
  };
  return (
    <Shell
      title={t.updateTitle}
      subtitle={`${order.orderNumber ?? ''} — ${order.serviceName ?? ''}`}
      onClose={onClose}
      testId="service-detail-dialog"
      footer={
        <>
          <button type="button" className="btn-secondary" onClick={onClose}>
            {cancel}
          </button>
          <WriteGate can={can}>
            <button type="button" className="btn-primary" disabled={saving} onClick={() => void submit()}>
              {saving ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
              {t.update}
            </button>
          </WriteGate>
        </>
      }
    >
      <div className="rounded-lg bg-muted/50 p-3 text-sm">
        <p>
          <span className="text-muted-foreground">Ad:</span> {order.customerName}
        </p>
        <p>
          <span className="text-muted-foreground">Tel:</span> {order.customerPhone}
        </p>
        {order.note ? (
          <p>
            <span className="text-muted-foreground">Not:</span> {order.note}
          </p>
        ) : null}
      </div>
      {history.length > 0 ? (
        <div>
          <p className="mb-1 text-sm font-medium">{t.statusHistory}</p>
          <ul className="max-h-32 overflow-y-auto text-xs" data-testid="status-history">
            {history.map((h, i) => (
              <li key={i} className="flex justify-between gap-2 border-b border-border/50 py-1 last:border-0">
                <span>
                  <span className="font-medium">{statusLabel(t, h.status)}</span>
                  {h.note ? <span className="text-muted-foreground"> — {h.note}</span> : null}
                </span>
                <span className="shrink-0 text-muted-foreground">{h.updatedAt ? new Date(h.updatedAt).toLocaleString('tr-TR') : ''}</span>
              </li>
            ))}
          </ul>
        </div>
      ) : null}
      <Field label={t.newStatusLabel} htmlFor="st-new-status">
        <StatusSelect id="st-new-status" t={t} value={values.status} onChange={(v) => set('status', v)} />
      </Field>
      <Field label={t.statusNoteLabel} htmlFor="st-status-note">
        <input id="st-status-note" className="input" placeholder={t.statusNotePlaceholder} value={values.statusNote} onChange={(e) => set('statusNote', e.target.value)} />
      </Field>
      <Field label={t.estimatedDelivery} htmlFor="st-due">
        <input id="st-due" type="date" className="input" value={values.estimatedCompletionDate} onChange={(e) => set('estimatedCompletionDate', e.target.value)} />
      </Field>
      <Field label={t.businessNote} htmlFor="st-vendor-note">
        <textarea id="st-vendor-note" rows={2} className="input h-auto py-2" placeholder={t.businessNotePlaceholder} value={values.vendorNote} onChange={(e) => set('vendorNote', e.target.value)} />
      </Field>
      {error ? (
        <p role="alert" className="rounded-md bg-destructive/10 px-3 py-2 text-sm text-destructive">
          {error}
        </p>
      ) : null}
    </Shell>
  );
}

/** The composition of a new job: tabs of services and products with quantities, or a free name and price. */
function Composer({
  t,
  totalLabel,
  catalog,
  selection,
  setSelection,
  form,
  set,
}: {
  t: Texts;
  totalLabel: string;
  catalog: CatalogEntry[];
  selection: Picked[];
  setSelection(s: Picked[]): void;
  form: NewOrderForm;
  set<K extends keyof NewOrderForm>(k: K, v: NewOrderForm[K]): void;
}) {
  const [tab, setTab] = useState<CatalogEntry['type']>('service');
  const [search, setSearch] = useState('');
  const { shown, empty } = tabEntries(catalog, tab, search);
  return (
    <div className="flex flex-col gap-2" data-testid="service-composer">
      <p className="text-sm font-medium">Hizmet / Ürün Seç</p>
      <div className="flex gap-1" role="tablist">
        {(['service', 'product'] as const).map((k) => (
          <button
            key={k}
            type="button"
            role="tab"
            aria-selected={tab === k}
            className={cn('rounded-md px-3 py-1 text-sm', tab === k ? 'bg-primary text-primary-foreground' : 'bg-muted text-foreground')}
            onClick={() => {
              setTab(k);
              setSearch('');
            }}
          >
            {k === 'service' ? t.servicesTab : t.productsTab}
          </button>
        ))}
      </div>
      <input
        className="input"
        aria-label={tab === 'service' ? t.searchServices : t.searchProducts}
        placeholder={tab === 'service' ? t.searchServices : t.searchProducts}
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <div className="max-h-40 overflow-y-auto rounded-lg border border-border">
        {empty ? (
          <p className="p-3 text-sm text-muted-foreground">{empty === 'none' ? (tab === 'service' ? t.noServices : t.noProducts) : t.noSearchResult}</p>
        ) : (
          shown.map((e) => {
            const q = quantityOf(selection, e);
            return (
              <div key={`${e.type}-${e.id}`} className="flex items-center justify-between gap-2 border-b border-border/50 px-3 py-1.5 text-sm last:border-0" data-testid="catalog-entry">
                <span className="min-w-0 truncate">
                  {e.name} <span className="text-muted-foreground">{money(e.price)}</span>
                </span>
                <span className="flex items-center gap-1">
                  {q > 0 ? (
                    <>
                      <button type="button" className="btn-ghost h-7 px-2" aria-label={`${e.name} −`} onClick={() => setSelection(removeOne(selection, e))}>
                        <Minus className="size-3.5" aria-hidden />
                      </button>
                      <span className="w-5 text-center tabular-nums">{q}</span>
                    </>
                  ) : null}
                  <button type="button" className="btn-ghost h-7 px-2" aria-label={`${e.name} +`} onClick={() => setSelection(addOne(selection, e))}>
                    <Plus className="size-3.5" aria-hidden />
                  </button>
                </span>
              </div>
            );
          })
        )}
      </div>
      {selection.length > 0 ? (
        <div className="rounded-lg bg-muted/50 p-3 text-sm" data-testid="selection-box">
          <p className="font-medium">
            {t.selected} ({selectionCount(selection)} {t.unit})
          </p>
          <ul>
            {selection.map((p) => (
              <li key={`${p.entry.type}-${p.entry.id}`} className="flex justify-between">
                <span>
                  {p.entry.name} × {p.quantity}
                </span>
                <span>{money(p.entry.price * p.quantity)}</span>
              </li>
            ))}
          </ul>
          <p className="mt-1 flex justify-between font-semibold">
            <span>{totalLabel}</span>
            <span data-testid="selection-total">{money(selectionTotal(selection))}</span>
          </p>
          <button type="button" className="mt-1 text-xs font-medium text-foreground underline" onClick={() => setSelection([])}>
            {t.clearSelection}
          </button>
        </div>
      ) : (
        <>
          <p className="text-center text-xs text-muted-foreground">{t.orManual}</p>
          <div className="grid grid-cols-[1fr_8rem] gap-2">
            <input className="input" aria-label={t.manualPlaceholder} placeholder={t.manualPlaceholder} value={form.serviceName} onChange={(e) => set('serviceName', e.target.value)} />
            <input className="input" type="number" min={0} step="0.01" aria-label={t.manualPrice} placeholder={t.manualPrice} value={form.servicePrice} onChange={(e) => set('servicePrice', e.target.value)} />
          </div>
        </>
      )}
    </div>
  );
}

/** The new-job dialog. The form and the selection live in the page, which resets them on every open and cancel. */
export function CreateDialog({
  t,
  cancel,
  totalLabel,
  catalog,
  form,
  setForm,
  selection,
  setSelection,
  creating,
  error,
  onCancel,
  onCreate,
}: {
  t: Texts;
  cancel: string;
  totalLabel: string;
  catalog: CatalogEntry[];
  form: NewOrderForm;
  setForm(f: NewOrderForm): void;
  selection: Picked[];
  setSelection(s: Picked[]): void;
  creating: boolean;
  error: string | null;
  onCancel(): void;
  onCreate(): void;
}) {
  const set = <K extends keyof NewOrderForm>(k: K, v: NewOrderForm[K]) => setForm({ ...form, [k]: v });
  return (
    <Shell
      title={t.createTitle}
      subtitle={t.createDesc}
      onClose={onCancel}
      testId="service-create-dialog"
      footer={
        <>
          <button type="button" className="btn-secondary" onClick={onCancel}>
            {cancel}
          </button>
          <button type="button" className="btn-primary" disabled={creating} onClick={onCreate}>
            {creating ? (
              <>
                <Loader2 className="size-4 animate-spin" aria-hidden />
                {t.creating}
              </>
            ) : (
              t.create
            )}
          </button>
        </>
      }
    >
      <div className="grid grid-cols-2 gap-2">
        {(['guest', 'registered'] as const).map((k) => (
          <button
            key={k}
            type="button"
            aria-pressed={form.customerType === k}
            className={cn('rounded-lg border px-3 py-2 text-sm', form.customerType === k ? 'border-primary bg-primary/10 font-medium' : 'border-border')}
            onClick={() => set('customerType', k)}
          >
            {k === 'guest' ? t.guestLabel : t.registeredLabel}
          </button>
        ))}
      </div>
      {form.customerType === 'registered' ? (
        <Field label={t.customerSearch} htmlFor="st-customer-search">
          <input id="st-customer-search" className="input" placeholder="ornek@mail.com veya 05xx..." value={form.customerSearch} onChange={(e) => set('customerSearch', e.target.value)} />
        </Field>
      ) : (
        <div className="grid grid-cols-2 gap-3">
          <Field label={t.fullName} htmlFor="st-guest-name">
            <input id="st-guest-name" className="input" placeholder="Müşteri adı..." value={form.guestCustomerName} onChange={(e) => set('guestCustomerName', e.target.value)} />
          </Field>
          <Field label={t.phoneLabel} htmlFor="st-guest-phone">
            <input id="st-guest-phone" className="input" placeholder="05xx xxx xx xx" value={form.guestCustomerPhone} onChange={(e) => set('guestCustomerPhone', e.target.value)} />
          </Field>
          <div className="col-span-2">
            <Field label={t.emailOptional} htmlFor="st-guest-email">
              <input id="st-guest-email" type="email" className="input" placeholder="ornek@mail.com" value={form.guestCustomerEmail} onChange={(e) => set('guestCustomerEmail', e.target.value)} />
            </Field>
          </div>
        </div>
      )}
      <Composer t={t} totalLabel={totalLabel} catalog={catalog} selection={selection} setSelection={setSelection} form={form} set={set} />
      <div className="grid grid-cols-2 gap-3">
        <Field label={t.initialStatus} htmlFor="st-initial-status">
          <StatusSelect id="st-initial-status" t={t} value={form.initialStatus} onChange={(v) => set('initialStatus', v)} />
        </Field>
        <Field label={t.estimatedDeliveryOpt} htmlFor="st-create-due">
          <input id="st-create-due" type="date" className="input" value={form.estimatedCompletionDate} onChange={(e) => set('estimatedCompletionDate', e.target.value)} />
        </Field>
      </div>
      <Field label={t.noteOpt} htmlFor="st-create-note">
        <textarea id="st-create-note" rows={2} className="input h-auto py-2" placeholder={t.notePlaceholder} value={form.note} onChange={(e) => set('note', e.target.value)} />
      </Field>
      {error ? (
        <p role="alert" className="rounded-md bg-destructive/10 px-3 py-2 text-sm text-destructive" data-testid="create-error">
          {error}
        </p>
      ) : null}
    </Shell>
  );
}
