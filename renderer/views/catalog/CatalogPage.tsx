import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { LayoutGrid, List, Library, Package, Plus, RefreshCw, Search, X } from 'lucide-react';
import { EmptyState } from '@/components/ui/EmptyState';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { SteppedList } from '@/components/ui/SteppedList';
import { useConfirmDialog } from '@/components/ui/useConfirmDialog';
import { CatalogReviewsPanel } from '@/components/reviews/CatalogReviewsPanel';
import { useTranslation } from '@/i18n';
import { apiErrorStatus } from '@/lib/api';
import { cn } from '@/lib/cn';
import { formatMoney } from '@/lib/format';
import { useAppStore } from '@/store/appStore';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { WriteGate } from '@/components/ui/WriteGate';
import { useCan } from '@/lib/permissions';
import * as api from './api';
import { ProductForm, ServiceForm } from './Forms';
import { ItemRow, ProductCard, ServiceCard, type CardText, type ItemActions } from './ItemViews';
import { OptionGroupDialog } from './OptionGroups';
import { PackageRequestsTab } from './PackageRequestsTab';
import { PackagesTab } from './PackagesTab';
import { QuickAddPanel, ScopeChoice, SharedPicker, SharedTab, emptyPicker, type PickerState } from './SharedParts';
import {
  DEFAULT_CATEGORIES,
  TAB_KEYS,
  addSharedProductBody,
  addSharedServiceBody,
  alreadyInBranch,
  branchesOf,
  categoriesOf,
  chooseBranch,
  emptyProductForm,
  emptyServiceForm,
  fromMarketplace,
  fromProductDb,
  isSharedItem,
  offeredUnchanged,
  linkOf,
  listsFor,
  movedProduct,
  movedService,
  pick,
  productFormFrom,
  productOverrides,
  productPayload,
  productToggle,
  sections,
  serviceFormFrom,
  serviceOverrides,
  servicePayload,
  serviceToggle,
  sharedProductEntry,
  sharedServiceEntry,
  withCategory,
  type Branch,
  type CatalogRecord,
  type CatalogProduct,
  type CatalogService,
  type Kind,
  type LookupResult,
  type OptionGroup,
  type ProductFormValues,
  type ServiceFormValues,
  type TabKey,
} from './model';

/** Cards drawn at first in a section (a screenful and a little more), and added each time its end scrolls near. */
export const ITEMS_PER_STEP = 24;

type Item = CatalogService | CatalogProduct;

type Pair = [string, string];
const DELETE_TEXTS: Record<Kind, [Pair, Pair]> = {
  service: [
    ['Hizmeti sil', 'Delete service'],
    ['Bu hizmeti silmek istiyor musunuz?', 'Are you sure you want to delete this service?'],
  ],
  product: [
    ['Ürünü sil', 'Delete product'],
    ['Bu ürünü silmek istiyor musunuz?', 'Are you sure you want to delete this product?'],
  ],
};
const REMOVE_SHARED_TEXTS: Record<Kind, [Pair, Pair]> = {
  service: [
    ['Ortak hizmeti sil', 'Remove shared service'],
    ['Bu hizmeti ortak katalogdan silmek istiyor musunuz?', 'Remove this service from the shared catalog?'],
  ],
  product: [
    ['Ortak ürünü sil', 'Remove shared product'],
    ['Bu ürünü ortak katalogdan silmek istiyor musunuz?', 'Remove this product from the shared catalog?'],
  ],
};

interface OpenForm {
  kind: Kind;
  mode: 'add' | 'edit';
  /** Own item of the list, or the shared entry edited on the shared tab. */
  item?: Item;
  /** `shared`: writes the shared list; `branch`: a branch-only version of `sharedId`; null: the branch's own item. */
  scope: 'shared' | 'branch' | null;
  sharedId?: string;
  /** Opened from the shared tab (stays there, no reload). */
  fromSharedTab?: boolean;
  serviceValues?: ServiceFormValues;
  productValues?: ProductFormValues;
}

