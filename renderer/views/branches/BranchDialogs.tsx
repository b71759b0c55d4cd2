import { useState, type ReactNode } from 'react';
import { WriteGate } from '@/components/ui/WriteGate';
import { ALLOWED, type Can } from '@/lib/permissions';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RefusalNotice } from '@/components/ui/Refusal';
import { Switch } from '@/components/ui/Switch';
import { useTranslation } from '@/i18n';
import { OFFERED_ROLES, keyOf, type BranchForm, type BranchRecord } from './model';

function Dialog({ title, onClose, children, testId }: { title: string; onClose: () => void; children: ReactNode; testId: string }) {
  return (
    <ModalOverlay onClose={onClose} closeOnBackdrop={false}>
      <div className="card flex w-full max-w-lg flex-col gap-4 p-5" role="dialog" aria-modal="true" aria-label={title} data-testid={testId}>
        <h3 className="text-lg font-semibold">{title}</h3>
        {children}
      </div>
    </ModalOverlay>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-sm font-medium">
      {label}
      {children}
    </label>
  );
}

/** Adds or edits a branch; a refused save keeps the dialog open as it was, with the server's reason. */
export function BranchFormDialog({
  mode,
  initial,
  onClose,
  onSave,
  refusal = '',
  canSwitch = ALLOWED,
}: {
  mode: 'add' | 'edit';
  /** Whether the account may switch the branch on or off (the business's decision). */
  canSwitch?: Can;
  /** The server's reason when the last save was refused. */
  refusal?: string;
  initial: BranchForm;
  onClose: () => void;
  onSave: (form: BranchForm) => Promise<void>;
}) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const [form, setForm] = useState(initial);
  const [saving, setSaving] = useState(false);
  const set = (patch: Partial<BranchForm>) => setForm((f) => ({ ...f, ...patch }));
  const save = async () => {
    setSaving(true);
    try {
      await onSave(form);
    } finally {
      setSaving(false);
    }
  };
  const text = (key: keyof BranchForm & string, label: string, placeholder: string, type = 'text') => (
    <Field label={label}>
      <input className="input" type={type} value={form[key] as string} placeholder={placeholder} onChange={(e) => set({ [key]: e.target.value })} data-testid={`branch-${key}`} />
    </Field>
  );
  return (
    <Dialog title={mode === 'add' ? tb.addBranchModal : tb.editBranchModal} onClose={onClose} testId="branch-dialog">
      {text('name', tb.branchName, tb.branchNamePlaceholder)}
      <Field label={tb.address}>
        <textarea className="input h-auto py-2" rows={2} value={form.address} placeholder={tb.addressPlaceholder} onChange={(e) => set({ address: e.target.value })} data-testid="branch-address" />
      </Field>
      <div className="grid grid-cols-2 gap-3">
        {text('city', tb.city, 'İstanbul')}
        {text('district', tb.district, 'Kadıköy')}
        {text('phone', tb.phone, '0212 000 0000', 'tel')}
        {text('email', tb.email, 'sube@ornek.com', 'email')}
      </div>
      <WriteGate can={canSwitch} className="flex items-center gap-3 text-sm">
      <div className="flex items-center gap-3 text-sm">
        <Switch checked={form.isActive} onChange={(isActive) => set({ isActive })} label={form.isActive ? tb.active : tb.passive} testId="branch-active" />
        <span>{form.isActive ? tb.active : tb.passive}</span>
      </div>
      </WriteGate>
      <RefusalNotice message={refusal} />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-secondary" onClick={onClose}>
          {t.common.cancel}
        </button>
        <button type="button" className="btn-primary" disabled={saving || !form.name.trim()} onClick={() => void save()} data-testid="branch-save">
          {saving ? tb.saving : tb.save}
        </button>
      </div>
    </Dialog>
  );
}

export function DeleteBranchDialog({ branch, onClose, onConfirm, refusal = '' }: { branch: BranchRecord; onClose: () => void; onConfirm: () => Promise<void>; refusal?: string }) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const [busy, setBusy] = useState(false);
  const run = async () => {
    setBusy(true);
    try {
      await onConfirm();
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog title={tb.deleteBranchModal} onClose={onClose} testId="branch-delete-dialog">
      <p className="text-sm">
        <strong>{branch.name}</strong> {tb.deleteConfirm}
      </p>
      <RefusalNotice message={refusal} />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-secondary" onClick={onClose}>
          {t.common.cancel}
        </button>
        <button type="button" className="btn-primary bg-red-600 hover:bg-red-700" disabled={busy} onClick={() => void run()} data-testid="branch-delete-confirm">
          {busy ? tb.deleting : tb.confirmDelete}
        </button>
      </div>
    </Dialog>
  );
}

/** Gives a branch to an existing account by e-mail; a refusal leaves the dialog as it was, with the reason. */
export function AddManagerDialog({
  branches,
  onClose,
  onAdd,
  refusal = '',
}: {
  branches: BranchRecord[];
  refusal?: string;
  onClose: () => void;
  onAdd: (email: string, branchId: string, role: string) => Promise<boolean>;
}) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const [email, setEmail] = useState('');
  const [branchId, setBranchId] = useState('');
  const [role, setRole] = useState('full');
  const [busy, setBusy] = useState(false);
  const add = async () => {
    setBusy(true);
    try {
      if (await onAdd(email, branchId, role)) {
        setEmail('');
        setBranchId('');
        setRole('full');
      }
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog title={tb.addManagerModal} onClose={onClose} testId="manager-dialog">
      <Field label={tb.managerEmail}>
        <input className="input" type="email" value={email} placeholder={tb.managerEmailPlaceholder} onChange={(e) => setEmail(e.target.value)} data-testid="manager-email" />
      </Field>
      <Field label={tb.managerBranch}>
        <select className="input" value={branchId} onChange={(e) => setBranchId(e.target.value)} data-testid="manager-branch">
          <option value="">{tb.managerBranchPlaceholder}</option>
          {branches.map((b) => (
            <option key={keyOf(b)} value={keyOf(b)}>
              {b.name}
            </option>
          ))}
        </select>
      </Field>
      <Field label={tb.managerRole}>
        <select className="input" value={role} onChange={(e) => setRole(e.target.value)} data-testid="manager-role">
          {OFFERED_ROLES.map(([value, key]) => (
            <option key={value} value={value}>
              {tb[key]}
            </option>
          ))}
        </select>
      </Field>
      <RefusalNotice message={refusal} />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-secondary" onClick={onClose}>
          {t.common.cancel}
        </button>
        <button type="button" className="btn-primary" disabled={busy || !email.trim() || !branchId} onClick={() => void add()} data-testid="manager-add">
          {busy ? tb.adding : tb.add}
        </button>
      </div>
    </Dialog>
  );
}
