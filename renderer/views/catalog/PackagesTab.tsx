import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { AlertTriangle, ImageIcon, Loader2, Package, Pencil, Plus, Star, Trash2, Upload, X } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { Switch } from '@/components/ui/Switch';
import { useConfirmDialog } from '@/components/ui/useConfirmDialog';
import { useTranslation } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import * as api from './packagesApi';
import {
  emptyPackageForm,
  formFromPackage,
  groupOf,
  defaultModeOf,
  isRemote,
  modeTag,
  packagePayload,
  priceText,
  termsLine,
  type JobCategory,
  type Mode,
  type PackageForm,
  type ServicePackage,
} from './packagesModel';

type Named = { id: string; name: string };
type Notice = { ok: boolean; text: string } | null;

/** The business's fixed-price packages: cards with a publish switch, and the form that makes and edits them. */
export function PackagesTab() {
  const { t, language } = useTranslation();
  const tp = t.servicePackages;
  const businessId = useAppStore((s) => s.businessId) ?? '';
  // Packages are the branch's catalog.
  const catalog = useCan('branchCatalog');
  const { confirm, ConfirmDialog } = useConfirmDialog();
  const [categories, setCategories] = useState<JobCategory[]>([]);
  const [branches, setBranches] = useState<Named[]>([]);
  const [staff, setStaff] = useState<Named[]>([]);
  const [packages, setPackages] = useState<ServicePackage[]>([]);
  const [loading, setLoading] = useState(true);
  const [busy, setBusy] = useState<string | null>(null);
  const [notice, setNotice] = useState<Notice>(null);
  const [form, setForm] = useState<{ id: string | null; values: PackageForm } | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const show = useCallback((ok: boolean, text: string) => {
    setNotice({ ok, text });
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setNotice(null), 3500);
  }, []);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);

  const reload = useCallback(async () => setPackages(await api.fetchPackages(businessId)), [businessId]);
  useEffect(() => {
    let live = true;
    setLoading(true);
    void Promise.all([api.fetchJobCategories(), api.fetchBranches(businessId), api.fetchPackages(businessId), api.fetchStaff(businessId)]).then(
      ([c, b, p, s]) => {
        if (!live) return;
        setCategories(c);
        setBranches(b);
        setPackages(p);
        setStaff(s);
        setLoading(false);
      },
    );
    return () => {
      live = false;
    };
  }, [businessId]);

  const toggle = async (p: ServicePackage) => {
    setBusy(p._id);
    try {
      await api.setPublished(businessId, p._id, !p.isActive);
      setPackages((list) => list.map((x) => (x._id === p._id ? { ...x, isActive: !p.isActive } : x)));
    } catch (error) {
      show(false, refusalText(error, language, tp.toggleFailed));
    } finally {
      setBusy(null);
    }
  };

  const remove = async (p: ServicePackage) => {
    const yes = await confirm({ title: tp.deleteModal, description: tp.deleteConfirm, destructive: true, confirmText: tp.deleteBtn, cancelText: tp.cancelBtn });
    if (!yes) return;
    try {
      await api.deletePackage(businessId, p._id);
      setPackages((list) => list.filter((x) => x._id !== p._id));
      show(true, tp.deleted);
    } catch (error) {
      show(false, refusalText(error, language, tp.deleteFailed));
    }
  };

  const openNew = () => setForm({ id: null, values: emptyPackageForm(categories) });

  return (
    <section className="space-y-4" data-testid="packages-tab">
      {notice ? (
        <p role="status" className={cn('rounded-lg px-3 py-2 text-sm', notice.ok ? 'bg-green-100 text-green-800 dark:bg-green-500/15 dark:text-green-400' : 'bg-red-100 text-red-800 dark:bg-red-500/15 dark:text-red-400')}>
          {notice.text}
        </p>
      ) : null}
      <RoleNotice can={catalog} />
      <div className="flex justify-end">
        <WriteGate can={catalog}>
          <button type="button" className="btn-primary" onClick={openNew}>
            <Plus className="size-4" /> {tp.newPackage}
          </button>
        </WriteGate>
      </div>
      {loading ? (
        <PageLoader />
      ) : packages.length === 0 ? (
        <div className="card flex flex-col items-center gap-2 p-10 text-center">
          <Package className="size-10 text-muted-foreground" aria-hidden />
          <h2 className="text-lg font-semibold">{tp.noPackages}</h2>
          <p className="text-sm text-muted-foreground">{tp.noPackagesDesc}</p>
          <WriteGate can={catalog}>
            <button type="button" className="btn-primary mt-2" onClick={openNew}>
              <Plus className="size-4" /> {tp.createFirst}
            </button>
          </WriteGate>
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-3" data-testid="package-grid">
          {packages.map((p) => (
            <article key={p._id} className="card overflow-hidden" data-package-id={p._id}>
              <div className="group relative h-36 bg-muted">
                {p.image || p.images?.[0] ? (
                  <img src={p.image || p.images?.[0]} alt="" className="h-full w-full object-cover" />
                ) : (
                  <div className="flex h-full items-center justify-center text-muted-foreground">
                    <ImageIcon className="size-8" aria-hidden />
                  </div>
                )}
                <div className="absolute top-2 left-2 flex gap-1">
                  {p.isActive === false ? (
                    <span className="inline-flex rounded-full bg-card">
                      <span className="badge badge-gray">{tp.inactive}</span>
                    </span>
                  ) : null}
                  <span className="inline-flex rounded-full bg-card">
                    <span className="badge badge-blue">{modeTag(p.fulfillmentMode)}</span>
                  </span>
                </div>
                {p.canManage === false ? null : (
                  <WriteGate can={catalog} className="absolute top-2 right-2">
                  <div className="flex gap-1">
                    <button type="button" className="btn-secondary h-8 px-2 text-xs" onClick={() => setForm({ id: p._id, values: formFromPackage(p) })}>
                      <Pencil className="size-3.5" /> Düzenle
                    </button>
                    <button type="button" className="btn-danger h-8 px-2 text-xs" onClick={() => void remove(p)}>
                      <Trash2 className="size-3.5" /> Sil
                    </button>
                  </div>
                  </WriteGate>
                )}
              </div>
              <div className="space-y-1 p-4">
                <h3 className="font-semibold">{p.title}</h3>
                {(p.reviewCount ?? 0) > 0 ? (
                  <p className="flex items-center gap-1 text-xs text-muted-foreground">
                    <Star className="size-3.5 fill-yellow-400 text-yellow-500" aria-hidden />
                    {(p.rating ?? 0).toFixed(1)} · {p.reviewCount} yorum
                  </p>
                ) : null}
                {p.description ? <p className="line-clamp-2 text-sm text-muted-foreground">{p.description}</p> : null}
                <p className="text-lg font-semibold">{priceText(p.fixedPrice, language)}</p>
              </div>
              <div className="flex items-center justify-between gap-2 border-t border-border px-4 py-2 text-sm">
                <span className="flex items-center gap-2">
                  {busy === p._id ? (
                    <Loader2 className="size-4 animate-spin" aria-label="…" />
                  ) : (
                    <WriteGate can={catalog}>
                      <Switch checked={p.isActive !== false} label={`${p.title}: ${tp.publishLabel}`} onChange={() => void toggle(p)} />
                    </WriteGate>
                  )}
                  {p.isActive !== false ? tp.active : tp.inactive}
                </span>
                <span className="text-muted-foreground">{termsLine(p, tp.days, tp.revisions)}</span>
              </div>
            </article>
          ))}
        </div>
      )}
      {form ? (
        <PackageFormDialog
          editing={form.id !== null}
          initial={form.values}
          categories={categories}
          branches={branches}
          staff={staff}
          businessId={businessId}
          onClose={() => setForm(null)}
          onSave={async (payload) => {
            if (form.id) await api.updatePackage(businessId, form.id, payload);
            else await api.createPackage(businessId, payload);
            const created = form.id === null;
            setForm(null);
            await reload();
            show(true, created ? tp.created : tp.updated);
          }}
        />
      ) : null}
      {ConfirmDialog}
    </section>
  );
}

