import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { Heart, Loader2 } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import * as api from './api';
import { DispenseTab, FundTab, HistoryTab, ProductsTab, type HistoryState } from './SuspendedTabs';
import {
  canHandOut,
  clampQuantity,
  featureOn,
  flagsChanged,
  handoutBody,
  handoutLines,
  handoutProblem,
  productsBody,
  productsOf,
  savedFlags,
  type Fund,
  type HandoutLine,
  type SuspendableProduct,
  type SuspendedBusiness,
} from './model';

const FLASH_MS = 2000;
const TABS = [
  ['overview', 'Kumbara'],
  ['products', 'Ürünler'],
  ['dispense', 'Teslim'],
  ['history', 'Geçmiş'],
] as const;
type Tab = (typeof TABS)[number][0];

const errorOf = (error: unknown, fallback: string) => apiErrorMessage(error, fallback, { allowRawMessage: true });

/** A flag that shows for two seconds after each `show()`. */
function useFlash(): [boolean, () => void, () => void] {
  const [on, setOn] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => void (timer.current && clearTimeout(timer.current)), []);
  const show = useCallback(() => {
    setOn(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setOn(false), FLASH_MS);
  }, []);
  const hide = useCallback(() => setOn(false), []);
  return [on, show, hide];
}

/** Suspended products: the switch, the donatable products, the fund, hand-outs and the history. Texts are Turkish. */
export function SuspendedPage() {
  const { t } = useTranslation();
  const businessId = useAppStore((s) => s.businessId);
  // The fund, its donors and its switches belong to the whole business: a branch manager only looks at it.
  const whole = useCan('business');
  const branchId = useAppStore((s) => s.selectedBranchId);
  const storeFeatures = useAppStore((s) => s.businessFeatures);

  const [loading, setLoading] = useState(true);
  const [pageError, setPageError] = useState('');
  const [business, setBusiness] = useState<SuspendedBusiness | null>(null);
  const [fund, setFund] = useState<Fund | null>(null);
  const [tab, setTab] = useState<Tab>('overview');
  const [switching, setSwitching] = useState(false);
  const [switchSaved, showSwitchSaved, hideSwitchSaved] = useFlash();
  const [edited, setEdited] = useState<SuspendableProduct[]>([]);
  const [saved, setSaved] = useState<Record<string, boolean>>({});
  const [savingProducts, setSavingProducts] = useState(false);
  const [productsSaved, showProductsSaved, hideProductsSaved] = useFlash();
  const [productsError, setProductsError] = useState('');
  const [lines, setLines] = useState<HandoutLine[]>([]);
  const [note, setNote] = useState('');
  const [photo, setPhoto] = useState('');
  const [sending, setSending] = useState(false);
  const [handedOut, showHandedOut, hideHandedOut] = useFlash();
  const [handoutError, setHandoutError] = useState('');
  const [history, setHistory] = useState<HistoryState>({ view: 'donations', page: 1, loading: false, error: '', donations: [], dispenses: [], hasMore: false });

  const slug = business?.slug ?? null;
  const on = featureOn(business, storeFeatures);

  // 1. The business, on entry and when another one is selected. What the panel already has is drawn before the
  // first paint and the server asked behind it; its answer is drawn only when it differs.
  useLayoutEffect(() => {
    let live = true;
    setPageError('');
    setHistory((h) => ({ ...h, page: 1, donations: [], dispenses: [], hasMore: false }));
    const show = (found: SuspendedBusiness | null) => {
      setBusiness(found);
      if (found?.features) useAppStore.getState().setBusinessFeatures(found.features);
      const products = productsOf(found);
      setEdited(products);
      setSaved(savedFlags(products));
      setLoading(false);
    };
    const kept = businessId ? api.keptBusiness(businessId) : undefined;
    if (kept !== undefined) show(kept);
    else {
      setLoading(true);
      setBusiness(null);
    }
    const keptSlug = kept?.slug;
    setFund((keptSlug && api.keptFund(keptSlug)) || null);
    void (async () => {
      let found: SuspendedBusiness | null = null;
      if (businessId) {
        try {
          found = await api.fetchBusiness(businessId);
        } catch {
          found = kept ?? null;
        }
      }
      if (!live) return;
      if (found !== kept) show(found);
      setLoading(false);
    })();
    return () => {
      live = false;
    };
  }, [businessId]);

  // 2. The fund, once the slug is known; a failure is the page's error. A fund equal to the one shown is not
  // set again, so hand-out quantities typed meanwhile stay.
  const loadFund = useCallback(async () => {
    if (!slug) return;
    try {
      const next = await api.fetchFund(slug);
      setFund((shown) => (shown && JSON.stringify(shown) === JSON.stringify(next) ? shown : next));
    } catch (error) {
      setFund(null);
      setPageError(errorOf(error, 'Yüklenemedi'));
    }
  }, [slug]);
  useEffect(() => void loadFund(), [loadFund]);

  // 3. New fund items, new hand-out lines.
  useEffect(() => setLines(handoutLines(fund)), [fund]);

  // 4. The history's current page, while its tab is open.
  const historyPage = history.page;
  const loadHistory = useCallback(async () => {
    if (!slug) return;
    setHistory((h) => ({ ...h, loading: true, error: '' }));
    try {
      const answer = await api.fetchHistory(slug, historyPage);
      setHistory((h) => ({ ...h, ...answer, loading: false }));
    } catch (error) {
      setHistory((h) => ({ ...h, loading: false, error: errorOf(error, 'Yüklenemedi') }));
    }
  }, [slug, historyPage]);
  useEffect(() => {
    if (tab === 'history') void loadHistory();
  }, [tab, loadHistory]);

  // 5. The switch.
  const setFeature = async (value: boolean) => {
    if (!businessId) return;
    setSwitching(true);
    hideSwitchSaved();
    setPageError('');
    const features = { ...(business?.features ?? storeFeatures ?? {}), suspendedProduct: value };
    try {
      await api.updateBusiness(businessId, { features });
      setBusiness((b) => (b ? { ...b, features } : b));
      useAppStore.getState().setBusinessFeatures(features);
      showSwitchSaved();
    } catch (error) {
      setPageError(errorOf(error, 'Kaydedilemedi'));
    } finally {
      setSwitching(false);
    }
  };

  // 6. The donatable products.
  const toggleProduct = (id: string, value: boolean) => {
    setEdited((list) => list.map((p) => (p.id === id ? { ...p, suspendable: value } : p)));
    hideProductsSaved();
  };
  const saveProducts = async () => {
    if (!businessId) return;
    setSavingProducts(true);
    setProductsError('');
    try {
      await api.updateBusiness(businessId, productsBody(business, edited));
      setSaved(savedFlags(edited));
      showProductsSaved();
    } catch (error) {
      setProductsError(errorOf(error, 'Kaydedilemedi'));
    } finally {
      setSavingProducts(false);
    }
  };

  // 7. A hand-out.
  const setQuantity = (productId: string, text: string) =>
    setLines((list) => list.map((l) => (l.productId === productId ? { ...l, quantity: clampQuantity(text, l.available) } : l)));
  const handOut = async () => {
    if (!slug) return;
    hideHandedOut();
    const problem = handoutProblem(lines, note);
    if (problem) {
      setHandoutError(problem);
      return;
    }
    setSending(true);
    setHandoutError('');
    try {
      await api.dispense(slug, handoutBody(lines, note, photo));
      showHandedOut();
      setNote('');
      setPhoto('');
      setLines((list) => list.map((l) => ({ ...l, quantity: 0 })));
      await loadFund();
      if (tab === 'history') await loadHistory();
    } catch (error) {
      setHandoutError(errorOf(error, 'Kaydedilemedi'));
    } finally {
      setSending(false);
    }
  };

  const title = (
    <h2 className="flex items-center gap-2 text-2xl font-bold">
      <Heart className="size-6 text-amber-500" aria-hidden="true" /> {t.nav.askidaUrun}
    </h2>
  );

  if (!businessId) {
    return (
      <p className="card p-8 text-center text-sm text-muted-foreground" data-testid="suspended-page">
        İşletme seçilmedi.
      </p>
    );
  }
  if (loading) return <PageLoader label={t.header.loading} size={100} />;
  if (pageError) {
    return (
      <div className="flex flex-col gap-4" data-testid="suspended-page">
        {title}
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-4 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200">
          {pageError}
        </div>
        <p className="text-xs text-muted-foreground">
          Not: Bu ekran web’deki gibi <code>slug</code> ile istek atar. Desktop tarafında <code>slug</code> bilgisi <code>/api/vendor/businesses</code> üzerinden çekilir.
        </p>
      </div>
    );
  }

  return (
    <div className="flex flex-col gap-4" data-testid="suspended-page">
      {title}
      <RoleNotice can={whole} />
      <div role="tablist" aria-label={t.nav.askidaUrun} className="flex flex-wrap gap-2">
        {TABS.filter(([key]) => whole.allowed || (key !== 'dispense' && key !== 'history')).map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={tab === key ? 'btn-primary' : 'btn-secondary'}
            onClick={() => setTab(key)}
          >
            {label}
          </button>
        ))}
      </div>

      <WriteGate can={whole}>
      <section className="card flex flex-col gap-2 p-4" data-testid="suspended-feature">
        <h3 className="font-semibold">Özellik Durumu</h3>
        <p className="text-sm text-muted-foreground">Askıda Ürün özelliğini müşterilerin görebileceği şekilde açın veya kapatın.</p>
        <label className="flex items-center gap-2 text-sm font-medium">
          <input type="checkbox" className="size-4" checked={on} disabled={switching} onChange={(e) => void setFeature(e.target.checked)} data-testid="suspended-switch" />
          {on ? 'Açık' : 'Kapalı'}
        </label>
        {switching ? <Loader2 className="size-4 animate-spin" aria-label="Kaydediliyor" /> : null}
        {switchSaved ? (
          <p role="status" className="text-sm text-green-700 dark:text-green-400">
            Kaydedildi.
          </p>
        ) : null}
        {branchId ? <p className="text-xs text-muted-foreground">Şube: {branchId}</p> : null}
      </section>
      </WriteGate>

      {tab === 'overview' ? <FundTab fund={fund} /> : null}
      {tab === 'products' ? (
        <WriteGate can={whole}>
        <ProductsTab
          products={edited}
          saving={savingProducts}
          canSave={!savingProducts && flagsChanged(edited, saved)}
          error={productsError}
          saved={productsSaved}
          onToggle={toggleProduct}
          onSave={() => void saveProducts()}
        />
        </WriteGate>
      ) : null}
      {tab === 'dispense' && whole.allowed ? (
        <DispenseTab
          fund={fund}
          lines={lines}
          note={note}
          photo={photo}
          sending={sending}
          featureOn={on}
          canSend={canHandOut(lines, note, photo, sending, on)}
          error={handoutError}
          saved={handedOut}
          onQuantity={setQuantity}
          onNote={setNote}
          onPhoto={setPhoto}
          onSend={() => void handOut()}
        />
      ) : null}
      {tab === 'history' && whole.allowed ? (
        <HistoryTab
          state={history}
          loaderLabel={t.header.loading}
          onView={(view) => setHistory((h) => ({ ...h, view }))}
          onPage={(page) => setHistory((h) => ({ ...h, page }))}
        />
      ) : null}
    </div>
  );
}
