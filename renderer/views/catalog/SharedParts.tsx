import { useMemo, useState } from 'react';
import { Box, Check, Library, Pencil, Plus, Scissors, Trash2, X } from 'lucide-react';
import { ModalOverlay } from '@/components/ui/ModalOverlay';
import { RefusalNotice, useRefusal } from '@/components/ui/Refusal';
import { cn } from '@/lib/cn';
import { resolvePictureUrl } from '@/lib/pictureUrl';
import { ProductCard, ServiceCard, type CardText } from './ItemViews';
import { firstPicture, pick, poolCategories, poolMatches, type CatalogProduct, type CatalogService, type Kind } from './model';

type Entry = CatalogService | CatalogProduct;

const poolFallback = (kind: Kind) => (kind === 'service' ? 'Saç' : 'genel');
const pickerFallback = (kind: Kind) => (kind === 'service' ? 'Diger' : 'genel');

/** The shared tab: two sub-tabs of shared cards with their add, edit and remove buttons. */
export function SharedTab({
  sub,
  onSub,
  services,
  products,
  deletingId,
  onAdd,
  onEdit,
  onDelete,
  money,
  language,
}: {
  language: string;
  sub: Kind;
  onSub: (k: Kind) => void;
  services: CatalogService[];
  products: CatalogProduct[];
  deletingId: string | null;
  /** The three writes are absent when the manager's role leaves the shared catalog out. */
  onAdd?: (k: Kind) => void;
  onEdit?: (k: Kind, e: Entry) => void;
  onDelete?: (k: Kind, e: Entry) => void;
  money: (n: number) => string;
}) {
  const list: Entry[] = sub === 'service' ? services : products;
  return (
    <div className="flex flex-col gap-4" data-testid="shared-tab">
      <div className="flex items-center justify-between">
        <div className="flex gap-2" role="tablist">
          {(['service', 'product'] as const).map((k) => (
            <button
              key={k}
              type="button"
              role="tab"
              aria-selected={sub === k}
              data-shared-sub={k}
              onClick={() => onSub(k)}
              className={cn('rounded-full px-3 py-1 text-sm', sub === k ? 'bg-violet-600 text-white' : 'bg-violet-100 text-violet-800 dark:bg-violet-950 dark:text-violet-200')}
            >
              {k === 'service' ? pick(language, 'Hizmetler', 'Services') : pick(language, 'Ürünler', 'Products')} ({k === 'service' ? services.length : products.length})
            </button>
          ))}
        </div>
        {onAdd ? (
          <button type="button" className="btn-primary" onClick={() => onAdd(sub)}>
            <Plus className="size-4" />
            {sub === 'service' ? ' Ortak Hizmet Ekle' : ' Ortak Urun Ekle'}
          </button>
        ) : null}
      </div>
      {list.length === 0 ? (
        <div className="card flex flex-col items-center gap-2 py-12 text-center">
          <Library className="size-8 opacity-40" />
          <p>{sub === 'service' ? 'Ortak hizmet katalogu bos' : 'Ortak urun katalogu bos'}</p>
          {onAdd ? (
            <button type="button" className="btn-primary h-8 px-3 text-sm" onClick={() => onAdd(sub)}>
              {sub === 'service' ? ' Ilk ortak hizmeti ekle' : ' Ilk ortak urunu ekle'}
            </button>
          ) : null}
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-4">
          {list.map((e) => (
            <div key={e.id} className="card overflow-hidden border-violet-300 dark:border-violet-800" data-testid="shared-card" data-item-id={e.id}>
              <div className="flex h-16 items-center justify-center bg-violet-50 text-violet-600 dark:bg-violet-950 dark:text-violet-300">
                {sub === 'service' ? <Scissors className="size-6" /> : <Box className="size-6" />}
              </div>
              <div className="flex flex-col gap-2 p-3">
                <div className="flex items-start justify-between gap-2">
                  <h3 className="font-semibold">{e.name}</h3>
                  {onEdit && onDelete ? (
                    <div className="flex gap-1">
                      <button type="button" className="btn-ghost h-7 w-7 p-0" aria-label="Düzenle" title="Düzenle" onClick={() => onEdit?.(sub, e)}>
                        <Pencil className="size-3.5" />
                      </button>
                      <button
                        type="button"
                        className="btn-ghost h-7 w-7 p-0 text-destructive"
                        aria-label="Sil"
                        title="Sil"
                        disabled={deletingId === e.id}
                        onClick={() => onDelete?.(sub, e)}
                      >
                        <Trash2 className="size-3.5" />
                      </button>
                    </div>
                  ) : null}
                </div>
                {e.category ? <span className="badge badge-gray w-fit">{e.category}</span> : null}
                <div className="flex justify-between text-sm">
                  <span className="text-muted-foreground">{sub === 'service' && (e as CatalogService).duration ? `${(e as CatalogService).duration} dk` : ''}</span>
                  <span className="font-semibold">{money(e.price)}</span>
                </div>
              </div>
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

/** "All categories" and the pool's categories. */
function CategoryFilter({ label, value, categories, onChange }: { label: string; value: string; categories: string[]; onChange: (v: string) => void }) {
  return (
    <select className="input h-8 w-48" aria-label={label} value={value} onChange={(e) => onChange(e.target.value)}>
      <option value="all">{label}</option>
      {categories.map((c) => (
        <option key={c} value={c}>
          {c}
        </option>
      ))}
    </select>
  );
}

/** Adds entries one after another; a refused one is skipped, and the first refusal is given back to be shown. */
export async function addEach(entries: Entry[], add: (e: Entry) => Promise<void>): Promise<{ refused: number; error?: unknown }> {
  let refused = 0;
  let first: unknown;
  for (const e of entries) {
    try {
      await add(e);
    } catch (error) {
      if (refused === 0) first = error;
      refused += 1;
    }
  }
  return refused > 0 ? { refused, error: first } : { refused };
}

/** "Ortak havuzdan hızlı ekle" on the services and products tabs. */
export function QuickAddPanel({
  kind,
  pool,
  inBranch,
  language,
  text,
  search,
  onSearch,
  onAdd,
  onDefine,
}: {
  kind: Kind;
  pool: Entry[];
  inBranch: Set<string>;
  language: string;
  text: CardText;
  search: string;
  onSearch: (s: string) => void;
  onAdd: (e: Entry) => Promise<void>;
  onDefine: () => void;
}) {
  const [category, setCategory] = useState('all');
  const [selected, setSelected] = useState<string[]>([]);
  const [busy, setBusy] = useState<string | null>(null);
  const [batch, setBatch] = useState(false);
  const fallback = poolFallback(kind);
  const categories = useMemo(() => poolCategories(pool, fallback), [pool, fallback]);
  const matching = pool.filter((e) => poolMatches(e, search, category, fallback));
  const addable = matching.filter((e) => !inBranch.has(String(e.id)));
  const refusal = useRefusal();

  const runBatch = async (entries: Entry[]) => {
    setBatch(true);
    refusal.clear();
    const { refused, error } = await addEach(
      entries.filter((e) => !inBranch.has(String(e.id))),
      onAdd,
    );
    setBatch(false);
    if (refused > 0) refusal.show(error);
    else setSelected([]);
  };
  const addOne = async (e: Entry) => {
    setBusy(String(e.id));
    await refusal.run(() => onAdd(e));
    setBusy(null);
  };

  return (
    <section className="card flex flex-col gap-3 p-4" data-testid="quick-add">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="font-semibold">{pick(language, 'Ortak havuzdan hızlı ekle', 'Quick add from shared pool')}</h2>
          <p className="text-sm text-muted-foreground">
            {kind === 'service'
              ? pick(language, 'Paylaşılan hizmetleri şubeye ekleyin.', 'Add shared services to the branch.')
              : pick(language, 'Paylaşılan ürünleri şubeye ekleyin.', 'Add shared products to the branch.')}
          </p>
        </div>
        <div className="flex gap-2">
          {selected.length > 0 ? (
            <button type="button" className="btn-secondary h-8 px-3 text-sm" disabled={batch} onClick={() => void runBatch(pool.filter((e) => selected.includes(String(e.id))).sort((a, b) => selected.indexOf(String(a.id)) - selected.indexOf(String(b.id))))}>
              {pick(language, 'Seçilenleri ekle', 'Add selected')} ({selected.length})
            </button>
          ) : null}
          <button type="button" className="btn-primary h-8 px-3 text-sm" disabled={batch || addable.length === 0} onClick={() => void runBatch(matching)}>
            {batch ? pick(language, 'Ekleniyor...', 'Adding...') : `${pick(language, 'Tümünü ekle', 'Add all')} (${addable.length})`}
          </button>
        </div>
      </div>
      <div className="flex flex-wrap gap-2">
        <input
          className="input h-8 max-w-xs"
          placeholder={pick(language, 'Havuzda ara...', 'Search in pool...')}
          aria-label={pick(language, 'Havuzda ara...', 'Search in pool...')}
          value={search}
          onChange={(e) => onSearch(e.target.value)}
        />
        <CategoryFilter label={pick(language, 'Tüm kategoriler', 'All categories')} value={category} categories={categories} onChange={setCategory} />
      </div>
      <RefusalNotice message={refusal.message} onDismiss={refusal.clear} />
      {matching.length === 0 ? (
        <p className="text-sm text-muted-foreground">
          {kind === 'service'
            ? pick(language, 'Arama kriterine uyan hizmet yok.', 'No services match your search.')
            : pick(language, 'Arama kriterine uyan ürün yok.', 'No products match your search.')}
        </p>
      ) : (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 xl:grid-cols-4">
          {matching.map((e) => {
            const id = String(e.id);
            const added = inBranch.has(id);
            const chosen = selected.includes(id);
            const controls = added ? (
              <span className="badge badge-green">
                <Check className="size-3" /> {pick(language, 'Eklendi', 'Added')}
              </span>
            ) : (
              <span className="flex items-center gap-2">
                <label className="flex items-center gap-1 text-xs">
                  <input type="checkbox" checked={chosen} onChange={() => setSelected((s) => (chosen ? s.filter((x) => x !== id) : [...s, id]))} />
                  {pick(language, 'Seç', 'Select')}
                </label>
                <button type="button" className="btn-secondary h-7 px-2 text-xs" disabled={batch || busy === id} onClick={() => void addOne(e)}>
                  {busy === id || batch ? '...' : pick(language, 'Şubeye ekle', 'Add to branch')}
                </button>
              </span>
            );
            return (
              <div key={id} className={cn('rounded-lg', chosen && 'ring-2 ring-primary')} data-testid="pool-entry" data-item-id={id}>
                {kind === 'service' ? (
                  <ServiceCard s={{ ...(e as CatalogService), _isOrtak: true }} a={{}} text={text} selectable={controls} />
                ) : (
                  <ProductCard p={e as CatalogProduct} a={{}} text={text} section="pool" selectable={controls} />
                )}
              </div>
            );
          })}
        </div>
      )}
      <button type="button" className="self-start text-sm text-primary-text hover:underline" onClick={onDefine}>
        {kind === 'service'
          ? pick(language, 'Ortak hizmet kataloğunu tanımla →', 'Define shared service catalog →')
          : pick(language, 'Ortak ürün kataloğunu tanımla →', 'Define shared product catalog →')}
      </button>
    </section>
  );
}

export interface PickerState {
  search: string;
  category: string;
  selected: string[];
}
export const emptyPicker = (): PickerState => ({ search: '', category: 'all', selected: [] });

/** "Ortaktan Ekle": a dialog listing the shared entries with selection and batch add. */
export function SharedPicker({
  kind,
  pool,
  inBranch,
  state,
  onState,
  onAdd,
  onClose,
  onDone,
  hasBranch,
  language,
}: {
  kind: Kind;
  pool: Entry[];
  inBranch: Set<string>;
  state: PickerState;
  onState: (s: PickerState) => void;
  onAdd: (e: Entry) => Promise<void>;
  /** Closed by its button: search, filter and selection start again. */
  onClose: () => void;
  /** Closed after adding: they are kept. */
  onDone: () => void;
  hasBranch: boolean;
  language: string;
}) {
  const [batch, setBatch] = useState(false);
  const fallback = pickerFallback(kind);
  const categories = useMemo(() => poolCategories(pool, fallback), [pool, fallback]);
  const matching = pool.filter((e) => poolMatches(e, state.search, state.category, fallback));
  const addable = matching.filter((e) => !inBranch.has(String(e.id)));
  const service = kind === 'service';
  const refusal = useRefusal();

  // A refusal keeps the picker open with its choice, so what was not added can be tried again.
  const addSelected = async () => {
    const chosen = pool.filter((e) => state.selected.includes(String(e.id)) && !inBranch.has(String(e.id)));
    if (chosen.length === 0) return onState({ ...state, selected: [] });
    setBatch(true);
    refusal.clear();
    const { refused, error } = await addEach(chosen, onAdd);
    setBatch(false);
    if (refused > 0) return refusal.show(error);
    onState({ ...state, selected: [] });
    onDone();
  };
  const addAll = async () => {
    setBatch(true);
    refusal.clear();
    const { refused, error } = await addEach(addable, onAdd);
    setBatch(false);
    if (refused > 0) return refusal.show(error);
    onDone();
  };

  return (
    <ModalOverlay onClose={onClose} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={service ? 'Ortak hizmetlerden ekle' : 'Ortak ürünlerden ekle'} className="card w-full max-w-xl p-5" data-testid="shared-picker">
        <div className="flex items-start justify-between">
          <div>
            <h2 className="text-lg font-semibold">{service ? 'Ortak hizmetlerden ekle' : 'Ortak ürünlerden ekle'}</h2>
            <p className="text-sm text-muted-foreground">{service ? 'Ortak katalogdaki hizmetleri şubenize ekleyin.' : 'Ortak katalogdaki ürünleri şubenize ekleyin.'}</p>
          </div>
          <button type="button" className="btn-ghost h-8 w-8 p-0" aria-label="Kapat" onClick={onClose}>
            <X className="size-4" />
          </button>
        </div>
        <div className="my-3 flex gap-2">
          <input
            className="input h-8 flex-1"
            placeholder={service ? 'Hizmet ara...' : 'Ürün ara...'}
            aria-label={service ? 'Hizmet ara...' : 'Ürün ara...'}
            value={state.search}
            onChange={(e) => onState({ ...state, search: e.target.value })}
          />
          <CategoryFilter label="Tüm kategoriler" value={state.category} categories={categories} onChange={(category) => onState({ ...state, category })} />
        </div>
        <RefusalNotice message={refusal.message} onDismiss={refusal.clear} className="mb-2" />
        {hasBranch ? (
          <div className="mb-2 flex justify-end gap-2">
            {state.selected.length > 0 ? (
              <button type="button" className="btn-secondary h-8 px-3 text-sm" disabled={batch} onClick={() => void addSelected()}>
                {pick(language, 'Seçilenleri ekle', 'Add selected')} ({state.selected.length})
              </button>
            ) : null}
            <button type="button" className="btn-primary h-8 px-3 text-sm" disabled={batch || addable.length === 0} onClick={() => void addAll()}>
              {pick(language, 'Tümünü ekle', 'Add all')} ({addable.length})
            </button>
          </div>
        ) : null}
        <div className="flex max-h-80 flex-col gap-1 overflow-y-auto">
          {matching.length === 0 ? <p className="py-6 text-center text-sm text-muted-foreground">{service ? 'Eşleşen hizmet bulunamadı.' : 'Eşleşen ürün bulunamadı.'}</p> : null}
          {matching.map((e) => {
            const id = String(e.id);
            const added = inBranch.has(id);
            const chosen = state.selected.includes(id);
            const picture = service ? null : firstPicture(e);
            return (
              <button
                key={id}
                type="button"
                disabled={added}
                aria-pressed={chosen}
                data-testid="picker-entry"
                onClick={() => onState({ ...state, selected: chosen ? state.selected.filter((x) => x !== id) : [...state.selected, id] })}
                className={cn('relative flex items-center gap-3 rounded-md border border-border p-2 text-left', chosen && 'border-primary bg-primary/5')}
              >
                {!added ? <span className="flex h-5 w-5 items-center justify-center rounded border border-border">{chosen ? <Check className="size-3.5" /> : <Plus className="size-3.5" />}</span> : null}
                {picture ? (
                  // eslint-disable-next-line @next/next/no-img-element
                  <img src={resolvePictureUrl(picture)} alt="" className="h-9 w-9 rounded object-cover" />
                ) : (
                  <span className="flex h-9 w-9 items-center justify-center rounded bg-muted">{service ? <Scissors className="size-4" /> : <Box className="size-4" />}</span>
                )}
                <span className="flex-1">
                  <span className="block text-sm font-medium">{e.name}</span>
                  <span className="block text-xs text-muted-foreground">
                    {e.price} TL · {e.category || fallback}
                  </span>
                </span>
                {added ? <span className="absolute inset-0 flex items-center justify-center rounded-md bg-card/70 text-sm font-medium">Eklendi</span> : null}
              </button>
            );
          })}
        </div>
      </div>
    </ModalOverlay>
  );
}

/** Editing a shared item inside a branch: change the shared entry, or save a branch-only version. */
export function ScopeChoice({ name, kind, onCancel, onConfirm }: { name: string; kind: Kind; onCancel: () => void; onConfirm: (scope: 'shared' | 'branch') => void }) {
  const [scope, setScope] = useState<'shared' | 'branch' | null>(null);
  const options = [
    ['shared', 'Ortak kataloğu güncelle', 'Değişiklik tüm şubelerdeki ortak kayıtları etkiler.'],
    ['branch', 'Şubeye özel kaydet', 'Sadece bu şube için fiyat, ad veya görsel özelleştirmesi yapılır.'],
  ] as const;
  return (
    <ModalOverlay onClose={onCancel} className="bg-black/40">
      <div role="dialog" aria-modal="true" aria-label={kind === 'service' ? 'Ortak hizmeti düzenle' : 'Ortak ürünü düzenle'} className="card w-full max-w-lg p-5" data-testid="scope-choice">
        <h2 className="text-lg font-semibold">{kind === 'service' ? 'Ortak hizmeti düzenle' : 'Ortak ürünü düzenle'}</h2>
        <p className="mb-4 text-sm text-muted-foreground">{name} için düzenleme kapsamını seçin.</p>
        <div className="flex flex-col gap-2">
          {options.map(([value, title, text]) => (
            <button
              key={value}
              type="button"
              aria-pressed={scope === value}
              data-scope={value}
              onClick={() => setScope(value)}
              className={cn('rounded-lg border p-4 text-left', scope === value ? 'border-primary bg-primary/5' : 'border-border')}
            >
              <span className="block font-medium">{title}</span>
              <span className="block text-sm text-muted-foreground">{text}</span>
            </button>
          ))}
        </div>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className="btn-secondary" onClick={onCancel}>
            Vazgeç
          </button>
          <button type="button" className="btn-primary" disabled={!scope} onClick={() => scope && onConfirm(scope)}>
            {scope === 'shared' ? 'Ortak kataloğu düzenle' : scope === 'branch' ? 'Düzenleme formunu aç' : 'Devam et'}
          </button>
        </div>
      </div>
    </ModalOverlay>
  );
}
