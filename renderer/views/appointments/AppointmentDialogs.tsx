import { useState, type ReactNode } from 'react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import type { Dictionary } from '@/i18n';
import { canBlock, canCreate, type AppointmentForm, type BlockForm } from './model';

type Ta = Dictionary['appointments'];

interface DialogProps<F> {
  ta: Ta;
  initial: F;
  onClose(): void;
  /** Saves; a rejection keeps the dialog open with what was typed and shows `errorOf(reason)`. */
  onSubmit(form: F): Promise<void>;
  errorOf(reason: unknown): string;
}

function useSubmit<F>({ initial, onSubmit, errorOf }: DialogProps<F>) {
  const [form, setForm] = useState(initial);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const submit = async () => {
    setSaving(true);
    setError(null);
    try {
      await onSubmit(form);
    } catch (reason) {
      setError(errorOf(reason));
      setSaving(false);
    }
  };
  const set = <K extends keyof F>(key: K, value: F[K]) => setForm((f) => ({ ...f, [key]: value }));
  return { form, set, saving, error, submit };
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm font-medium">
      {label}
      {children}
    </label>
  );
}

function Frame({
  title,
  testId,
  error,
  onClose,
  children,
  submitLabel,
  disabled,
  onSubmit,
}: {
  title: string;
  testId: string;
  error: string | null;
  onClose(): void;
  children: ReactNode;
  submitLabel: string;
  disabled: boolean;
  onSubmit(): void;
}) {
  return (
    <ModalOverlay onClose={onClose}>
      <form
        className="card flex w-full max-w-md flex-col gap-3 p-5"
        role="dialog"
        aria-label={title}
        data-testid={testId}
        onSubmit={(e) => {
          e.preventDefault();
          if (!disabled) onSubmit();
        }}
      >
        <h3 className="text-lg font-semibold">{title}</h3>
        {children}
        {error ? (
          <p role="alert" className="rounded-md bg-destructive/10 px-3 py-2 text-sm text-destructive" data-testid="form-error">
            {error}
          </p>
        ) : null}
        <div className="mt-2 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onClose}>
            Vazgeç
          </button>
          <button type="submit" className="btn-primary" disabled={disabled}>
            {submitLabel}
          </button>
        </div>
      </form>
    </ModalOverlay>
  );
}

export function AppointmentDialog(props: DialogProps<AppointmentForm>) {
  const { ta, onClose } = props;
  const { form, set, saving, error, submit } = useSubmit(props);
  return (
    <Frame
      title={ta.newApptTitle}
      testId="appointment-dialog"
      error={error}
      onClose={onClose}
      submitLabel={saving ? 'Kaydediliyor...' : ta.createApptBtn}
      disabled={saving || !canCreate(form)}
      onSubmit={() => void submit()}
    >
      <Field label={`${ta.customerNameLabel} *`}>
        <input className="input" name="customerName" placeholder="Ad Soyad" value={form.customerName} onChange={(e) => set('customerName', e.target.value)} />
      </Field>
      <Field label={ta.phoneLabel}>
        <input className="input" type="tel" name="phone" placeholder="05xx" value={form.phone} onChange={(e) => set('phone', e.target.value)} />
      </Field>
      <Field label={`${ta.serviceNameLabel} *`}>
        <input className="input" name="serviceName" placeholder="Hizmet adı" value={form.serviceName} onChange={(e) => set('serviceName', e.target.value)} />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label={ta.dateLabel}>
          <input className="input" type="date" name="date" value={form.date} onChange={(e) => set('date', e.target.value)} />
        </Field>
        <Field label={ta.timeLabel}>
          <input className="input" type="time" name="time" value={form.time} onChange={(e) => set('time', e.target.value)} />
        </Field>
      </div>
      <Field label={ta.noteLabel}>
        <input className="input" name="note" placeholder="Opsiyonel not" value={form.note} onChange={(e) => set('note', e.target.value)} />
      </Field>
    </Frame>
  );
}

export function BlockDialog(props: DialogProps<BlockForm>) {
  const { ta, onClose } = props;
  const { form, set, saving, error, submit } = useSubmit(props);
  return (
    <Frame
      title={ta.blockTimeTitle}
      testId="block-dialog"
      error={error}
      onClose={onClose}
      submitLabel={saving ? 'Kaydediliyor...' : ta.blockTimeAction}
      disabled={saving || !canBlock(form)}
      onSubmit={() => void submit()}
    >
      <Field label={ta.dateLabel}>
        <input className="input" type="date" name="date" value={form.date} onChange={(e) => set('date', e.target.value)} />
      </Field>
      <label className="flex items-center gap-2 text-sm font-medium">
        <input type="checkbox" name="allDay" checked={form.allDay} onChange={(e) => set('allDay', e.target.checked)} />
        {ta.allDay}
      </label>
      {!form.allDay ? (
        <div className="grid grid-cols-2 gap-3">
          <Field label={ta.startTimeLabel}>
            <input className="input" type="time" name="startTime" value={form.startTime} onChange={(e) => set('startTime', e.target.value)} />
          </Field>
          <Field label={ta.endTimeLabel}>
            <input className="input" type="time" name="endTime" value={form.endTime} onChange={(e) => set('endTime', e.target.value)} />
          </Field>
        </div>
      ) : null}
    </Frame>
  );
}
