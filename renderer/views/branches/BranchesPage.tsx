import { useCallback, useEffect, useRef, useState } from 'react';
import { Building2, Mail, MapPin, Phone, Plus, RefreshCw } from 'lucide-react';
import { PageLoader } from '@/components/ui/BrandLoader';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { RoleNotice } from '@/components/ui/RoleNotice';
import { ALLOWED, useCan } from '@/lib/permissions';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import { apiErrorStatus } from '@/lib/api';
import * as api from './api';
import { AddManagerDialog, BranchFormDialog, DeleteBranchDialog } from './BranchDialogs';
import { byBranch, categoryUnion, EMPTY_FORM, formOf, keyOf, type BranchForm, type BranchRecord, type CatalogItem, type Manager, type PackageRecord, type SharedAnswer } from './model';
import { CategoriesTab, ManagersTab, PackagesTab, SharedKindTab } from './Tabs';

const TABS = [
  ['subeler', 'branchesTab'],
  ['ortak-urunler', 'sharedProductsTab'],
  ['ortak-hizmetler', 'sharedServicesTab'],
  ['ortak-paketler', 'sharedPackagesTab'],
  ['kategoriler', 'categoriesTab'],
  ['yetkililer', 'managersTab'],
] as const;
type Tab = (typeof TABS)[number][0];

type Shared = {
  products: CatalogItem[];
  services: CatalogItem[];
  ownProducts: Record<string, CatalogItem[]>;
  ownServices: Record<string, CatalogItem[]>;
  productTies: Record<string, (string | number)[]>;
  serviceTies: Record<string, (string | number)[]>;
};
const NO_SHARED: Shared = { products: [], services: [], ownProducts: {}, ownServices: {}, productTies: {}, serviceTies: {} };

/** The branch lists of the business record (or of a make-shared answer), each only when present. */
function sharedPartsOf(source: Record<string, unknown> | SharedAnswer): Partial<Shared> {
  const s = source as Record<string, unknown>;
  const out: Partial<Shared> = {};
  if (Array.isArray(s.branchProducts)) out.ownProducts = byBranch(s.branchProducts, 'products');
  if (Array.isArray(s.branchServices)) out.ownServices = byBranch(s.branchServices, 'services');
  if (Array.isArray(s.branchOrtakProductIds)) out.productTies = byBranch(s.branchOrtakProductIds, 'productIds');
  if (Array.isArray(s.branchOrtakServiceIds)) out.serviceTies = byBranch(s.branchOrtakServiceIds, 'serviceIds');
  if (Array.isArray(s.defaultProducts)) out.products = s.defaultProducts as CatalogItem[];
  if (Array.isArray(s.defaultServices)) out.services = s.defaultServices as CatalogItem[];
  return out;
}

