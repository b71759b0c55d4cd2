import { useMemo, useState } from 'react';
import { ALLOWED, type Can } from '@/lib/permissions';
import { Info, Package, Search, Trash2, User, X } from 'lucide-react';
import { RefusalNotice } from '@/components/ui/Refusal';
import { PageLoader } from '@/components/ui/BrandLoader';
import { useTranslation, type Dictionary } from '@/i18n';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { branchItems, keyOf, managerName, matchesManager, packagesOf, roleLabel, sharedPackages, type BranchRecord, type CatalogItem, type Manager, type PackageRecord } from './model';

type Tb = Dictionary['subeler'];

export function Note({ text }: { text: string }) {
  return (
    <p className="flex items-start gap-2 rounded-lg border border-blue-300 bg-blue-50 p-3 text-sm text-blue-900 dark:border-blue-800 dark:bg-blue-950/40 dark:text-blue-100">
      <Info className="mt-0.5 size-4 shrink-0" aria-hidden="true" /> {text}
    </p>
  );
}

function BranchSelect({ branches, value, onChange, label, none }: { branches: BranchRecord[]; value: string; onChange: (v: string) => void; label: string; none?: string }) {
  return (
    <select className="input w-auto" aria-label={label} value={value} onChange={(e) => onChange(e.target.value)} data-testid="shared-branch-select">
      {none !== undefined ? <option value="">{none}</option> : null}
      {branches.map((b) => (
        <option key={keyOf(b)} value={keyOf(b)}>
          {b.name}
        </option>
      ))}
    </select>
  );
}

function ItemCard({ item, kind, unnamed, shared, action }: { item: CatalogItem; kind: 'product' | 'service'; unnamed: string; shared: boolean; action?: React.ReactNode }) {
  const picture = item.images?.[0] ?? item.image;
  return (
    <li className="flex items-center gap-3 rounded-lg border border-border p-3" data-testid="shared-item" data-shared={shared ? 'yes' : 'no'} data-item-id={keyOf(item)}>
      {picture ? (
        <img src={resolvePictureUrl(picture)} alt="" className="size-12 shrink-0 rounded-md object-cover" />
      ) : (
        <span className="flex size-12 shrink-0 items-center justify-center rounded-md bg-muted">
          <Package className="size-5 text-muted-foreground" aria-hidden="true" />
        </span>
      )}
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium">{item.name || unnamed}</p>
        <p className="text-xs text-muted-foreground">
          {Number(item.price ?? 0)}
          {kind === 'service' && item.duration ? ` · ${item.duration} dk` : ''}
          {item.category ? ` · ${item.category}` : ''}
        </p>
      </div>
      {action}
    </li>
  );
}

export interface SharedKindProps {
  kind: 'product' | 'service';
  branches: BranchRecord[];
  branchId: string;
  onBranch: (id: string) => void;
  loading: boolean;
  shared: CatalogItem[];
  own: Record<string, CatalogItem[]>;
  ties: Record<string, (string | number)[]>;
  busyId: string | null;
  onMakeShared: (item: CatalogItem) => void;
  /** Whether the account may change the shared catalog. */
  can?: Can;
}