export function CatalogPage() {
  const { t, language } = useTranslation();
  const businessId = useAppStore((s) => s.businessId);
  const branchCatalog = useCan('branchCatalog');
  const sharedCatalog = useCan('sharedCatalog');
  const selectedBranchId = useAppStore((s) => s.selectedBranchId);
  const setSelectedBranchId = useAppStore((s) => s.setSelectedBranchId);
  const pendingTab = useAppStore((s) => s.pendingUrunlerTab);
  const setPendingTab = useAppStore((s) => s.setPendingUrunlerTab);
  const { confirm, ConfirmDialog } = useConfirmDialog();

  const [tab, setTab] = useState<TabKey>('services');
  const [sharedSub, setSharedSub] = useState<Kind>('service');
  const [view, setView] = useState<'grid' | 'list'>('grid');
  const [services, setServices] = useState<CatalogService[]>([]);
  const [products, setProducts] = useState<CatalogProduct[]>([]);
  const [sharedServices, setSharedServices] = useState<CatalogService[]>([]);
  const [sharedProducts, setSharedProducts] = useState<CatalogProduct[]>([]);
  const [branches, setBranches] = useState<Branch[]>([]);
  const [activeBranch, setActiveBranch] = useState<string | null>(null);
  const [categories, setCategories] = useState<string[]>([]);
  const [cargo, setCargo] = useState(false);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const [deletingId, setDeletingId] = useState<string | null>(null);
  const [movingId, setMovingId] = useState<string | null>(null);
  const [search, setSearch] = useState('');
  const [poolSearch, setPoolSearch] = useState('');
  const [categoryInput, setCategoryInput] = useState('');
  const [categorySaving, setCategorySaving] = useState(false);
  const [form, setForm] = useState<OpenForm | null>(null);
  const [optionsFor, setOptionsFor] = useState<{ kind: Kind; item: Item } | null>(null);
  const [scopeFor, setScopeFor] = useState<{ kind: Kind; item: Item } | null>(null);
  const [pickerOpen, setPickerOpen] = useState<Kind | null>(null);
  const [pickers, setPickers] = useState<Record<Kind, PickerState>>({ service: emptyPicker(), product: emptyPicker() });
  const loadSeq = useRef(0);
  // The shared catalog's version as last read or written; whole-list writes name it.
  const sharedVersion = useRef<string | undefined>(undefined);
  const categoriesVersion = useRef<string | undefined>(undefined);
  // Refusals of the list's own controls (delete, status, move to shared) and of the categories tab.
  const refusal = useRefusal();
  const categoryRefusal = useRefusal();

  const money = useCallback((n: number) => formatMoney(n, language), [language]);
  const text: CardText = useMemo(() => ({ language, money }), [language, money]);
  const place = useMemo(() => ({ businessId: businessId ?? '', branchId: activeBranch }), [businessId, activeBranch]);

  const load = useCallback(async () => {
    const seq = ++loadSeq.current;
    if (!businessId) {
      setLoading(false);
      return;
    }
    setError('');
    // False when the store's branch is not one of this business's: the change starts a new load.
    const show = (record: CatalogRecord, shared: api.SharedCatalog | null) => {
      const list = branchesOf(record);
      const branch = chooseBranch(list, useAppStore.getState().selectedBranchId);
      setBranches(list);
      if (list.length > 0 && branch !== useAppStore.getState().selectedBranchId) {
        setSelectedBranchId(branch);
        return false;
      }
      setActiveBranch(branch);
      const lists = listsFor(record, branch);
      setServices(lists.services);
      setProducts(lists.products);
      setCategories(categoriesOf(record));
      categoriesVersion.current = record.customCategoriesVersion;
      setCargo(record.features?.cargo === true);
      sharedVersion.current = shared?.version;
      setSharedServices(shared?.defaultServices ?? record.defaultServices ?? []);
      setSharedProducts(shared?.defaultProducts ?? record.defaultProducts ?? []);
      return true;
    };
    // What the panel already has (the same business on another page or branch) is drawn at once and the
    // server asked behind it; its answer is drawn only when it differs.
    const kept = api.keptCatalog(businessId);
    if (kept?.record) {
      if (!show(kept.record, kept.shared)) return;
      setLoading(false);
    } else setLoading(true);
    try {
      const [record, shared] = await Promise.all([api.fetchCatalogRecord(businessId), api.fetchSharedCatalog(businessId)]);
      if (seq !== loadSeq.current) return;
      if (!record) {
        setError('Isletme verisi alinamadi.');
        return;
      }
      if (record !== kept?.record || shared !== kept?.shared) show(record, shared);
    } catch {
      if (seq === loadSeq.current && !kept?.record) setError('Veriler yuklenemedi.');
    } finally {
      if (seq === loadSeq.current) setLoading(false);
    }
  }, [businessId, setSelectedBranchId]);

  // Before the first paint, so what the panel already has is in the first frame.
  useLayoutEffect(() => {
    void load();
  }, [load, selectedBranchId]);

  // Other pages open a given tab through the store.
  useEffect(() => {
    if (!pendingTab) return;
    if ((TAB_KEYS as readonly string[]).includes(pendingTab)) setTab(pendingTab as TabKey);
    setPendingTab(null);
  }, [pendingTab, setPendingTab]);

  const listOf = (kind: Kind): Item[] => (kind === 'service' ? services : products);
  const setListOf = (kind: Kind, update: (items: Item[]) => Item[]) =>
    kind === 'service' ? setServices((l) => update(l) as CatalogService[]) : setProducts((l) => update(l) as CatalogProduct[]);
  const inBranch = useMemo(() => ({ service: alreadyInBranch(services, 'service'), product: alreadyInBranch(products, 'product') }), [services, products]);
  // Filtered once per list or search, not on every redraw of the page.
  const serviceSections = useMemo(() => sections(services, search, 'service'), [services, search]);
  const productSections = useMemo(() => sections(products, search, 'product'), [products, search]);

  // ---- own items -------------------------------------------------------------------------------------------

  // Deletions ask first: [title, question] as Turkish and English pairs.
  const askDelete = ([title, question]: [[string, string], [string, string]]) =>
    confirm({ title: pick(language, ...title), description: pick(language, ...question), confirmText: pick(language, 'Sil', 'Delete'), destructive: true });

  const openAdd = (kind: Kind, requiresAppointment = false) =>
    setForm(kind === 'service' ? { kind, mode: 'add', scope: null, serviceValues: emptyServiceForm(requiresAppointment) } : { kind, mode: 'add', scope: null, productValues: emptyProductForm() });

  const openEdit = (kind: Kind, item: Item) => {
    if (activeBranch && isSharedItem(item, kind)) return setScopeFor({ kind, item });
    setForm(
      kind === 'service'
        ? { kind, mode: 'edit', item, scope: null, serviceValues: serviceFormFrom(item as CatalogService) }
        : { kind, mode: 'edit', item, scope: null, productValues: productFormFrom(item as CatalogProduct) },
    );
  };

  const confirmScope = (scope: 'shared' | 'branch') => {
    if (!scopeFor) return;
    const { kind, item } = scopeFor;
    const sharedId = linkOf(item, kind) ?? item.id;
    const entry = (kind === 'service' ? sharedServices : sharedProducts).find((e) => String(e.id) === String(sharedId));
    const base = entry ?? item;
    setScopeFor(null);
    setForm({
      kind,
      mode: 'edit',
      item: base,
      scope,
      sharedId,
      ...(kind === 'service' ? { serviceValues: serviceFormFrom(base as CatalogService) } : { productValues: productFormFrom(base as CatalogProduct) }),
    });
  };

  const remove = async (kind: Kind, item: Item) => {
    if (!(await askDelete(DELETE_TEXTS[kind])) || !businessId) return;
    setDeletingId(item.id);
    await refusal.run(async () => {
      await api.deleteItem(kind, place, item.id);
      setListOf(kind, (l) => l.filter((x) => x.id !== item.id));
    });
    setDeletingId(null);
  };

  const toggle = (kind: Kind, item: Item) =>
    refusal.run(async () => {
      const change = kind === 'service' ? serviceToggle(item as CatalogService) : productToggle(item as CatalogProduct);
      const saved = await api.editItem(kind, place, item.id, change);
      setListOf(kind, (l) => l.map((x) => (x.id === item.id ? { ...x, ...saved } : x)));
    });

  const saveOptions = async (groups: OptionGroup[]) => {
    if (!optionsFor) return;
    const { kind, item } = optionsFor;
    if (offeredUnchanged(item, kind)) {
      // A shared entry the branch offers unchanged has no branch record to hold groups: they go on the entry itself,
      // written with the shared list (every branch offering it gets them).
      const list: Item[] = kind === 'service' ? sharedServices : sharedProducts;
      await writeShared(
        kind,
        list.map((e) => (String(e.id) === String(item.id) ? { ...e, optionGroups: groups } : e)),
      );
    } else {
      await api.saveModifiers(kind, place, item.id, groups);
    }
    setListOf(kind, (l) => l.map((x) => (x.id === item.id ? { ...x, optionGroups: groups, hasModifiers: groups.length > 0 } : x)));
    setOptionsFor(null);
  };

  // ---- shared catalog --------------------------------------------------------------------------------------

  const writeShared = async (kind: Kind, list: Item[]) => {
    if (!businessId) return;
    try {
      const saved = await api.writeShared(businessId, kind, list, sharedVersion.current);
      sharedVersion.current = saved.version;
      if (kind === 'service') setSharedServices(saved.list as CatalogService[]);
      else setSharedProducts(saved.list as CatalogProduct[]);
    } catch (error) {
      // Written meanwhile elsewhere: the refusal is shown and the current list read, so the vendor retries on it.
      if (apiErrorStatus(error) === 409) void load();
      throw error;
    }
  };

  const move = async (kind: Kind, item: Item) => {
    setMovingId(item.id);
    await refusal.run(async () => {
      const entry = kind === 'service' ? movedService(item as CatalogService) : movedProduct(item as CatalogProduct);
      await writeShared(kind, [...(kind === 'service' ? sharedServices : sharedProducts), entry]);
    });
    setMovingId(null);
  };

  const addFromPool = async (kind: Kind, entry: Item) => {
    const body = kind === 'service' ? addSharedServiceBody(entry as CatalogService) : addSharedProductBody(entry as CatalogProduct);
    const saved = await api.addItem(kind, { businessId: businessId ?? '', branchId: useAppStore.getState().selectedBranchId }, body);
    setListOf(kind, (l) => [...l, saved]);
  };

  const removeShared = async (kind: Kind, entry: Item) => {
    if (!(await askDelete(REMOVE_SHARED_TEXTS[kind]))) return;
    setDeletingId(entry.id);
    await refusal.run(() =>
      writeShared(
        kind,
        (kind === 'service' ? sharedServices : sharedProducts).filter((e) => e.id !== entry.id),
      ),
    );
    setDeletingId(null);
  };

  const openShared = (kind: Kind, entry?: Item) =>
    setForm({
      kind,
      mode: entry ? 'edit' : 'add',
      item: entry,
      scope: 'shared',
      sharedId: entry?.id,
      fromSharedTab: true,
      ...(kind === 'service'
        ? { serviceValues: entry ? serviceFormFrom({ ...(entry as CatalogService), optionGroups: [] }) : emptyServiceForm() }
        : { productValues: entry ? productFormFrom(entry as CatalogProduct) : emptyProductForm() }),
    });

  // ---- saving a form ---------------------------------------------------------------------------------------

  const saveForm = async (values: ServiceFormValues | ProductFormValues) => {
    if (!form || !businessId) return;
    const { kind } = form;
    const payload = kind === 'service' ? servicePayload(values as ServiceFormValues) : productPayload(values as ProductFormValues);
    if (form.scope === 'shared') {
      const list: Item[] = kind === 'service' ? sharedServices : sharedProducts;
      const existing = form.sharedId ? list.find((e) => String(e.id) === String(form.sharedId)) : undefined;
      const entry =
        kind === 'service'
          ? sharedServiceEntry(payload as ReturnType<typeof servicePayload>, existing as CatalogService | undefined)
          : sharedProductEntry(payload as ReturnType<typeof productPayload>, existing as CatalogProduct | undefined);
      await writeShared(kind, existing ? list.map((e) => (e === existing ? entry : e)) : [...list, entry]);
      setForm(null);
      if (!form.fromSharedTab) void load();
      return;
    }
    if (form.scope === 'branch' && activeBranch && form.sharedId) {
      const overrides =
        kind === 'service' ? serviceOverrides(payload as ReturnType<typeof servicePayload>) : productOverrides(payload as ReturnType<typeof productPayload>);
      await api.customizeForBranch(businessId, activeBranch, kind, form.sharedId, overrides);
      setForm(null);
      void load();
      return;
    }
    if (form.mode === 'add') {
      const saved = await api.addItem(kind, place, payload);
      setListOf(kind, (l) => [...l, saved]);
    } else if (form.item) {
      const id = form.item.id;
      const saved = await api.editItem(kind, place, id, payload);
      setListOf(kind, (l) => l.map((x) => (x.id === id ? { ...x, ...saved } : x)));
    }
    setForm(null);
  };

  const lookUp = useCallback(async (code: string): Promise<LookupResult | null> => {
    const own = await api.lookUpMarketplace(code).catch(() => null);
    if (own?.found && own.product) return fromMarketplace(own.product);
    const other = await api.lookUpProductDb(code);
    return other ? fromProductDb(other) : null;
  }, []);

  const upload = useMemo(() => (businessId ? (file: File) => api.uploadPicture(businessId, file) : null), [businessId]);

  // ---- categories ------------------------------------------------------------------------------------------

  const writeCategories = async (next: string[], clearInput: boolean) => {
    if (!businessId) return;
    setCategorySaving(true);
    await categoryRefusal.run(async () => {
      try {
        categoriesVersion.current = await api.saveCategories(businessId, next, categoriesVersion.current);
      } catch (error) {
        // Changed meanwhile elsewhere: the refusal is shown and the current list read, so the vendor retries on it.
        if (apiErrorStatus(error) === 409) void load();
        throw error;
      }
      setCategories(next);
      if (clearInput) setCategoryInput('');
    });
    setCategorySaving(false);
  };
  const addCategory = () => {
    const next = withCategory(categories, categoryInput);
    if (next) void writeCategories(next, true);
  };

  // ---- drawing ---------------------------------------------------------------------------------------------

  const actionsFor = (kind: Kind, item: Item, own: boolean): ItemActions => ({
    onOptions: () => setOptionsFor({ kind, item }),
    onEdit: () => openEdit(kind, item),
    onDelete: () => void remove(kind, item),
    // Its status is the shared entry's, for every branch: not switched from one branch's list.
    onToggle: offeredUnchanged(item, kind) ? undefined : () => void toggle(kind, item),
    onMove: own && !linkOf(item, kind) && !item._isOrtak ? () => void move(kind, item) : undefined,
    moving: movingId === item.id,
    deleting: deletingId === item.id,
  });

  const itemList = (kind: Kind) => {
    const items = listOf(kind);
    const service = kind === 'service';
    const pool: Item[] = service ? sharedServices : sharedProducts;
    const { shared, own } = service ? serviceSections : productSections;
    const drawItem = (section: 'shared' | 'own') => (item: Item) =>
      view === 'list' ? (
        <ItemRow key={item.id} item={item} kind={kind} a={actionsFor(kind, item, section === 'own')} text={text} own={section === 'own'} />
      ) : service ? (
        <ServiceCard key={item.id} s={item as CatalogService} a={actionsFor(kind, item, section === 'own')} text={text} />
      ) : (
        <ProductCard key={item.id} p={item as CatalogProduct} a={actionsFor(kind, item, section === 'own')} text={text} section={section} />
      );
    const layout = view === 'list' ? 'flex flex-col gap-2' : 'grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-4';
    const resetKey = `${kind}|${search}|${view}|${activeBranch}`;
    return (
      <div className="flex flex-col gap-5" data-testid={`${kind}-list`}>
        {pool.length > 0 && branchCatalog.allowed ? (
          <QuickAddPanel
            kind={kind}
            pool={pool}
            inBranch={inBranch[kind]}
            language={language}
            text={text}
            search={poolSearch}
            onSearch={setPoolSearch}
            onAdd={(e) => addFromPool(kind, e)}
            onDefine={() => {
              setTab('ortak');
              setSharedSub(kind);
            }}
          />
        ) : null}
        {items.length === 0 ? (
          <EmptyState
            icon={Package}
            title={service ? pick(language, 'Henüz hizmet eklenmemiş', 'No services yet') : pick(language, 'Henüz ürün eklenmemiş', 'No products yet')}
            actionLabel={service ? pick(language, 'İlk hizmeti ekle', 'Add your first service') : pick(language, 'İlk ürünü ekle', 'Add your first product')}
            onAction={branchCatalog.allowed ? () => openAdd(kind) : undefined}
          />
        ) : (
          <WriteGate can={branchCatalog} className="flex flex-col gap-5">
            {shared.length > 0 ? (
              <section className="flex flex-col gap-3" data-testid="shared-section">
                <h2 className="text-sm font-semibold text-violet-700 dark:text-violet-300">
                  {service ? 'Ortak hizmetler' : 'Ortak urunler'} ({shared.length})
                </h2>
                <SteppedList items={shared} render={drawItem('shared')} step={ITEMS_PER_STEP} className={layout} resetKey={`s|${resetKey}`} />
              </section>
            ) : null}
            {own.length > 0 || shared.length === 0 ? (
              <section className="flex flex-col gap-3" data-testid="own-section">
                <h2 className="text-sm font-semibold text-muted-foreground">
                  {service ? 'Ozel hizmetler' : 'Ozel urunler'} ({own.length})
                </h2>
                {own.length === 0 ? (
                  <p className="text-sm text-muted-foreground">{service ? 'Ozel hizmet yok.' : 'Ozel urun yok.'}</p>
                ) : (
                  <SteppedList items={own} render={drawItem('own')} step={ITEMS_PER_STEP} className={layout} resetKey={`o|${resetKey}`} />
                )}
              </section>
            ) : null}
          </WriteGate>
        )}
        <CatalogReviewsPanel />
      </div>
    );
  };

  const tabs: [TabKey, string, string | null][] = [
    ['categories', pick(language, 'Kategoriler', 'Categories'), 'categories-tab-trigger'],
    ['services', `${pick(language, 'Hizmetler', 'Services')} (${services.length})`, 'services-tab-trigger'],
    ['products', `${pick(language, 'Ürünler', 'Products')} (${products.length})`, 'products-tab-trigger'],
    ['packages', language === 'tr' ? t.nav.hizmetPaketleri : 'Service Packages', 'packages-tab-trigger'],
    ['package-requests', language === 'tr' ? t.nav.paketTalepleri : 'Package Requests', 'package-requests-tab-trigger'],
    [
      'ortak',
      `${pick(language, 'Ortak Katalog', 'Shared Catalog')}${sharedServices.length + sharedProducts.length > 0 ? ` (${sharedServices.length + sharedProducts.length})` : ''}`,
      null,
    ],
  ];
  const listTab = tab === 'services' || tab === 'products';
  const waitsForLoad = tab !== 'packages' && tab !== 'package-requests';
  const refresh = (
    <button type="button" className="btn-secondary h-9" onClick={() => void load()}>
      <RefreshCw className="size-4" /> {pick(language, 'Yenile', 'Refresh')}
    </button>
  );
  const fromShared = (kind: Kind) =>
    activeBranch && branchCatalog.allowed && (kind === 'service' ? sharedServices : sharedProducts).length > 0 ? (
      <button type="button" className="btn-secondary h-9" onClick={() => setPickerOpen(kind)}>
        <Library className="size-4" /> {pick(language, 'Ortaktan Ekle', 'From shared')}
      </button>
    ) : null;

  const formTitle = (kind: Kind, f: OpenForm) =>
    f.scope === 'shared' && f.fromSharedTab
      ? kind === 'service'
        ? f.mode === 'add'
          ? 'Ortak Hizmet Ekle'
          : 'Ortak Hizmeti Duzenle'
        : f.mode === 'add'
          ? 'Ortak Urun Ekle'
          : 'Ortak Urunu Duzenle'
      : kind === 'service'
        ? f.mode === 'add'
          ? 'Yeni Hizmet Ekle'
          : 'Hizmeti Duzenle'
        : f.mode === 'add'
          ? 'Yeni Urun Ekle'
          : 'Urunu Duzenle';

  return (
    <div className="flex flex-col gap-4" data-testid="catalog-page">
      <div className="flex flex-wrap items-center gap-2">
        <div className="flex flex-wrap gap-1" role="tablist" aria-label={pick(language, 'Katalog', 'Catalog')}>
          {tabs.map(([key, label, anchor]) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              data-tab={key}
              data-onboarding-id={anchor ?? undefined}
              onClick={() => setTab(key)}
              className={cn('rounded-md px-3 py-1.5 text-sm font-medium', tab === key ? 'bg-primary text-primary-foreground' : 'hover:bg-muted')}
            >
              {label}
            </button>
          ))}
        </div>
        {branches.length > 1 ? (
          <select
            className="input h-9 w-48"
            aria-label={pick(language, 'Şube', 'Branch')}
            data-testid="catalog-branch-select"
            value={activeBranch ?? ''}
            onChange={(e) => setSelectedBranchId(e.target.value)}
          >
            {branches.map((b) => (
              <option key={b.id} value={b.id}>
                {b.name}
              </option>
            ))}
          </select>
        ) : null}
        {listTab ? (
          <>
            <label className="relative">
              <Search className="absolute top-2.5 left-2 size-4 text-muted-foreground" aria-hidden="true" />
              <input
                className="input h-9 w-56 pl-8"
                placeholder={pick(language, 'Ürün veya barkod ara...', 'Search product or barcode...')}
                aria-label={pick(language, 'Ürün veya barkod ara...', 'Search product or barcode...')}
                value={search}
                onChange={(e) => setSearch(e.target.value)}
              />
            </label>
            <div className="flex overflow-hidden rounded-md border border-border">
              <button type="button" title="Kart gorunumu" aria-label="Kart gorunumu" aria-pressed={view === 'grid'} className={cn('p-2', view === 'grid' && 'bg-muted')} onClick={() => setView('grid')}>
                <LayoutGrid className="size-4" />
              </button>
              <button type="button" title="Liste gorunumu" aria-label="Liste gorunumu" aria-pressed={view === 'list'} className={cn('p-2', view === 'list' && 'bg-muted')} onClick={() => setView('list')}>
                <List className="size-4" />
              </button>
            </div>
          </>
        ) : null}
        <div
          className="ml-auto flex flex-wrap gap-2"
          data-onboarding-id={tab === 'services' ? 'services-toolbar' : tab === 'products' ? 'products-toolbar' : undefined}
        >
          {tab === 'services' || tab === 'products' || tab === 'ortak' || tab === 'categories' ? refresh : null}
          {tab === 'services' && branchCatalog.allowed ? (
            <>
              {fromShared('service')}
              <button type="button" className="btn-primary h-9" data-onboarding-id="new-service-button" onClick={() => openAdd('service', true)}>
                <Plus className="size-4" /> {pick(language, 'Randevulu', 'Appointment')}
              </button>
              <button type="button" className="btn-secondary h-9" onClick={() => openAdd('service')}>
                <Plus className="size-4" /> {pick(language, 'Normal Ekle', 'Add')}
              </button>
            </>
          ) : null}
          {tab === 'products' && branchCatalog.allowed ? (
            <>
              {fromShared('product')}
              <button type="button" className="btn-primary h-9" data-onboarding-id="new-product-button" onClick={() => openAdd('product')}>
                <Plus className="size-4" /> {pick(language, 'Ürün Ekle', 'Add Product')}
              </button>
            </>
          ) : null}
        </div>
      </div>

      {listTab ? <RoleNotice can={branchCatalog} /> : tab === 'ortak' || tab === 'categories' ? <RoleNotice can={sharedCatalog} /> : null}
      {error ? (
        <div role="alert" className="card border-destructive/40 bg-destructive/10 p-3 text-sm text-destructive">
          {error}
        </div>
      ) : null}
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />

      {loading && waitsForLoad ? (
        <PageLoader />
      ) : tab === 'services' ? (
        itemList('service')
      ) : tab === 'products' ? (
        itemList('product')
      ) : tab === 'ortak' ? (
        <SharedTab
          sub={sharedSub}
          onSub={setSharedSub}
          services={sharedServices}
          products={sharedProducts}
          deletingId={deletingId}
          onAdd={sharedCatalog.allowed ? (k) => openShared(k) : undefined}
          onEdit={sharedCatalog.allowed ? (k, e) => openShared(k, e) : undefined}
          onDelete={sharedCatalog.allowed ? (k, e) => void removeShared(k, e) : undefined}
          money={money}
          language={language}
        />
      ) : tab === 'categories' ? (
        <section className="card flex flex-col gap-4 p-5" data-testid="categories-tab">
          <div>
            <h2 className="font-semibold">{pick(language, 'Kategori Yönetimi', 'Category Management')}</h2>
            <p className="text-sm text-muted-foreground">
              {pick(language, 'Oluşturduğunuz kategoriler hem hizmetlerde hem ürünlerde kullanılabilir.', 'Categories you create can be used for both services and products.')}
            </p>
          </div>
          {sharedCatalog.allowed ? (
            <div className="flex gap-2">
              <input
                className="input h-9 max-w-sm"
                placeholder={pick(language, 'Yeni kategori adı...', 'New category name...')}
                aria-label={pick(language, 'Yeni kategori adı...', 'New category name...')}
                value={categoryInput}
                onChange={(e) => setCategoryInput(e.target.value)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter') {
                    e.preventDefault();
                    addCategory();
                  }
                }}
              />
              <button type="button" className="btn-primary h-9" disabled={categorySaving || categoryInput.trim() === ''} onClick={addCategory}>
                {pick(language, 'Ekle', 'Add')}
              </button>
            </div>
          ) : null}
          <RefusalNotice message={categoryRefusal.message} onDismiss={categoryRefusal.clear} />
          <div>
            <h3 className="mb-2 text-sm font-medium">{pick(language, 'Varsayılan Kategoriler', 'Default Categories')}</h3>
            <div className="flex flex-wrap gap-1">
              {DEFAULT_CATEGORIES.map((c) => (
                <span key={c} className="badge badge-gray">
                  {c}
                </span>
              ))}
            </div>
          </div>
          <div>
            <h3 className="mb-2 text-sm font-medium">Ozel Kategorileriniz</h3>
            {categories.length === 0 ? (
              <p className="text-sm text-muted-foreground">Henuz ozel kategori eklenmemis.</p>
            ) : (
              <div className="flex flex-wrap gap-1" data-testid="own-categories">
                {categories.map((c) => (
                  <span key={c} className="badge badge-blue">
                    {c}
                    {sharedCatalog.allowed ? (
                      // One list write at a time: a second removal made from the list before the first landed would
                      // put the first back.
                      <button type="button" aria-label={`${c} kaldır`} disabled={categorySaving} onClick={() => void writeCategories(categories.filter((x) => x !== c), false)}>
                        <X className="size-3" />
                      </button>
                    ) : null}
                  </span>
                ))}
              </div>
            )}
          </div>
        </section>
      ) : tab === 'packages' ? (
        <PackagesTab />
      ) : (
        <PackageRequestsTab />
      )}

      {form?.kind === 'service' && form.serviceValues ? (
        <ServiceForm title={formTitle('service', form)} initial={form.serviceValues} cargo={cargo} onSave={saveForm} onClose={() => setForm(null)} />
      ) : null}
      {form?.kind === 'product' && form.productValues ? (
        <ProductForm
          title={formTitle('product', form)}
          initial={form.productValues}
          cargo={cargo}
          onSave={saveForm}
          onClose={() => setForm(null)}
          lookUp={lookUp}
          upload={upload}
        />
      ) : null}
      {optionsFor ? <OptionGroupDialog item={optionsFor.item} onSave={saveOptions} onClose={() => setOptionsFor(null)} /> : null}
      {scopeFor ? <ScopeChoice name={scopeFor.item.name} kind={scopeFor.kind} onCancel={() => setScopeFor(null)} onConfirm={confirmScope} /> : null}
      {pickerOpen ? (
        <SharedPicker
          kind={pickerOpen}
          pool={pickerOpen === 'service' ? sharedServices : sharedProducts}
          inBranch={inBranch[pickerOpen]}
          state={pickers[pickerOpen]}
          onState={(s) => setPickers((p) => ({ ...p, [pickerOpen]: s }))}
          onAdd={(e) => addFromPool(pickerOpen, e)}
          onClose={() => {
            setPickers((p) => ({ ...p, [pickerOpen]: emptyPicker() }));
            setPickerOpen(null);
          }}
          onDone={() => setPickerOpen(null)}
          hasBranch={!!activeBranch}
          language={language}
        />
      ) : null}
      {ConfirmDialog}
    </div>
  );
}
