import { useCallback, useEffect, useRef, useState } from 'react';
import { CreditCard, RefreshCw, Save, Undo2 } from 'lucide-react';
import { EmptyState } from '@/components/ui/EmptyState';
import { PageLoader } from '@/components/ui/BrandLoader';
import { PaymentMethodsEditor } from '@/components/payment/PaymentMethodsEditor';
import { fetchPaymentSettings, saveFeatures, savePaymentSettings } from '@/components/payment/api';
import { DEFAULT_PAYMENT_SETTINGS, ownFeaturesToSave, type PaymentSettings } from '@/components/payment/model';
import { pick, useTranslation } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { apiErrorMessage } from '@/lib/api';
import { useAppStore } from '@/store/appStore';
import { fetchBusinessFeatures } from './api';

const FLASH_MS = 2000;
const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(b);

/** The payment methods of the business (or the selected branch) on a page of their own. */
export function PaymentPage() {
  const { language } = useTranslation();
  const p = (tr: string, en: string) => pick(language, tr, en);
  const businessId = useAppStore((s) => s.businessId);
  const branchId = useAppStore((s) => s.selectedBranchId);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  // Which business and branch the editor holds settings of; null until they are loaded. Only loaded settings
  // are ever shown or saved: the defaults written over real settings would drop the provider's stored fields.
  const [loadedFor, setLoadedFor] = useState<string | null>(null);
  const [settings, setSettings] = useState<PaymentSettings>(DEFAULT_PAYMENT_SETTINGS);
  const [settingsBase, setSettingsBase] = useState<PaymentSettings>(DEFAULT_PAYMENT_SETTINGS);
  const [status, setStatus] = useState<string | null>(null);
  const [features, setFeatures] = useState<Record<string, boolean>>({});
  const [featuresBase, setFeaturesBase] = useState<Record<string, boolean>>({});
  // The branch's own features (null for the business): what a branch save starts from.
  const [ownFeatures, setOwnFeatures] = useState<Record<string, boolean> | null>(null);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const load = useCallback(async () => {
    if (!businessId) return;
    setLoading(true);
    setError('');
    setLoadedFor(null);
    try {
      const [pay, f] = await Promise.all([fetchPaymentSettings(businessId, branchId), fetchBusinessFeatures(businessId, branchId)]);
      setSettings(pay.paymentSettings);
      setSettingsBase(pay.paymentSettings);
      setStatus(pay.status);
      setFeatures(f.merged);
      setFeaturesBase(f.merged);
      setOwnFeatures(f.own);
      setLoadedFor(`${businessId}|${branchId ?? ''}`);
    } catch (err) {
      setError(apiErrorMessage(err, 'Yüklenemedi'));
    } finally {
      setLoading(false);
    }
  }, [businessId, branchId]);

  useEffect(() => {
    void load();
  }, [load]);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );

  if (!businessId) return <EmptyState title={p('Lütfen sol menüden bir işletme seçin.', 'Please select a business from the sidebar.')} />;

  const loaded = loadedFor === `${businessId}|${branchId ?? ''}`;
  const settingsDirty = !same(settings, settingsBase);
  const featuresDirty = !same(features, featuresBase);
  const dirty = loaded && (settingsDirty || featuresDirty);

  const save = async () => {
    setSaving(true);
    setError('');
    try {
      if (settingsDirty) {
        await savePaymentSettings(businessId, branchId, settings);
        setSettingsBase(settings);
      }
      if (featuresDirty) {
        const own = ownFeatures ? ownFeaturesToSave(ownFeatures, featuresBase, features) : features;
        await saveFeatures(businessId, branchId, own);
        if (ownFeatures) setOwnFeatures(own);
        setFeaturesBase(features);
        useAppStore.getState().setBusinessFeatures(features);
      }
      setSaved(true);
      if (timer.current) clearTimeout(timer.current);
      timer.current = setTimeout(() => setSaved(false), FLASH_MS);
    } catch (err) {
      setError(refusalText(err, language, 'Kaydedilemedi'));
    } finally {
      setSaving(false);
    }
  };

  const statusText = saved
    ? p('✓ Kaydedildi.', '✓ Saved.')
    : saving
      ? p('Kaydediliyor...', 'Saving...')
      : dirty
        ? p('Kaydedilmemiş değişiklikler var.', 'You have unsaved changes.')
        : p('Değişiklik yok.', 'No changes.');

  return (
    <div className="flex min-h-full flex-col gap-4" data-testid="payment-page">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h2 className="flex items-center gap-2 text-2xl font-bold">
          <CreditCard className="size-6" aria-hidden="true" />
          {p('Ödeme Ayarları', 'Payment Settings')}
        </h2>
        <button type="button" className="btn-secondary" onClick={() => void load()} disabled={loading}>
          <RefreshCw className="size-4" aria-hidden="true" />
          {p('Yenile', 'Refresh')}
        </button>
      </div>
      {error ? (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200">
          {error}
        </div>
      ) : null}
      <div className="flex-1">
        {loading ? (
          <PageLoader />
        ) : loaded ? (
          <PaymentMethodsEditor language={language} settings={settings} status={status} features={features} onSettings={setSettings} onFeatures={setFeatures} />
        ) : null}
      </div>
      <div className="sticky bottom-0 flex flex-wrap items-center justify-between gap-3 rounded-xl border border-border bg-card p-3 shadow-lg">
        <span className="text-sm text-muted-foreground" aria-live="polite">
          {statusText}
        </span>
        <div className="flex gap-2">
          <button
            type="button"
            className="btn-secondary"
            disabled={!dirty || saving}
            onClick={() => {
              setSettings(settingsBase);
              setFeatures(featuresBase);
            }}
          >
            <Undo2 className="size-4" aria-hidden="true" />
            {p('Geri Al', 'Revert')}
          </button>
          <button type="button" className="btn-primary" disabled={!dirty || saving} onClick={() => void save()}>
            <Save className="size-4" aria-hidden="true" />
            {saving ? p('Kaydediliyor...', 'Saving...') : p('Kaydet', 'Save')}
          </button>
        </div>
      </div>
    </div>
  );
}