function Field({ label, children, className }: { label: string; children: ReactNode; className?: string }) {
  return (
    <label className={cn('flex flex-col gap-1 text-sm font-medium', className)}>
      {label}
      {children}
    </label>
  );
}

function PackageFormDialog({
  editing,
  initial,
  categories,
  branches,
  staff,
  businessId,
  onClose,
  onSave,
}: {
  editing: boolean;
  initial: PackageForm;
  categories: JobCategory[];
  branches: Named[];
  staff: Named[];
  businessId: string;
  onClose: () => void;
  onSave: (payload: Record<string, unknown>) => Promise<void>;
}) {
  const { t, language } = useTranslation();
  const tp = t.servicePackages;
  const [v, setV] = useState(initial);
  const [saving, setSaving] = useState(false);
  const [uploading, setUploading] = useState(false);
  const [error, setError] = useState('');
  const [provider, setProvider] = useState<string | null>(null);
  const set = (patch: Partial<PackageForm>) => setV((old) => ({ ...old, ...patch }));
  const remote = isRemote(v.fulfillmentMode);

  // The provider status matters only while a remote mode is chosen; it is asked again each time.
  useEffect(() => {
    if (!remote) return setProvider(null);
    let live = true;
    void api.fetchProviderStatus(businessId).then((s) => live && setProvider(s));
    return () => {
      live = false;
    };
  }, [remote, businessId]);

  const close = () => {
    if (!saving) onClose();
  };
  const save = async () => {
    setError('');
    const out = packagePayload(v, businessId, categories);
    if ('error' in out) return setError(tp[out.error]);
    setSaving(true);
    try {
      await onSave(out.payload);
    } catch (e) {
      setError(refusalText(e, language, tp.saveFailed));
      setSaving(false);
    }
  };
  const onFile = async (file: File | undefined) => {
    if (!file) return;
    setUploading(true);
    try {
      set({ image: await api.uploadCover(businessId, file) });
    } catch (e) {
      setError(refusalText(e, language, tp.saveFailed));
    } finally {
      setUploading(false);
    }
  };
  const title = editing ? tp.editModal : tp.newModal;
  const groups: [string, JobCategory[]][] = [
    [tp.remoteGroup, categories.filter((c) => groupOf(c) === 'remote')],
    [tp.onsiteGroup, categories.filter((c) => groupOf(c) === 'onsite')],
  ];

  return (
    <ModalOverlay onClose={close} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={title} className="card flex max-h-[90vh] w-full max-w-2xl flex-col" data-testid="package-form">
        <div className="flex items-center justify-between border-b border-border px-5 py-3">
          <h2 className="text-lg font-semibold">{title}</h2>
          <button type="button" className="btn-ghost h-8 w-8 p-0" aria-label={language === 'tr' ? 'Kapat' : 'Close'} onClick={close} disabled={saving}>
            ×
          </button>
        </div>
        <form
          noValidate
          className="flex min-h-0 flex-1 flex-col"
          onSubmit={(e) => {
            e.preventDefault();
            if (!saving) void save();
          }}
        >
          <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-5 py-4">
            {remote && provider !== null && provider !== 'active' ? (
              <p className="flex gap-2 rounded-lg bg-amber-100 px-3 py-2 text-sm text-amber-900 dark:bg-amber-500/15 dark:text-amber-300" data-testid="provider-warning">
                <AlertTriangle className="mt-0.5 size-4 shrink-0" aria-hidden /> {tp.iyzicoWarning}
              </p>
            ) : null}
            <div className="grid grid-cols-2 gap-3">
              <Field label={tp.fulfillmentMode}>
                <select className="input" value={v.fulfillmentMode} onChange={(e) => set({ fulfillmentMode: e.target.value as Mode })}>
                  <option value="remote">{tp.modeRemote}</option>
                  <option value="onsite">{tp.modeOnsite}</option>
                  <option value="hybrid">{tp.modeHybrid}</option>
                </select>
              </Field>
              <Field label={tp.category}>
                <select
                  className="input"
                  value={v.category}
                  onChange={(e) => {
                    const c = categories.find((x) => x.id === e.target.value);
                    set({ category: e.target.value, fulfillmentMode: defaultModeOf(c) });
                  }}
                >
                  {categories.length === 0 ? <option value={v.category}>{v.category}</option> : null}
                  {groups.map(([label, list]) =>
                    list.length > 0 ? (
                      <optgroup key={label} label={label}>
                        {list.map((c) => (
                          <option key={c.id} value={c.id}>
                            {c.name}
                          </option>
                        ))}
                      </optgroup>
                    ) : null,
                  )}
                </select>
              </Field>
            </div>
            <Field label={`${tp.packageTitle} *`}>
              <input className="input" value={v.title} onChange={(e) => set({ title: e.target.value })} />
            </Field>
            <Field label={tp.packageDescription}>
              <textarea className="input min-h-16 py-2" rows={2} value={v.description} onChange={(e) => set({ description: e.target.value })} />
            </Field>
            <div className="grid grid-cols-3 gap-3">
              <Field label={`${tp.fixedPrice} *`}>
                <input type="number" min={1} step="0.01" className="input" value={v.fixedPrice} onChange={(e) => set({ fixedPrice: e.target.value })} />
              </Field>
              {remote ? (
                <>
                  <Field label={tp.deliveryDays}>
                    <input type="number" min={0} className="input" value={v.deliveryDays} onChange={(e) => set({ deliveryDays: e.target.value })} />
                  </Field>
                  <Field label={tp.revisionCount}>
                    <input type="number" min={0} className="input" value={v.revisionCount} onChange={(e) => set({ revisionCount: e.target.value })} />
                  </Field>
                </>
              ) : null}
            </div>
            {branches.length > 0 ? (
              <Field label={tp.branch}>
                <select className="input" value={v.branchId} onChange={(e) => set({ branchId: e.target.value })}>
                  <option value="">{tp.allBranches}</option>
                  {branches.map((b) => (
                    <option key={b.id} value={b.id}>
                      {b.name}
                    </option>
                  ))}
                </select>
              </Field>
            ) : null}
            {remote ? (
              <div className="grid grid-cols-2 gap-3">
                <Field label={tp.briefPlaceholder}>
                  <input className="input" value={v.briefPlaceholder} onChange={(e) => set({ briefPlaceholder: e.target.value })} />
                </Field>
                <Field label={tp.referenceLabel}>
                  <input className="input" value={v.referenceLabel} onChange={(e) => set({ referenceLabel: e.target.value })} />
                </Field>
              </div>
            ) : null}
            <div className="flex flex-col gap-1 text-sm font-medium">
              {tp.coverImage}
              <div className="flex items-center gap-3">
                {v.image ? (
                  <div className="relative size-16">
                    <img src={v.image} alt={tp.coverImage} className="size-16 rounded-lg object-cover" data-testid="cover-preview" />
                    <button
                      type="button"
                      className="absolute -top-1.5 -right-1.5 flex size-5 items-center justify-center rounded-full bg-destructive text-destructive-foreground"
                      aria-label={tp.removeImage}
                      onClick={() => set({ image: '' })}
                    >
                      <X className="size-3" />
                    </button>
                  </div>
                ) : (
                  <label className="flex size-16 cursor-pointer items-center justify-center rounded-lg border-2 border-dashed border-border text-muted-foreground">
                    {uploading ? <Loader2 className="size-5 animate-spin" /> : <Upload className="size-5" />}
                    <input
                      type="file"
                      accept="image/png,image/jpeg,image/webp,image/gif"
                      className="sr-only"
                      aria-label={tp.uploadImage}
                      data-testid="cover-input"
                      onChange={(e) => void onFile(e.target.files?.[0])}
                    />
                  </label>
                )}
                <span className="text-muted-foreground">{tp.uploadImage}</span>
              </div>
            </div>
            <div className="flex items-center gap-2 text-sm">
              <Switch checked={v.staffAssignable} label={tp.staffAssignable} onChange={(on) => set({ staffAssignable: on })} />
              {tp.staffAssignable}
            </div>
            {v.staffAssignable && staff.length > 0 ? (
              <div className="flex flex-wrap gap-1">
                {staff.map((s) => {
                  const on = v.assignedStaffIds.includes(s.id);
                  return (
                    <button
                      key={s.id}
                      type="button"
                      aria-pressed={on}
                      className={cn('badge border', on ? 'badge-blue border-blue-300' : 'border-border')}
                      onClick={() => set({ assignedStaffIds: on ? v.assignedStaffIds.filter((x) => x !== s.id) : [...v.assignedStaffIds, s.id] })}
                    >
                      {s.name}
                    </button>
                  );
                })}
              </div>
            ) : null}
            <div className="flex items-center gap-2 text-sm">
              <Switch checked={v.isActive} label={tp.publishLabel} onChange={(on) => set({ isActive: on })} />
              {tp.publishLabel}
            </div>
            {error ? (
              <p role="alert" className="text-sm text-destructive">
                {error}
              </p>
            ) : null}
          </div>
          <div className="flex justify-end gap-2 border-t border-border px-5 py-3">
            <button type="button" className="btn-secondary" onClick={close} disabled={saving}>
              {tp.cancelBtn}
            </button>
            <button type="submit" className="btn-primary" disabled={saving}>
              {saving ? <Loader2 className="size-4 animate-spin" /> : null} {editing ? tp.updateBtn : tp.createBtn}
            </button>
          </div>
        </form>
      </div>
    </ModalOverlay>
  );
}
