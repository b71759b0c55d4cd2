import { useCallback, useEffect, useRef, useState } from 'react';
import { AlertCircle, Clock, Loader2, Megaphone, Pencil, Percent, Plus, Scissors, ShoppingBag, Tag, Trash2, TrendingDown, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { BrandLoader } from '@/components/ui/BrandLoader';
import { useTranslation, pick } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import { createCampaign, deleteCampaign, fetchCampaigns, updateCampaign } from './api';
import {
  CODE_TEXTS,
  codeCapitals,
  campaignBody,
  dateRange,
  discountText,
  emptyForm,
  formFrom,
  formProblem,
  runState,
  usageCount,
  type Campaign,
  type FormValues,
  type RunState,
} from './model';

const NOTICE_MS = 3500;

const STATE_STYLE: Record<RunState, { key: 'statusActive' | 'statusUpcoming' | 'statusExpired' | 'statusPaused'; chip: string }> = {
  active: { key: 'statusActive', chip: 'bg-green-100 text-green-800 dark:bg-green-500/15 dark:text-green-300' },
  upcoming: { key: 'statusUpcoming', chip: 'bg-blue-100 text-blue-800 dark:bg-blue-500/15 dark:text-blue-300' },
  expired: { key: 'statusExpired', chip: 'bg-gray-100 text-gray-700 dark:bg-gray-500/15 dark:text-gray-300' },
  paused: { key: 'statusPaused', chip: 'bg-amber-100 text-amber-800 dark:bg-amber-500/15 dark:text-amber-300' },
};

type Notice = { kind: 'success' | 'error'; text: string } | null;

export function CampaignsPage() {
  const { t, language } = useTranslation();
  const tc = t.campaigns;
  const businessId = useAppStore((s) => s.businessId);
  // Campaigns hold at every branch: the owner's and the business admins' to change.
  const business = useCan('business');

  const [campaigns, setCampaigns] = useState<Campaign[]>([]);
  const [loading, setLoading] = useState(true);
  const [saving, setSaving] = useState(false);
  const [switching, setSwitching] = useState<string | null>(null);
  const [deleting, setDeleting] = useState<Campaign | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [values, setValues] = useState<FormValues>(() => emptyForm(new Date()));
  const [formError, setFormError] = useState('');
  const [notice, setNotice] = useState<Notice>(null);
  const noticeTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const loadSeq = useRef(0);

  const load = useCallback(async () => {
    if (!businessId) return;
    const seq = ++loadSeq.current;
    setLoading(true);
    try {
      const list = await fetchCampaigns(businessId);
      if (seq === loadSeq.current) setCampaigns(list);
    } catch {
      // the last list stays
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  const show = useCallback((next: Notice) => {
    setNotice(next);
    if (noticeTimer.current) clearTimeout(noticeTimer.current);
    noticeTimer.current = setTimeout(() => setNotice(null), NOTICE_MS);
  }, []);
  useEffect(
    () => () => {
      if (noticeTimer.current) clearTimeout(noticeTimer.current);
    },
    [],
  );

  const openNew = () => {
    setEditingId(null);
    setValues(emptyForm(new Date()));
    setFormError('');
    setFormOpen(true);
  };
  const openEdit = (c: Campaign) => {
    setEditingId(c.campaignId);
    setValues(formFrom(c));
    setFormError('');
    setFormOpen(true);
  };
  const closeForm = useCallback(() => {
    if (!saving) setFormOpen(false);
  }, [saving]);

  const save = async () => {
    if (!businessId) return;
    const problem = formProblem(values);
    if (problem) {
      setFormError(problem in CODE_TEXTS ? pick(language, ...CODE_TEXTS[problem as keyof typeof CODE_TEXTS]) : tc[problem as Exclude<typeof problem, keyof typeof CODE_TEXTS>]);
      return;
    }
    setSaving(true);
    setFormError('');
    try {
      const body = campaignBody(values, businessId);
      if (editingId) await updateCampaign(editingId, body);
      else await createCampaign(body);
      setFormOpen(false);
      void load();
      show({ kind: 'success', text: editingId ? tc.updated : tc.created });
    } catch (error) {
      setFormError(refusalText(error, language, pick(language, 'Hata oluştu', 'An error occurred')));
    } finally {
      setSaving(false);
    }
  };

  const toggle = async (c: Campaign) => {
    setSwitching(c.campaignId);
    try {
      await updateCampaign(c.campaignId, { isActive: !c.isActive });
      setCampaigns((list) => list.map((x) => (x.campaignId === c.campaignId ? { ...x, isActive: !c.isActive } : x)));
    } catch (error) {
      show({ kind: 'error', text: refusalText(error, language, tc.statusFailed) });
    } finally {
      setSwitching(null);
    }
  };

  const confirmDelete = async () => {
    const target = deleting;
    setDeleting(null);
    if (!target) return;
    try {
      await deleteCampaign(target.campaignId);
      setCampaigns((list) => list.filter((x) => x.campaignId !== target.campaignId));
      show({ kind: 'success', text: tc.deleted });
    } catch (error) {
      show({ kind: 'error', text: refusalText(error, language, tc.deleteFailed) });
    }
  };
  const closeDelete = useCallback(() => setDeleting(null), []);

  const now = new Date();
  return (
    <div className="mx-auto flex max-w-5xl flex-col gap-5" data-testid="campaigns-page">
      {notice ? (
        <div
          role="status"
          className={cn(
            'flex items-center gap-2 rounded-lg px-4 py-3 text-sm font-medium',
            notice.kind === 'success' ? 'bg-green-100 text-green-900 dark:bg-green-500/15 dark:text-green-200' : 'bg-red-100 text-red-900 dark:bg-red-500/15 dark:text-red-200',
          )}
          data-testid="campaign-notice"
        >
          <AlertCircle className="size-4 shrink-0" aria-hidden />
          {notice.text}
        </div>
      ) : null}

      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h1 className="flex items-center gap-2 text-2xl font-bold">
            <Megaphone className="size-6 text-primary-text" aria-hidden /> {tc.title}
          </h1>
          <p className="text-sm text-muted-foreground">{tc.description}</p>
        </div>
        <WriteGate can={business}>
          <button type="button" className="btn-primary" onClick={openNew} data-testid="new-campaign">
            <Plus className="size-4" aria-hidden /> {tc.newCampaign}
          </button>
        </WriteGate>
      </div>
      <RoleNotice can={business} />

      {loading ? (
        <div className="card flex justify-center p-10">
          <BrandLoader label="Yükleniyor..." size={120} />
        </div>
      ) : campaigns.length === 0 ? (
        <div className="card flex flex-col items-center gap-2 p-10 text-center" data-testid="campaigns-empty">
          <Tag className="size-10 text-muted-foreground" aria-hidden />
          <h2 className="text-lg font-semibold">{tc.noCampaigns}</h2>
          <p className="text-sm text-muted-foreground">{tc.noCampaignsDesc}</p>
          <WriteGate can={business}>
            <button type="button" className="btn-primary mt-2" onClick={openNew}>
              <Plus className="size-4" aria-hidden /> {tc.createFirst}
            </button>
          </WriteGate>
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-3" data-testid="campaign-grid">
          {campaigns.map((c) => {
            const state = runState(c, now);
            const style = STATE_STYLE[state];
            const expired = state === 'expired';
            const scope = c.appliesTo ?? 'all';
            return (
              <article
                key={c.campaignId}
                className={cn('card flex flex-col gap-3 p-4', state === 'active' && 'border-green-500', expired && 'border-dashed bg-muted/50')}
                data-testid="campaign-card"
                data-campaign-id={c.campaignId}
                data-state={state}
              >
                <div className="flex items-start justify-between gap-2">
                  <div className="min-w-0">
                    <h3 className="truncate font-semibold">{c.name}</h3>
                    {c.description ? <p className="line-clamp-2 text-sm text-muted-foreground">{c.description}</p> : null}
                  </div>
                  <span className={cn('shrink-0 rounded-full px-2 py-0.5 text-xs font-medium', style.chip)} data-testid="campaign-state">
                    {tc[style.key]}
                  </span>
                </div>
                <div>
                  {/* An ended campaign is drawn faded, its texts still readable. */}
                  <p className={cn('flex items-center gap-1.5 text-lg font-bold', expired ? 'text-muted-foreground' : 'text-primary-text')}>
                    {c.discountType === 'percentage' ? <Percent className="size-4" aria-hidden /> : <TrendingDown className="size-4" aria-hidden />}
                    {discountText(c, tc.discount)}
                  </p>
                  {(c.minOrderAmount ?? 0) > 0 ? <p className="text-xs text-muted-foreground">Min. {c.minOrderAmount} TL</p> : null}
                </div>
                <div className="flex flex-wrap gap-1.5 text-xs">
                  <span className="inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5">
                    <Clock className="size-3" aria-hidden /> {dateRange(c)}
                  </span>
                  <span className="inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5">
                    {scope === 'services' ? <Scissors className="size-3" aria-hidden /> : <ShoppingBag className="size-3" aria-hidden />}
                    {scope === 'products' ? tc.appliesToProducts : scope === 'services' ? tc.appliesToServices : tc.appliesToAll}
                  </span>
                  <span className="inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5" data-testid="campaign-usage">
                    {usageCount(c)} {tc.usage}
                  </span>
                  {c.couponType === 'code' && c.couponCode ? (
                    <span className="inline-flex items-center gap-1 rounded-full bg-muted px-2 py-0.5 font-mono">
                      <Tag className="size-3" aria-hidden /> {c.couponCode}
                    </span>
                  ) : null}
                </div>
                <div className="mt-auto flex items-center justify-between border-t border-border pt-3">
                  <WriteGate can={business} className="flex flex-1 items-center justify-between">
                  <div className="flex items-center gap-2 text-sm">
                    {switching === c.campaignId ? (
                      <Loader2 className="size-5 animate-spin text-muted-foreground" aria-label={pick(language, 'Değiştiriliyor', 'Switching')} />
                    ) : (
                      <button
                        type="button"
                        role="switch"
                        aria-checked={c.isActive}
                        aria-label={`${c.name}: ${c.isActive ? tc.open : tc.closed}`}
                        disabled={expired}
                        onClick={() => void toggle(c)}
                        data-testid="campaign-switch"
                        className={cn(
                          'relative inline-flex h-5 w-10 shrink-0 items-center rounded-full transition-colors disabled:cursor-not-allowed',
                          c.isActive ? 'bg-primary' : 'bg-zinc-300 dark:bg-zinc-600',
                        )}
                      >
                        <span className={cn('inline-block size-4 rounded-full bg-white shadow transition-transform', c.isActive ? 'translate-x-5' : 'translate-x-0.5')} />
                      </button>
                    )}
                    <span>{c.isActive ? tc.open : tc.closed}</span>
                  </div>
                  <div className="flex gap-1">
                    <button type="button" className="btn-ghost h-8 px-2" title={tc.editBtn} aria-label={`${tc.editBtn}: ${c.name}`} onClick={() => openEdit(c)}>
                      <Pencil className="size-4" aria-hidden />
                    </button>
                    <button
                      type="button"
                      className="btn-ghost h-8 px-2 text-red-700 dark:text-red-400"
                      title={tc.deleteBtn}
                      aria-label={`${tc.deleteBtn}: ${c.name}`}
                      onClick={() => setDeleting(c)}
                    >
                      <Trash2 className="size-4" aria-hidden />
                    </button>
                  </div>
                  </WriteGate>
                </div>
              </article>
            );
          })}
        </div>
      )}

      {formOpen ? (
        <CampaignForm
          values={values}
          onChange={setValues}
          editing={!!editingId}
          saving={saving}
          error={formError}
          onSave={() => void save()}
          onClose={closeForm}
        />
      ) : null}

      {deleting ? (
        <ModalOverlay onClose={closeDelete}>
          <div role="alertdialog" aria-modal="true" aria-labelledby="campaign-delete-title" className="card w-full max-w-md p-6 text-center">
            <div className="mx-auto mb-4 flex size-12 items-center justify-center rounded-full bg-destructive/10 text-red-700 dark:text-red-400">
              <Trash2 className="size-6" aria-hidden />
            </div>
            <h2 id="campaign-delete-title" className="text-lg font-semibold">
              {tc.deleteModal}
            </h2>
            <p className="mt-2 text-sm text-muted-foreground">
              <strong className="text-foreground">{deleting.name}</strong> {tc.deleteConfirm}
            </p>
            <div className="mt-5 flex justify-center gap-2">
              <button type="button" className="btn-secondary" onClick={closeDelete}>
                {tc.cancelBtn}
              </button>
              <button type="button" className="btn-danger" onClick={() => void confirmDelete()} data-testid="confirm-delete">
                {tc.deleteBtn}
              </button>
            </div>
          </div>
        </ModalOverlay>
      ) : null}
    </div>
  );
}

function Choice<T extends string>({ options, value, onChange, label }: { options: [T, string][]; value: T; onChange: (v: T) => void; label: string }) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-wrap gap-2">
      {options.map(([v, text]) => (
        <button
          key={v}
          type="button"
          role="radio"
          aria-checked={value === v}
          onClick={() => onChange(v)}
          className={cn(
            'rounded-lg border px-3 py-2 text-sm font-medium transition-colors',
            value === v ? 'border-primary bg-primary/10 text-primary-text' : 'border-border hover:bg-muted',
          )}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

function CampaignForm({
  values,
  onChange,
  editing,
  saving,
  error,
  onSave,
  onClose,
}: {
  values: FormValues;
  onChange: (v: FormValues) => void;
  editing: boolean;
  saving: boolean;
  error: string;
  onSave: () => void;
  onClose: () => void;
}) {
  const { t } = useTranslation();
  const tc = t.campaigns;
  const set = <K extends keyof FormValues>(key: K, value: FormValues[K]) => onChange({ ...values, [key]: value });
  const percent = values.discountType === 'percentage';
  return (
    <ModalOverlay onClose={onClose} closeOnBackdrop={!saving}>
      <form
        role="dialog"
        aria-modal="true"
        aria-labelledby="campaign-form-title"
        className="card flex max-h-[90vh] w-full max-w-3xl flex-col overflow-hidden"
        onSubmit={(e) => {
          e.preventDefault();
          onSave();
        }}
        noValidate
        data-testid="campaign-form"
      >
        <div className="flex items-center justify-between border-b border-border px-6 py-4">
          <h2 id="campaign-form-title" className="text-lg font-semibold">
            {editing ? tc.editModal : tc.newModal}
          </h2>
          <button type="button" className="btn-ghost h-8 px-2" onClick={onClose} disabled={saving} aria-label={tc.cancelBtn}>
            <X className="size-4" aria-hidden />
          </button>
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto px-6 py-4">
          <label className="flex flex-col gap-1 text-sm font-medium">
            <span>
              {tc.campaignName} <span className="text-red-700 dark:text-red-400">*</span>
            </span>
            <input className="input" value={values.name} placeholder={tc.campaignNamePlaceholder} onChange={(e) => set('name', e.target.value)} name="name" />
          </label>
          <label className="flex flex-col gap-1 text-sm font-medium">
            {tc.description2}
            <textarea
              className="input min-h-16"
              rows={2}
              value={values.description}
              placeholder={tc.descriptionPlaceholder}
              onChange={(e) => set('description', e.target.value)}
              name="description"
            />
          </label>
          <div className="flex flex-col gap-1 text-sm font-medium">
            <span>
              {tc.discountType} <span className="text-red-700 dark:text-red-400">*</span>
            </span>
            <Choice
              label={tc.discountType}
              value={values.discountType}
              onChange={(v) => set('discountType', v)}
              options={[
                ['percentage', tc.percentage],
                ['fixed', tc.fixed],
              ]}
            />
          </div>
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
            <label className="flex flex-col gap-1 text-sm font-medium">
              <span>
                {percent ? tc.discountPercent : tc.discountTL} <span className="text-red-700 dark:text-red-400">*</span>
              </span>
              <input
                className="input"
                type="number"
                min={0}
                step="0.01"
                max={percent ? 100 : undefined}
                placeholder={percent ? '20' : '50'}
                value={values.discountValue}
                onChange={(e) => set('discountValue', e.target.value)}
                name="discountValue"
              />
            </label>
            <label className="flex flex-col gap-1 text-sm font-medium">
              {tc.minOrder}
              <input className="input" type="number" min={0} step="0.01" placeholder="0" value={values.minOrderAmount} onChange={(e) => set('minOrderAmount', e.target.value)} name="minOrderAmount" />
            </label>
          </div>
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-2">
            <label className="flex flex-col gap-1 text-sm font-medium">
              <span>
                {tc.startDate} <span className="text-red-700 dark:text-red-400">*</span>
              </span>
              <input className="input" type="date" value={values.startDate} onChange={(e) => set('startDate', e.target.value)} name="startDate" />
            </label>
            <label className="flex flex-col gap-1 text-sm font-medium">
              <span>
                {tc.endDate} <span className="text-red-700 dark:text-red-400">*</span>
              </span>
              <input className="input" type="date" value={values.endDate} onChange={(e) => set('endDate', e.target.value)} name="endDate" />
            </label>
          </div>
          <div className="flex flex-col gap-1 text-sm font-medium">
            {tc.appliesTo}
            <Choice
              label={tc.appliesTo}
              value={values.appliesTo}
              onChange={(v) => set('appliesTo', v)}
              options={[
                ['all', tc.appliesToAll],
                ['products', tc.appliesToProducts],
                ['services', tc.appliesToServices],
              ]}
            />
          </div>
          <label className="flex flex-col gap-1 text-sm font-medium">
            {tc.maxUsage}
            <input
              className="input"
              type="number"
              min={1}
              placeholder={tc.maxUsagePlaceholder}
              value={values.maxUsageCount}
              onChange={(e) => set('maxUsageCount', e.target.value)}
              name="maxUsageCount"
            />
          </label>
          <div className="flex flex-col gap-1 text-sm font-medium">
            {tc.couponTypeLabel}
            <Choice
              label={tc.couponTypeLabel}
              value={values.couponType}
              onChange={(v) => set('couponType', v)}
              options={[
                ['none', tc.couponTypeNone],
                ['code', tc.couponTypeCode],
                ['selectable', tc.couponTypeSelectable],
              ]}
            />
            {values.couponType === 'code' ? (
              <input
                className="input mt-2 font-mono uppercase"
                aria-label={tc.couponCodeLabel}
                placeholder={tc.couponCodePlaceholder}
                value={values.couponCode}
                onChange={(e) => set('couponCode', codeCapitals(e.target.value))}
                name="couponCode"
              />
            ) : null}
          </div>
          {error ? (
            <p role="alert" className="flex items-center gap-2 text-sm text-red-700 dark:text-red-400" data-testid="campaign-form-error">
              <AlertCircle className="size-4 shrink-0" aria-hidden /> {error}
            </p>
          ) : null}
        </div>
        <div className="flex justify-end gap-2 border-t border-border px-6 py-4">
          <button type="button" className="btn-secondary" onClick={onClose} disabled={saving}>
            {tc.cancelBtn}
          </button>
          <button type="submit" className="btn-primary" disabled={saving} data-testid="campaign-save">
            {saving ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
            {editing ? tc.updateBtn : tc.createBtn}
          </button>
        </div>
      </form>
    </ModalOverlay>
  );
}
