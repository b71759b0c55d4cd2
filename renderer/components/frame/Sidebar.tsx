import { useEffect, useMemo, useState } from 'react';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { Logo } from '@/components/ui/Logo';
import { useUnsavedChangesStore } from '@/components/ui/unsavedChanges';
import { pick, useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import type { Business } from '@/store/types';
import { fetchBusinesses, fetchSubscription, fetchSuspendedProductSwitch } from './api';
import { NAV_ITEMS, isNavItemVisible, type Subscription } from './navigation';
import { branchesOf, entityKey, findBusiness, selectBusiness } from './selection';
import { useKeyedLoad } from '@/lib/useKeyedLoad';

export function Sidebar() {
  const { t, language } = useTranslation();
  const collapsed = useAppStore((s) => s.sidebarCollapsed);
  const toggleSidebar = useAppStore((s) => s.toggleSidebar);
  const activePage = useAppStore((s) => s.activePage);
  const setActivePage = useAppStore((s) => s.setActivePage);
  const businessId = useAppStore((s) => s.businessId);
  const selectedBranchId = useAppStore((s) => s.selectedBranchId);
  const businessType = useAppStore((s) => s.businessType);
  const modules = useAppStore((s) => s.modules);
  const features = useAppStore((s) => s.businessFeatures);
  const tryAction = useUnsavedChangesStore((s) => s.tryAction);
  const businessesRevision = useAppStore((s) => s.businessesRevision);

  const [businesses, setBusinesses] = useState<Business[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState('');
  const subscription = useKeyedLoad(businessId, fetchSubscription);
  const [suspendedSwitch, setSuspendedSwitch] = useState(true);

  useEffect(() => {
    let live = true;
    setLoading(true);
    fetchBusinesses()
      .then((list) => {
        if (!live) return;
        setBusinesses(list);
        setError('');
        if (list.length > 0 && !useAppStore.getState().businessId) selectBusiness(list[0], 'keep');
      })
      .catch((err) => {
        if (live) setError(apiErrorMessage(err, 'Hata', { allowRawMessage: true }));
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    fetchSuspendedProductSwitch()
      .then((value) => {
        if (live && value !== undefined) setSuspendedSwitch(value);
      })
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [businessesRevision]);

  const selected = findBusiness(businesses, businessId);
  const branches = branchesOf(selected);

  // Keep the branch valid for the business shown: none without branches, else one of its own.
  useEffect(() => {
    if (!selected) return;
    const store = useAppStore.getState();
    if (branches.length === 0) {
      if (store.selectedBranchId !== null) store.setSelectedBranchId(null);
    } else if (!branches.some((b) => entityKey(b) === store.selectedBranchId)) {
      store.setSelectedBranchId(entityKey(branches[0]));
    }
    // The keys rather than the count: a list re-read after one branch went and another came keeps its length.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [entityKey(selected), branches.map((b) => entityKey(b)).join('|')]);

  // Each guarded change carries its own `run`, so a page that asked first can carry it out afterwards.
  const guarded = (target: string, run: () => void) => {
    if (tryAction({ type: 'navigate', target, run })) run();
  };

  const chooseBusiness = (value: string) => guarded('business-switch', () => switchBusiness(value));
  const switchBusiness = (value: string) => {
    const business = findBusiness(businesses, value);
    if (business) {
      selectBusiness(business, 'first');
    } else {
      const store = useAppStore.getState();
      store.setBusinessId(value || null);
      store.setBusinessSlug(null);
      store.setBusinessObjectId(null);
      store.setBusinessFeatures({});
      store.setBusinessType('classic');
      store.setModules({});
      store.setSelectedBranchId(null);
    }
  };

  const chooseBranch = (value: string) => guarded('branch-switch', () => switchBranch(value));
  const switchBranch = (value: string) => {
    const store = useAppStore.getState();
    store.setSelectedBranchId(value || null);
    const branch = branches.find((b) => entityKey(b) === value);
    store.setBusinessFeatures({ ...(selected?.features ?? {}), ...(branch?.features ?? {}) });
  };

  const navigate = (page: string) => {
    if (page === activePage) return;
    guarded(page, () => setActivePage(page));
  };

  const visible = useMemo(
    () =>
      NAV_ITEMS.filter((item) =>
        isNavItemVisible(item, {
          businessType,
          modules,
          features,
          selectedBusiness: selected,
          subscription,
          suspendedProductSwitch: suspendedSwitch,
        }),
      ),
    [businessType, modules, features, selected, subscription, suspendedSwitch],
  );

  const branchValue = selectedBranchId ?? (branches[0] ? entityKey(branches[0]) : '') ?? '';

  return (
    <aside
      className={cn(
        'flex h-screen shrink-0 flex-col border-r border-sidebar-border bg-sidebar text-sidebar-foreground transition-[width] duration-200',
        collapsed ? 'w-16' : 'w-60',
      )}
      data-testid="sidebar"
    >
      <div className={cn('flex h-16 items-center gap-2 px-4', collapsed && 'justify-center px-0')}>
        <Logo size={32} />
        {!collapsed ? <span className="text-lg font-bold">Quelto</span> : null}
      </div>

      {!collapsed ? (
        <div className="flex flex-col gap-3 px-3 pb-3">
          {error ? (
            <p role="alert" className="text-xs text-destructive">
              {error}
            </p>
          ) : null}
          <label className="flex flex-col gap-1 text-xs font-medium text-muted-foreground" data-onboarding-id="business-selector">
            {pick(language, 'İşletme', 'Business')}
            <select
              className="input h-8 text-sm text-foreground"
              value={businessId ?? ''}
              disabled={loading || businesses.length === 0}
              onChange={(e) => chooseBusiness(e.target.value)}
              data-testid="business-select"
            >
              {businessId && !selected ? <option value={businessId}>{businessId}</option> : null}
              {businesses.map((b) => {
                const key = entityKey(b) ?? '';
                return (
                  <option key={key} value={key}>
                    {b.name || b.slug || b.businessId || key}
                  </option>
                );
              })}
            </select>
          </label>
          <label className="flex flex-col gap-1 text-xs font-medium text-muted-foreground" data-onboarding-id="branch-selector">
            {pick(language, 'Şube', 'Branch')}
            <select
              className="input h-8 text-sm text-foreground"
              value={branches.length ? branchValue : ''}
              disabled={loading || !businessId || branches.length === 0}
              onChange={(e) => chooseBranch(e.target.value)}
              data-testid="branch-select"
            >
              {branches.map((b) => {
                const key = entityKey(b)!;
                return (
                  <option key={key} value={key}>
                    {b.name || pick(language, 'Şube', 'Branch')}
                  </option>
                );
              })}
            </select>
          </label>
        </div>
      ) : null}

      <nav className="flex-1 overflow-y-auto px-2 py-2" aria-label="Menu">
        <ul className="flex flex-col gap-0.5">
          {visible.map((item) => {
            const Icon = item.icon;
            const label = t.nav[item.label];
            const active = item.page === activePage;
            return (
              <li key={item.page}>
                <button
                  type="button"
                  onClick={() => navigate(item.page)}
                  title={collapsed ? label : undefined}
                  aria-label={collapsed ? label : undefined}
                  aria-current={active ? 'page' : undefined}
                  data-onboarding-id={item.onboardingId}
                  data-page={item.page}
                  className={cn(
                    'flex h-9 w-full items-center gap-3 rounded-lg px-3 text-sm font-medium transition-colors',
                    collapsed && 'justify-center px-0',
                    active ? 'bg-sidebar-accent text-primary-text' : 'hover:bg-sidebar-accent/60',
                  )}
                >
                  <Icon size={18} aria-hidden="true" className="shrink-0" />
                  {!collapsed ? <span className="truncate">{label}</span> : null}
                </button>
              </li>
            );
          })}
        </ul>
      </nav>

      <div className="border-t border-sidebar-border p-2">
        <button
          type="button"
          onClick={toggleSidebar}
          className={cn('btn-ghost w-full justify-start', collapsed && 'justify-center px-0')}
          aria-label={collapsed ? pick(language, 'Genişlet', 'Expand') : pick(language, 'Daralt', 'Collapse')}
        >
          {collapsed ? <ChevronRight className="size-4" aria-hidden="true" /> : <ChevronLeft className="size-4" aria-hidden="true" />}
          {!collapsed ? pick(language, 'Daralt', 'Collapse') : null}
        </button>
      </div>
    </aside>
  );
}
