import { useCallback, useEffect, useRef, useState } from 'react';
import { RefreshCw, Save, Undo2 } from 'lucide-react';
import { EmptyState } from '@/components/ui/EmptyState';
import { useUnsavedChangesStore, type PendingAction } from '@/components/ui/unsavedChanges';
import { PaymentMethodsEditor } from '@/components/payment/PaymentMethodsEditor';
import { RoomCatalogue } from '@/components/rooms/RoomCatalogue';
import { SubscriptionView } from '@/components/payment/SubscriptionView';
import { fetchPackages, fetchPaymentSettings, fetchSubscription, saveFeatures, savePaymentSettings } from '@/components/payment/api';
import { DEFAULT_PAYMENT_SETTINGS, ownFeaturesToSave, type Package, type PaymentSettings, type Subscription } from '@/components/payment/model';
import { pick, useTranslation } from '@/i18n';
import { refusalText } from '@/components/ui/Refusal';
import { apiErrorMessage } from '@/lib/api';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { ALLOWED, useCan, type WriteFamily } from '@/lib/permissions';
import { fetchBusiness, fetchCategories, fetchReviewPhotos, saveBranch, saveBusiness, uploadPicture } from './api';
import { checkCategories, type Category } from './categories';
import { FeaturesTab } from './FeaturesTab';
import { GalleryTab } from './GalleryTab';
import { GeneralTab } from './GeneralTab';
import { HoursTab } from './HoursTab';
import {
  NO_SAVE_TABS,
  STATUS_TEXT,
  TAB_LABELS,
  branchProfileBody,
  businessProfileBody,
  findBranch,
  isHotel,
  keepReviewPhotos,
  profileDirty,
  profileFrom,
  readHours,
  sameJson,
  saveStatus,
  takeStartTab,
  uploadFolder,
  visibleTabs,
  type DayHours,
  type ProfileForm,
  type SettingsBusiness,
  type TabKey,
} from './model';
import { NotificationsTab } from './NotificationsTab';
import { ReviewsTab } from './ReviewsTab';

const FLASH_MS = 2000;

const keyOf = (v: { id?: unknown; _id?: unknown } | null | undefined) => (v ? String(v.id ?? v._id ?? '') : '');

function featuresOf(business: SettingsBusiness, branch: { features?: Record<string, boolean> } | null): Record<string, boolean> {
  // A branch keeps only what differs from its business: its features are the business's with its own on top.
  return branch ? { ...(business.features ?? {}), ...(branch.features ?? {}) } : { ...(business.features ?? {}) };
}