/** The shared products or services seen from one branch, with the branch's own items to make shared. */
export function SharedKindTab({ kind, branches, branchId, onBranch, loading, shared, own, ties, busyId, onMakeShared, can = ALLOWED }: SharedKindProps) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const k =
    kind === 'product'
      ? { desc: tb.sharedProductsDesc, title: tb.branchProducts, sub: tb.branchProductsDesc, empty: tb.noBranchProducts, sharedTitle: tb.sharedProductsTab, suffix: tb.productCountSuffix, none: tb.noSharedProducts, unnamed: tb.unnamedProduct }
      : { desc: tb.sharedServicesDesc, title: tb.branchServices, sub: tb.branchServicesDesc, empty: tb.noBranchServices, sharedTitle: tb.sharedServicesTitle, suffix: tb.serviceCountSuffix, none: tb.noSharedServices, unnamed: tb.unnamedService };
  const list = branchItems(shared, ties[branchId], own[branchId]);
  return (
    <div className="flex flex-col gap-4">
      <Note text={k.desc} />
      <section className="card flex flex-col gap-3 p-5" data-testid="branch-items">
        <div className="flex flex-wrap items-start gap-3">
          <div className="flex-1">
            <h3 className="font-semibold">{k.title}</h3>
            <p className="text-sm text-muted-foreground">{k.sub}</p>
          </div>
          {branches.length > 0 ? <BranchSelect branches={branches} value={branchId} onChange={onBranch} label={tb.managerBranch} /> : null}
        </div>
        {loading ? (
          <PageLoader size={80} />
        ) : list.length === 0 ? (
          <p className="text-sm text-muted-foreground">{k.empty}</p>
        ) : (
          <ul className="grid gap-2 md:grid-cols-2">
            {list.map(({ item, shared: isShared }) => (
              <ItemCard
                key={`${isShared}-${keyOf(item)}`}
                item={item}
                kind={kind}
                unnamed={k.unnamed}
                shared={isShared}
                action={
                  isShared ? (
                    <span className="rounded-full bg-violet-100 px-2 py-0.5 text-xs text-violet-800 dark:bg-violet-900/40 dark:text-violet-200">{tb.shared}</span>
                  ) : (
                    <button type="button" className="btn-secondary h-8 text-xs" disabled={busyId === keyOf(item) || !can.allowed} title={can.reason || undefined} onClick={() => onMakeShared(item)} data-testid="make-shared">
                      {busyId === keyOf(item) ? tb.adding : tb.makeShared}
                    </button>
                  )
                }
              />
            ))}
          </ul>
        )}
      </section>
      <section className="card flex flex-col gap-3 p-5" data-testid="shared-list">
        <h3 className="font-semibold">
          {k.sharedTitle} <span className="text-sm font-normal text-muted-foreground">({shared.length} {k.suffix})</span>
        </h3>
        {shared.length === 0 ? (
          <p className="text-sm text-muted-foreground">{k.none}</p>
        ) : (
          <ul className="grid gap-2 md:grid-cols-2">
            {shared.map((item) => (
              <ItemCard key={keyOf(item)} item={item} kind={kind} unnamed={k.unnamed} shared />
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}

/** Read-only: packages are edited on the catalog page. */
export function PackagesTab({ packages, branches }: { packages: PackageRecord[]; branches: BranchRecord[] }) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const [branchId, setBranchId] = useState('');
  const shared = sharedPackages(packages);
  const own = branchId ? packagesOf(packages, branchId) : [];
  return (
    <div className="flex flex-col gap-4">
      <Note text={tb.sharedPackagesDesc} />
      <section className="card flex flex-col gap-3 p-5">
        <h3 className="font-semibold">
          {tb.sharedPackagesTitle} <span className="text-sm font-normal text-muted-foreground">({shared.length} {tb.packageCountSuffix})</span>
        </h3>
        {shared.length === 0 ? (
          <p className="text-sm text-muted-foreground">{tb.noSharedPackages}</p>
        ) : (
          <ul className="grid gap-3 sm:grid-cols-2 lg:grid-cols-3">
            {shared.map((p) => (
              <li key={keyOf(p)} className="overflow-hidden rounded-lg border border-border">
                {p.image ? <img src={resolvePictureUrl(p.image)} alt="" className="h-24 w-full object-cover" /> : null}
                <div className="p-3 text-sm">
                  <p className="font-medium">{p.title || tb.unnamedPackage}</p>
                  <p className="text-muted-foreground">
                    {Number(p.fixedPrice ?? 0)} ₺{p.fulfillmentMode ? ` · ${p.fulfillmentMode}` : ''}
                    {p.isActive === false ? ` · ${t.servicePackages.inactive}` : ''}
                  </p>
                </div>
              </li>
            ))}
          </ul>
        )}
      </section>
      <section className="card flex flex-col gap-3 p-5">
        <div className="flex flex-wrap items-start gap-3">
          <div className="flex-1">
            <h3 className="font-semibold">{tb.branchPackages}</h3>
            <p className="text-sm text-muted-foreground">{tb.branchPackagesDesc}</p>
          </div>
          <BranchSelect branches={branches} value={branchId} onChange={setBranchId} label={tb.managerBranch} none={tb.branchesTab} />
        </div>
        {branchId ? (
          own.length === 0 ? (
            <p className="text-sm text-muted-foreground">{tb.noBranchPackages}</p>
          ) : (
            <ul className="flex flex-col gap-1 text-sm">
              {own.map((p) => (
                <li key={keyOf(p)} className="flex justify-between rounded-md border border-border px-3 py-2">
                  <span>{p.title || tb.unnamedPackage}</span>
                  <span>{Number(p.fixedPrice ?? 0)} ₺</span>
                </li>
              ))}
            </ul>
          )
        ) : null}
      </section>
    </div>
  );
}

export function CategoriesTab({ categories, onSave, refusal = '', can = ALLOWED }: { categories: string[]; onSave: (next: string[]) => Promise<boolean>; refusal?: string; can?: Can }) {
  const { t } = useTranslation();
  const tb = t.subeler;
  const [input, setInput] = useState('');
  const [saving, setSaving] = useState(false);
  const save = async (next: string[], clear: boolean) => {
    setSaving(true);
    try {
      if ((await onSave(next)) && clear) setInput('');
    } finally {
      setSaving(false);
    }
  };
  const add = () => {
    const trimmed = input.trim();
    if (!trimmed || categories.includes(trimmed)) return;
    void save([...categories, trimmed], true);
  };
  return (
    <section className="card flex flex-col gap-4 p-5">
      <div>
        <h3 className="font-semibold">{tb.categoryMgmt}</h3>
        <p className="text-sm text-muted-foreground">{tb.categoryDesc}</p>
      </div>
      <div className="flex gap-2">
        <input
          className="input flex-1"
          value={input}
          aria-label={tb.newCategoryPlaceholder}
          placeholder={tb.newCategoryPlaceholder}
          onChange={(e) => setInput(e.target.value)}
          onKeyDown={(e) => {
            if (e.key === 'Enter') add();
          }}
          data-testid="category-input"
        />
        <button type="button" className="btn-primary" disabled={saving || !input.trim() || !can.allowed} title={can.reason || undefined} onClick={add} data-testid="category-add">
          {tb.add}
        </button>
      </div>
      <RefusalNotice message={refusal} />
      <h4 className="text-sm font-medium">{tb.yourCategories}</h4>
      {categories.length === 0 ? (
        <p className="text-sm text-muted-foreground">{tb.noCategories}</p>
      ) : (
        <ul className="flex flex-wrap gap-2">
          {categories.map((c) => (
            <li key={c} className="flex items-center gap-1 rounded-full border border-border px-3 py-1 text-sm" data-testid="category-chip">
              {c}
              <button type="button" className="text-muted-foreground hover:text-foreground" aria-label={`${tb.delete}: ${c}`} disabled={saving || !can.allowed} title={can.reason || undefined} onClick={() => void save(categories.filter((x) => x !== c), false)}>
                <X className="size-3.5" aria-hidden="true" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

export function ManagersTab({ tb, managers, loading, branches, removing, onAdd, onRemove, can = ALLOWED }: { tb: Tb; managers: Manager[]; loading: boolean; branches: BranchRecord[]; removing: string | null; onAdd: () => void; onRemove: (m: Manager) => void; can?: Can }) {
  const [search, setSearch] = useState('');
  const shown = useMemo(() => managers.filter((m) => matchesManager(m, search)), [managers, search]);
  const branchName = (id: string | undefined) => branches.find((b) => keyOf(b) === id)?.name;
  return (
    <section className="card flex flex-col gap-4 p-5">
      <div className="flex flex-wrap items-start gap-3">
        <div className="flex-1">
          <h3 className="font-semibold">{tb.managersTitle}</h3>
          <p className="text-sm text-muted-foreground">{tb.managersDesc}</p>
        </div>
        <button type="button" className="btn-primary" disabled={!can.allowed} title={can.reason || undefined} onClick={onAdd} data-testid="manager-open">
          {tb.addManager}
        </button>
      </div>
      <label className="relative">
        <Search className="absolute top-1/2 left-3 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden="true" />
        <input className="input pl-9" value={search} aria-label={tb.searchManagers} placeholder={tb.searchManagers} onChange={(e) => setSearch(e.target.value)} data-testid="manager-search" />
      </label>
      {loading ? (
        <PageLoader size={80} />
      ) : shown.length === 0 ? (
        search ? (
          <p className="text-sm text-muted-foreground">{tb.noSearchResults}</p>
        ) : (
          <div className="text-center text-sm text-muted-foreground">
            <p className="font-medium">{tb.noManagers}</p>
            <p>{tb.noManagersDesc}</p>
          </div>
        )
      ) : (
        <ul className="flex flex-col gap-2">
          {shown.map((m) => {
            const key = `${m.branchId}:${m.userId}`;
            return (
              <li key={key} className="flex items-center gap-3 rounded-lg border border-border p-3" data-testid="manager-row">
                <User className="size-5 text-muted-foreground" aria-hidden="true" />
                <div className="min-w-0 flex-1">
                  <p className="truncate font-medium">{managerName(tb, m)}</p>
                  <p className="truncate text-xs text-muted-foreground">
                    {m.email}
                    {branchName(m.branchId) ?? m.branchName ? ` · ${branchName(m.branchId) ?? m.branchName}` : ''}
                  </p>
                </div>
                <span className="rounded-full bg-muted px-2 py-0.5 text-xs">{roleLabel(tb, m.role)}</span>
                <button type="button" className="btn-ghost h-8 px-2" title={tb.removeManager} aria-label={tb.removeManager} disabled={removing === key || !can.allowed} onClick={() => onRemove(m)} data-testid="manager-remove">
                  {removing === key ? '...' : <Trash2 className="size-4" aria-hidden="true" />}
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <p className="text-sm text-muted-foreground" data-testid="manager-count">
        {managers.length} {tb.managerCountSuffix}
      </p>
    </section>
  );
}