export function BranchesPage() {
  const { t } = useTranslation();
  const tb = t.subeler;
  const businessId = useAppStore((s) => s.businessId);
  const [tab, setTab] = useState<Tab>('subeler');
  const [branches, setBranches] = useState<BranchRecord[]>([]);
  const [loading, setLoading] = useState(true);
  const [loadError, setLoadError] = useState(false);
  const [categories, setCategories] = useState<string[]>([]);
  const [shared, setShared] = useState<Shared>(NO_SHARED);
  const [sharedState, setSharedState] = useState<'idle' | 'loading' | 'done'>('idle');
  const [managers, setManagers] = useState<Manager[]>([]);
  const [managersState, setManagersState] = useState<'idle' | 'loading' | 'done'>('idle');
  const [packages, setPackages] = useState<PackageRecord[]>([]);
  const [productBranch, setProductBranch] = useState('');
  const [serviceBranch, setServiceBranch] = useState('');
  const [form, setForm] = useState<{ mode: 'add' | 'edit'; branch?: BranchRecord } | null>(null);
  const [toDelete, setToDelete] = useState<BranchRecord | null>(null);
  const [deleting, setDeleting] = useState<string | null>(null);
  const [sharing, setSharing] = useState<string | null>(null);
  const [removing, setRemoving] = useState<string | null>(null);
  const [managerOpen, setManagerOpen] = useState(false);

  // Adding, removing and switching branches and managers are the business's; a branch's profile its settings';
  // the shared catalog and categories the shared catalog's.
  const business = useCan('business');
  const branchSettings = useCan('branchSettings');
  const sharedCatalog = useCan('sharedCatalog');
  const tabCan = tab === 'subeler' || tab === 'yetkililer' ? business : tab === 'ortak-paketler' ? ALLOWED : sharedCatalog;
  // Only the answers for the business still selected count.
  const seq = useRef(0);
  // The category list's version as last read or written; a whole-list write names it.
  const categoriesVersion = useRef<string | undefined>(undefined);
  const load = useCallback(async () => {
    const mine = ++seq.current;
    setSharedState('idle');
    setManagersState('idle');
    if (!businessId) {
      setBranches([]);
      setLoading(false);
      return;
    }
    setLoading(true);
    setLoadError(false);
    const [list, business] = await Promise.all([api.fetchBranches(businessId).catch(() => null), api.fetchBusiness(businessId)]);
    if (mine !== seq.current) return;
    if (list === null) setLoadError(true);
    const next = list ?? [];
    setBranches(next);
    setCategories(categoryUnion(business));
    categoriesVersion.current = typeof business?.customCategoriesVersion === 'string' ? business.customCategoriesVersion : undefined;
    setShared({ ...NO_SHARED, ...(business ? sharedPartsOf(business) : {}) });
    const first = next[0] ? keyOf(next[0]) : '';
    setProductBranch(first);
    setServiceBranch(first);
    setLoading(false);
  }, [businessId]);

  useEffect(() => {
    void load();
  }, [load]);

  // The shared catalog and the managers are read the first time their tab opens; packages every time.
  useEffect(() => {
    if (!businessId || loading) return;
    const mine = seq.current;
    if ((tab === 'ortak-urunler' || tab === 'ortak-hizmetler') && sharedState === 'idle') {
      setSharedState('loading');
      api
        .fetchSharedCatalog(businessId)
        .then((c) => mine === seq.current && setShared((s) => ({ ...s, products: c.defaultProducts, services: c.defaultServices })))
        .catch(() => undefined)
        .finally(() => mine === seq.current && setSharedState('done'));
    }
    if (tab === 'yetkililer' && managersState === 'idle') {
      setManagersState('loading');
      api
        .fetchManagers(businessId)
        .then((list) => mine === seq.current && setManagers(list))
        .catch(() => undefined)
        .finally(() => mine === seq.current && setManagersState('done'));
    }
    if (tab === 'ortak-paketler') {
      api
        .fetchPackages(businessId)
        .then((list) => mine === seq.current && setPackages(list))
        .catch(() => undefined);
    }
  }, [tab, businessId, loading, sharedState, managersState]);

  /** The sidebar's branch selector reads the business list again. */
  const changed = (list: BranchRecord[]) => {
    setBranches(list);
    useAppStore.getState().businessesChanged();
  };

  // One refusal for the page: shown inside the dialog or tab that made the write, else above the tabs.
  const refusal = useRefusal();

  const saveBranch = async (value: BranchForm) => {
    if (!businessId || !form) return;
    const ok = await refusal.run(async () =>
      changed(await api.saveBranch(businessId, value, form.branch ? keyOf(form.branch) : undefined, form.branch ? form.branch.isActive !== false : undefined)),
    );
    if (ok) setForm(null);
  };

  const confirmDelete = async () => {
    if (!businessId || !toDelete) return;
    const id = keyOf(toDelete);
    setDeleting(id);
    const ok = await refusal.run(async () => {
      const list = await api.deleteBranch(businessId, id);
      changed(list ?? branches.filter((b) => keyOf(b) !== id));
    });
    setDeleting(null);
    if (ok) setToDelete(null);
  };

  const share = async (kind: 'product' | 'service', branchId: string, item: CatalogItem) => {
    if (!businessId) return;
    setSharing(keyOf(item));
    await refusal.run(async () => {
      const answer = await api.makeShared(businessId, kind, branchId, keyOf(item));
      setShared((s) => ({ ...s, ...sharedPartsOf(answer) }));
    });
    setSharing(null);
  };

  const saveCategories = async (next: string[]) => {
    if (!businessId) return false;
    return refusal.run(async () => {
      try {
        categoriesVersion.current = await api.saveCategories(businessId, next, categoriesVersion.current);
      } catch (error) {
        // Changed meanwhile elsewhere: the refusal is shown and the current list read, so the vendor retries on it.
        if (apiErrorStatus(error) === 409) void load();
        throw error;
      }
      setCategories(next);
    });
  };

  const addManager = async (email: string, branchId: string, role: string) => {
    if (!businessId) return false;
    const ok = await refusal.run(async () => {
      const manager = await api.addManager(businessId, email, branchId, role);
      if (manager) setManagers((list) => [...list, manager]);
    });
    if (ok) setManagerOpen(false);
    return ok;
  };

  const removeManager = async (m: Manager) => {
    if (!businessId || !m.branchId || !m.userId) return;
    const key = `${m.branchId}:${m.userId}`;
    setRemoving(key);
    await refusal.run(async () => {
      await api.removeManager(businessId, m.branchId!, m.userId!);
      setManagers((list) => list.filter((x) => `${x.branchId}:${x.userId}` !== key));
    });
    setRemoving(null);
  };
  const closing = (close: () => void) => () => {
    close();
    refusal.clear();
  };
  const inDialog = !!form || !!toDelete || managerOpen;

  return (
    <div className="flex flex-col gap-5" data-testid="branches-page">
      <div className="flex flex-wrap items-center gap-3">
        <h2 className="flex items-center gap-2 text-xl font-semibold">
          <Building2 className="size-5 text-primary" aria-hidden="true" /> {tb.branchesTab}
        </h2>
        {tab === 'subeler' ? (
          <div className="ml-auto flex gap-2">
            <button type="button" className="btn-secondary h-9" onClick={() => void load()} data-testid="branches-refresh">
              <RefreshCw className="size-4" aria-hidden="true" /> {tb.refresh}
            </button>
            <button type="button" className="btn-primary h-9" disabled={!business.allowed} title={business.reason || undefined} onClick={() => setForm({ mode: 'add' })} data-testid="branch-add">
              <Plus className="size-4" aria-hidden="true" /> {tb.addBranch}
            </button>
          </div>
        ) : null}
      </div>
      <div className="flex flex-wrap gap-1 border-b border-border" role="tablist">
        {TABS.map(([key, label]) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            className={cn('-mb-px border-b-2 px-3 py-2 text-sm font-medium', tab === key ? 'border-primary text-foreground' : 'border-transparent text-muted-foreground hover:text-foreground')}
            onClick={() => {
              setTab(key);
              refusal.clear();
            }}
            data-testid={`branches-tab-${key}`}
          >
            {tb[label]}
          </button>
        ))}
      </div>

      <RoleNotice can={tabCan} />

      {loadError ? (
        <div role="alert" className="rounded-lg border border-red-300 bg-red-50 p-3 text-sm text-red-800 dark:border-red-800 dark:bg-red-950/40 dark:text-red-200">
          {tb.loadError}
        </div>
      ) : null}
      {!inDialog && tab !== 'kategoriler' ? <RefusalNotice message={refusal.message} onDismiss={refusal.clear} /> : null}

      {tab === 'subeler' ? (
        loading ? (
          <PageLoader />
        ) : branches.length === 0 ? (
          <div className="card flex flex-col items-center gap-3 p-8 text-center">
            <p className="text-muted-foreground">{tb.noBranches}</p>
            <button type="button" className="btn-primary" disabled={!business.allowed} title={business.reason || undefined} onClick={() => setForm({ mode: 'add' })}>
              {tb.addFirstBranch}
            </button>
          </div>
        ) : (
          <>
            <ul className="grid gap-4 md:grid-cols-2 xl:grid-cols-3">
              {branches.map((b) => (
                <li key={keyOf(b)} className="card flex flex-col gap-2 p-4" data-testid="branch-card" data-branch-id={keyOf(b)}>
                  <div className="flex items-start gap-3">
                    <Building2 className="mt-0.5 size-5 shrink-0 text-primary" aria-hidden="true" />
                    <div className="min-w-0 flex-1">
                      <h3 className="truncate font-semibold">{b.name}</h3>
                      {b.city ? (
                        <p className="text-xs text-muted-foreground">
                          {b.city}
                          {b.district ? `, ${b.district}` : ''}
                        </p>
                      ) : null}
                    </div>
                    <div className="flex shrink-0 gap-1 text-xs">
                      {b.isMain ? <span className="rounded-full bg-blue-100 px-2 py-0.5 text-blue-800 dark:bg-blue-900/40 dark:text-blue-200">{tb.headOffice}</span> : null}
                      <span className={cn('rounded-full px-2 py-0.5', b.isActive !== false ? 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-200' : 'bg-zinc-200 text-zinc-700 dark:bg-zinc-700 dark:text-zinc-200')}>
                        {b.isActive !== false ? tb.active : tb.passive}
                      </span>
                    </div>
                  </div>
                  {b.address ? (
                    <p className="line-clamp-2 flex gap-1.5 text-sm text-muted-foreground">
                      <MapPin className="mt-0.5 size-3.5 shrink-0" aria-hidden="true" /> {b.address}
                    </p>
                  ) : null}
                  {b.phone ? (
                    <p className="flex items-center gap-1.5 text-sm text-muted-foreground">
                      <Phone className="size-3.5" aria-hidden="true" /> {b.phone}
                    </p>
                  ) : null}
                  {b.email ? (
                    <p className="flex items-center gap-1.5 text-sm text-muted-foreground">
                      <Mail className="size-3.5" aria-hidden="true" /> {b.email}
                    </p>
                  ) : null}
                  <div className="mt-auto flex gap-2 pt-2">
                    <button type="button" className="btn-secondary h-8 text-xs" disabled={!branchSettings.allowed} title={branchSettings.reason || undefined} onClick={() => setForm({ mode: 'edit', branch: b })} data-testid="branch-edit">
                      {tb.edit}
                    </button>
                    {b.isMain ? null : (
                      <button type="button" className="btn-secondary h-8 text-xs text-red-700 dark:text-red-300" disabled={deleting === keyOf(b) || !business.allowed} title={business.reason || undefined} onClick={() => setToDelete(b)} data-testid="branch-delete">
                        {tb.delete}
                      </button>
                    )}
                  </div>
                </li>
              ))}
            </ul>
            <p className="text-sm text-muted-foreground" data-testid="branch-count">
              {branches.length} {tb.branchCountSuffix}
            </p>
          </>
        )
      ) : null}

      {tab === 'ortak-urunler' ? (
        <SharedKindTab kind="product" branches={branches} branchId={productBranch} onBranch={setProductBranch} loading={sharedState !== 'done'} shared={shared.products} own={shared.ownProducts} ties={shared.productTies} busyId={sharing} onMakeShared={(item) => void share('product', productBranch, item)} can={sharedCatalog} />
      ) : null}
      {tab === 'ortak-hizmetler' ? (
        <SharedKindTab kind="service" branches={branches} branchId={serviceBranch} onBranch={setServiceBranch} loading={sharedState !== 'done'} shared={shared.services} own={shared.ownServices} ties={shared.serviceTies} busyId={sharing} onMakeShared={(item) => void share('service', serviceBranch, item)} can={sharedCatalog} />
      ) : null}
      {tab === 'ortak-paketler' ? <PackagesTab packages={packages} branches={branches} /> : null}
      {tab === 'kategoriler' ? <CategoriesTab categories={categories} onSave={saveCategories} refusal={refusal.message} can={sharedCatalog} /> : null}
      {tab === 'yetkililer' ? (
        <ManagersTab tb={tb} managers={managers} loading={managersState !== 'done'} branches={branches} removing={removing} onAdd={() => setManagerOpen(true)} onRemove={(m) => void removeManager(m)} can={business} />
      ) : null}

      {form ? <BranchFormDialog mode={form.mode} initial={form.branch ? formOf(form.branch) : EMPTY_FORM} onClose={closing(() => setForm(null))} onSave={saveBranch} refusal={refusal.message} canSwitch={form.mode === 'add' ? ALLOWED : business} /> : null}
      {toDelete ? <DeleteBranchDialog branch={toDelete} onClose={closing(() => setToDelete(null))} onConfirm={confirmDelete} refusal={refusal.message} /> : null}
      {managerOpen ? <AddManagerDialog branches={branches} onClose={closing(() => setManagerOpen(false))} onAdd={addManager} refusal={refusal.message} /> : null}
    </div>
  );
}