/** Business settings: profile, hours, features, payment, subscription, notifications, gallery, reviews. */
export function SettingsPage() {
  const { language } = useTranslation();
  const p = useCallback((tr: string, en: string) => pick(language, tr, en), [language]);
  const businessId = useAppStore((s) => s.businessId);
  const branchId = useAppStore((s) => s.selectedBranchId);
  const businessObjectId = useAppStore((s) => s.businessObjectId);

  const [business, setBusiness] = useState<SettingsBusiness | null>(null);
  const [categories, setCategories] = useState<Category[]>([]);
  const [loading, setLoading] = useState(false);
  const [error, setError] = useState('');
  const [tab, setTab] = useState<TabKey>(() => takeStartTab(visibleTabs(true), typeof window === 'undefined' ? undefined : window.sessionStorage));

  const [profile, setProfile] = useState<ProfileForm | null>(null);
  const [profileBase, setProfileBase] = useState<ProfileForm | null>(null);
  const [hours, setHours] = useState<DayHours[]>([]);
  const [hoursBase, setHoursBase] = useState<DayHours[]>([]);
  const [features, setFeatures] = useState<Record<string, boolean>>({});
  const [featuresBase, setFeaturesBase] = useState<Record<string, boolean>>({});
  const [gallery, setGallery] = useState<string[]>([]);
  const [galleryBase, setGalleryBase] = useState<string[]>([]);
  const [payment, setPayment] = useState<PaymentSettings>(DEFAULT_PAYMENT_SETTINGS);
  const [paymentBase, setPaymentBase] = useState<PaymentSettings>(DEFAULT_PAYMENT_SETTINGS);
  const [providerStatus, setProviderStatus] = useState<string | null>(null);
  const [subscription, setSubscription] = useState<Subscription | null>(null);
  const [packages, setPackages] = useState<Package[]>([]);
  // Loading from the start, so the editor never shows defaults that the answer then replaces.
  const [paymentLoading, setPaymentLoading] = useState(true);
  const [photos, setPhotos] = useState<{ src: string; source: 'google' | 'yandex' }[]>([]);
  const [photosLoading, setPhotosLoading] = useState(false);
  const [reviewLinks, setReviewLinks] = useState({ googleUrl: '', yandexUrl: '' });

  const [saving, setSaving] = useState(false);
  const [flashed, setFlashed] = useState<TabKey | null>(null);
  const [uploading, setUploading] = useState(false);
  const flashTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const loadSeq = useRef(0);

  const branch = findBranch(business, branchId);
  const hotel = isHotel(business?.businessType, business?.modules);
  const tabs = visibleTabs(hotel);

  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    setError('');
    if (!businessId) {
      setBusiness(null);
      setLoading(false);
      return;
    }
    setLoading(true);
    try {
      const [found, tree] = await Promise.all([fetchBusiness(businessId), fetchCategories()]);
      if (seq !== loadSeq.current) return;
      setBusiness(found);
      setCategories(tree);
      if (found) {
        const store = useAppStore.getState();
        store.setBusinessFeatures(featuresOf(found, findBranch(found, store.selectedBranchId)));
        store.setBusinessType(found.businessType ?? 'classic');
        store.setModules(found.modules ?? {});
      }
    } catch (err) {
      if (seq === loadSeq.current) setError(apiErrorMessage(err, 'Hata'));
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  // The outside review links are kept while the page is open; the Google one starts as the business's map link.
  const businessKey = keyOf(business);
  useEffect(() => {
    setReviewLinks({ googleUrl: typeof business?.googleMapsUrl === 'string' ? business.googleMapsUrl : '', yandexUrl: '' });
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [businessKey]);

  // The forms and their copies follow the subject: another business or branch, or a reload.
  const subjectKey = `${keyOf(business)}:${keyOf(branch)}`;
  useEffect(() => {
    if (!business) return;
    const b = findBranch(business, branchId);
    const form = profileFrom(business, b);
    setProfile(form);
    setProfileBase(form);
    const h = readHours((b ?? business).workingHours);
    setHours(h);
    setHoursBase(h);
    const f = featuresOf(business, b);
    setFeatures(f);
    setFeaturesBase(f);
    const g = Array.isArray(business.gallery) ? business.gallery.filter((u): u is string => typeof u === 'string') : [];
    setGallery(g);
    setGalleryBase(g);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [business, subjectKey]);

  // Payment, subscription and packages: loaded together per business and branch; failures leave defaults.
  useEffect(() => {
    if (!businessId) return;
    let live = true;
    setPaymentLoading(true);
    void Promise.all([
      fetchPaymentSettings(businessId, branchId).catch(() => null),
      fetchSubscription(businessId).catch(() => null),
      fetchPackages().catch(() => [] as Package[]),
    ]).then(([pay, sub, pkgs]) => {
      if (!live) return;
      if (pay) {
        setPayment(pay.paymentSettings);
        setPaymentBase(pay.paymentSettings);
        setProviderStatus(pay.status);
      }
      setSubscription(sub);
      setPackages(pkgs);
      setPaymentLoading(false);
    });
    return () => {
      live = false;
    };
  }, [businessId, branchId]);

  useEffect(() => {
    if (!businessId) return;
    let live = true;
    setPhotosLoading(true);
    fetchReviewPhotos(businessId)
      .then((list) => live && setPhotos(keepReviewPhotos(list)))
      .catch(() => live && setPhotos([]))
      .finally(() => live && setPhotosLoading(false));
    return () => {
      live = false;
    };
  }, [businessId]);

  useEffect(() => {
    if (tab === 'rooms' && business && !hotel) setTab('general');
  }, [tab, business, hotel]);

  useEffect(
    () => () => {
      if (flashTimer.current) clearTimeout(flashTimer.current);
    },
    [],
  );

  const featuresDirty = !sameJson(features, featuresBase);
  const dirtyOf = (k: TabKey): boolean => {
    switch (k) {
      case 'general':
        return !!profile && !!profileBase && profileDirty(profile, profileBase);
      case 'hours':
        return !sameJson(hours, hoursBase);
      case 'features':
        return featuresDirty;
      case 'payment':
        return !sameJson(payment, paymentBase) || featuresDirty;
      case 'gallery':
        return !sameJson(gallery, galleryBase);
      default:
        return false;
    }
  };

  const flash = (k: TabKey) => {
    setFlashed(k);
    if (flashTimer.current) clearTimeout(flashTimer.current);
    flashTimer.current = setTimeout(() => setFlashed(null), FLASH_MS);
  };

  const persistFeatures = async () => {
    await saveFeatures(businessId!, branch ? keyOf(branch) : null, branch ? ownFeaturesToSave(branch.features ?? {}, featuresBase, features) : features);
    useAppStore.getState().setBusinessFeatures(features);
    setFeaturesBase(features);
  };

  /** Saves one tab; true when it was written. Failures show in the red card and keep the edits. */
  const saveTab = async (k: TabKey): Promise<boolean> => {
    if (!businessId || !business || !profile) return false;
    setError('');
    const bid = branch ? keyOf(branch) : null;
    // The business's categories are checked before anything is sent; a branch has none.
    const check = k === 'general' && !bid ? checkCategories(profile.categoryIds, profile.primaryCategoryId) : null;
    if (check && !check.ok) {
      setError(check.error);
      return false;
    }
    setSaving(true);
    try {
      switch (k) {
        case 'general':
          if (check?.ok) await saveBusiness(businessId, businessProfileBody(profile, check.categoryIds, check.primaryCategoryId));
          else await saveBranch(businessId, branchProfileBody(bid!, profile));
          break;
        case 'hours':
          if (bid) await saveBranch(businessId, { id: bid, workingHours: hours });
          else await saveBusiness(businessId, { workingHours: hours });
          break;
        case 'features':
          await persistFeatures();
          break;
        case 'payment':
          if (!sameJson(payment, paymentBase)) {
            await savePaymentSettings(businessId, bid, payment);
            setPaymentBase(payment);
          }
          if (featuresDirty) await persistFeatures();
          break;
        case 'gallery':
          await saveBusiness(businessId, { gallery });
          break;
        default:
          return false;
      }
      if (k !== 'payment' || featuresDirty) await load();
      flash(k);
      return true;
    } catch (err) {
      setError(refusalText(err, language, 'Kaydedilemedi'));
      return false;
    } finally {
      setSaving(false);
    }
  };

  const revertTab = (k: TabKey) => {
    if (k === 'general' && profileBase) setProfile(profileBase);
    if (k === 'hours') setHours(hoursBase);
    if (k === 'features') setFeatures(featuresBase);
    if (k === 'payment') {
      setPayment(paymentBase);
      setFeatures(featuresBase);
    }
    if (k === 'gallery') setGallery(galleryBase);
  };

  // The frame's guard: leaving the page (or switching business or branch) with unsaved edits on any tab asks first.
  const dirtyTabs = tabs.filter(dirtyOf);
  const anyDirty = dirtyTabs.length > 0;
  const latest = useRef({ dirtyTabs, saveTab, revertTab });
  latest.current = { dirtyTabs, saveTab, revertTab };
  useEffect(() => {
    useUnsavedChangesStore.getState().setDirty(anyDirty);
  }, [anyDirty]);
  useEffect(() => {
    const guard = useUnsavedChangesStore.getState();
    guard.registerCallbacks(
      async () => {
        // The edits as they stand now: each save reloads the business, which refills the forms.
        const { dirtyTabs: tabsToSave, saveTab: save } = latest.current;
        for (const k of tabsToSave) if (!(await save(k))) throw new Error('not saved');
      },
      () => latest.current.dirtyTabs.forEach((k) => latest.current.revertTab(k)),
      (action: PendingAction) => action.run?.(),
    );
    return () => useUnsavedChangesStore.getState().reset();
  }, []);

  const uploadFor = async (kind: 'cover' | 'logo' | 'gallery', file: File) =>
    uploadPicture(file, uploadFolder(businessId!, branch ? keyOf(branch) : null, kind));

  const onUpload = async (kind: 'cover' | 'logo', file: File) => {
    setError('');
    try {
      const url = await uploadFor(kind, file);
      setProfile((f) => (f ? { ...f, [kind === 'cover' ? 'coverImage' : 'logo']: url } : f));
    } catch (err) {
      setError(refusalText(err, language, p('Dosya yüklenemedi.', 'Upload failed.')));
    }
  };

  const onAddPhotos = async (files: File[]) => {
    setError('');
    setUploading(true);
    try {
      const urls: string[] = [];
      for (const file of files) urls.push(await uploadFor('gallery', file));
      setGallery((g) => [...g, ...urls]);
    } catch (err) {
      setError(refusalText(err, language, p('Dosya yüklenemedi.', 'Upload failed.')));
    } finally {
      setUploading(false);
    }
  };

  const onTabWheel = (e: React.WheelEvent<HTMLDivElement>) => {
    if (Math.abs(e.deltaY) > Math.abs(e.deltaX)) e.currentTarget.scrollLeft += e.deltaY;
  };

  if (!businessId) {
    return <EmptyState title={p('Lütfen sol menüden bir işletme seçin.', 'Please select a business from the sidebar.')} />;
  }

  const hasSave = !NO_SAVE_TABS.includes(tab);
  const dirty = dirtyOf(tab);
  const status = saveStatus({ hasSave, flashed: flashed === tab, saving, dirty });
  const canAct = hasSave && dirty && !saving;
  // What saving this tab writes: a branch's own settings, or the business's (the gallery, reviews and rooms always).
  const tabFamily: WriteFamily | null =
    tab === 'subscription' || tab === 'notifications' ? null : branch && ['general', 'hours', 'features', 'payment'].includes(tab) ? 'branchSettings' : 'business';
  const tabWrite = useCan(tabFamily ?? 'business');
  const tabCan = tabFamily ? tabWrite : { allowed: true, reason: '' };
  const title = branch ? `${branch.name || p('Şube', 'Branch')} — ${p('Ayarlar', 'Settings')}` : business?.name || p('Ayarlar', 'Settings');
  const subtitle = branch
    ? p('Şubenizin detaylarını, saatlerini ve özelliklerini yönetin.', 'Manage branch details, hours, and features.')
    : business?.name || p('İşletme ayarlarını yönetin.', 'Manage business settings.');

  return (
    <div className="flex min-h-full flex-col gap-4" data-testid="settings-page">
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="text-2xl font-bold" data-testid="settings-title">
            {title}
          </h2>
          <p className="text-sm text-muted-foreground">{subtitle}</p>
        </div>
        <button type="button" className="btn-secondary" onClick={() => void load()} disabled={loading}>
          <RefreshCw className={cn('size-4', loading && 'animate-spin')} aria-hidden="true" />
          {p('Yenile', 'Refresh')}
        </button>
      </div>

      {error ? (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200" data-testid="settings-error">
          {error}
        </div>
      ) : null}

      {loading && !business ? (
        <p className="text-sm text-muted-foreground">{p('Yükleniyor...', 'Loading...')}</p>
      ) : !business ? (
        loading ? null : <EmptyState title={p('İşletme bulunamadı.', 'Business not found.')} />
      ) : !profile ? null : (
        <>
          <div role="tablist" className="flex gap-2 overflow-x-auto pb-1" onWheel={onTabWheel}>
            {tabs.map((k) => (
              <button
                key={k}
                type="button"
                role="tab"
                aria-selected={tab === k}
                data-tab={k}
                onClick={() => setTab(k)}
                className={cn(
                  'h-9 shrink-0 rounded-lg border px-3 text-sm font-medium',
                  tab === k ? 'border-primary bg-primary text-primary-foreground' : 'border-border bg-card hover:bg-accent',
                )}
              >
                {p(...TAB_LABELS[k])}
              </button>
            ))}
          </div>

          <RoleNotice can={tabCan} />
          <div className="flex-1" role="tabpanel">
            {/* The reviews and rooms tabs stay readable and gate their own writes. */}
            <WriteGate can={tab === 'reviews' || tab === 'rooms' ? ALLOWED : tabCan}>
            {tab === 'general' ? (
              <GeneralTab
                language={language}
                form={profile}
                onChange={(patch) => setProfile((f) => (f ? { ...f, ...patch } : f))}
                branchName={branch ? (branch.name ?? '') : null}
                businessSlug={business.slug ?? ''}
                rating={business.rating}
                categories={categories}
                onUpload={(kind, file) => void onUpload(kind, file)}
              />
            ) : tab === 'hours' ? (
              <HoursTab language={language} hours={hours} onChange={setHours} />
            ) : tab === 'features' ? (
              <FeaturesTab language={language} features={features} onChange={setFeatures} />
            ) : tab === 'payment' ? (
              paymentLoading ? (
                <p className="text-sm text-muted-foreground">{p('Ödeme ayarları yükleniyor...', 'Loading payment settings...')}</p>
              ) : (
                <PaymentMethodsEditor language={language} settings={payment} status={providerStatus} features={features} onSettings={setPayment} onFeatures={setFeatures} />
              )
            ) : tab === 'subscription' ? (
              <SubscriptionView language={language} loading={paymentLoading} subscription={subscription} packages={packages} />
            ) : tab === 'notifications' ? (
              <NotificationsTab language={language} />
            ) : tab === 'gallery' ? (
              <GalleryTab
                language={language}
                gallery={gallery}
                uploading={uploading}
                onAdd={(files) => void onAddPhotos(files)}
                onRemove={(url) => setGallery((g) => g.filter((u) => u !== url))}
                photos={photos}
                photosLoading={photosLoading}
              />
            ) : tab === 'reviews' ? (
              <ReviewsTab
                key={businessId}
                language={language}
                businessId={businessId}
                businessObjectId={businessObjectId}
                googleUrl={reviewLinks.googleUrl}
                yandexUrl={reviewLinks.yandexUrl}
                onLinks={(links) => setReviewLinks((l) => ({ ...l, ...links }))}
                onSaveError={setError}
                can={tabCan}
              />
            ) : tab === 'rooms' ? (
              <RoomCatalogue compact can={tabCan} />
            ) : (
              <EmptyState title={p('Bu bölüm henüz kullanılamıyor.', 'This section is not yet available.')} />
            )}
            </WriteGate>
          </div>

          {/* The right end stays free for the assistant's button, which rests in the bottom-right corner. */}
          <div className="sticky bottom-0 z-10 -mx-1 flex flex-wrap items-center justify-between gap-3 rounded-xl border border-border bg-card p-3 pr-36 shadow-lg" data-testid="save-bar">
            <span className="text-sm text-muted-foreground" data-testid="save-status" aria-live="polite">
              {p(...STATUS_TEXT[status])}
            </span>
            <div className="flex gap-2">
              <button type="button" className="btn-secondary" disabled={!canAct} onClick={() => revertTab(tab)}>
                <Undo2 className="size-4" aria-hidden="true" />
                {p('Geri Al', 'Revert')}
              </button>
              <button
                type="button"
                className="btn-primary"
                disabled={!canAct || uploading || !tabCan.allowed}
                title={tabCan.reason || undefined}
                onClick={() => void saveTab(tab)}
                data-testid="save-button"
              >
                <Save className="size-4" aria-hidden="true" />
                {saving ? p('Kaydediliyor...', 'Saving...') : p('Kaydet', 'Save')}
              </button>
            </div>
          </div>
        </>
      )}
    </div>
  );
}
