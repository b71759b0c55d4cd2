import { useMemo, useState } from 'react';
import { ChevronDown, ChevronRight, Star } from 'lucide-react';
import { cn } from '@/lib/cn';
import { MAX_CATEGORIES, categoryName, checkCategories, pickerGroups, toggleCategory, type Category, type CategoryChoice } from './categories';

/** One to three categories of the tree, at most one per group; the starred chip is the primary. */
export function CategoryPicker({ language, server, choice, onChange }: { language: string; server: Category[]; choice: CategoryChoice; onChange: (c: CategoryChoice) => void }) {
  const groups = useMemo(() => pickerGroups(server), [server]);
  const groupOfChoice = (id: string) => groups.find((g) => g.categories.some((c) => c.categoryId === id))?.group.categoryId;
  const [open, setOpen] = useState<string[]>(() => choice.categoryIds.map(groupOfChoice).filter((g): g is string => !!g));
  const nameOf = (id: string) => {
    for (const g of groups) for (const c of g.categories) if (c.categoryId === id) return categoryName(c.name, language);
    return id;
  };
  const check = choice.categoryIds.length > 0 ? checkCategories(choice.categoryIds, choice.primaryCategoryId) : null;

  const pickCategory = (id: string) => {
    const next = toggleCategory(choice, id, groups);
    const g = groupOfChoice(id);
    if (g && next.categoryIds.includes(id) && !open.includes(g)) setOpen([...open, g]);
    onChange(next);
  };

  return (
    <div className="flex flex-col gap-3" data-testid="category-picker">
      {choice.categoryIds.length > 0 ? (
        <div className="flex flex-wrap gap-2">
          {choice.categoryIds.map((id) => {
            const primary = id === choice.primaryCategoryId;
            return (
              <button
                key={id}
                type="button"
                title={primary ? undefined : 'Birincil yap'}
                onClick={() => onChange({ ...choice, primaryCategoryId: id })}
                className={cn('flex items-center gap-1 rounded-full border px-3 py-1 text-sm', primary ? 'border-primary bg-primary text-primary-foreground' : 'border-border')}
                data-testid="category-chip"
                data-primary={primary}
              >
                {primary ? <Star className="size-3.5" aria-hidden="true" /> : null}
                {nameOf(id)}
              </button>
            );
          })}
        </div>
      ) : null}
      <div className="grid grid-cols-2 gap-2">
        {groups.map(({ group, categories }) => {
          const isOpen = open.includes(group.categoryId);
          const holds = categories.some((c) => choice.categoryIds.includes(c.categoryId));
          const Chevron = isOpen ? ChevronDown : ChevronRight;
          return (
            <button
              key={group.categoryId}
              type="button"
              aria-expanded={isOpen}
              onClick={() => setOpen(isOpen ? open.filter((g) => g !== group.categoryId) : [...open, group.categoryId])}
              className={cn('flex min-h-11 items-center justify-between rounded-lg border border-border px-3 text-left text-sm', holds && 'ring-2 ring-primary')}
            >
              {categoryName(group.name, language)}
              <Chevron className="size-4" aria-hidden="true" />
            </button>
          );
        })}
      </div>
      {open.length > 0 ? (
        <div className="flex flex-col gap-3">
          <div className="text-sm font-semibold">Alt kategoriler</div>
          {groups
            .filter((g) => open.includes(g.group.categoryId))
            .map(({ group, categories }) => (
              <div key={group.categoryId}>
                <div className="mb-1 text-xs text-muted-foreground">{categoryName(group.name, language)}</div>
                <div className="flex flex-wrap gap-2">
                  {categories.map((c) => {
                    const chosen = choice.categoryIds.includes(c.categoryId);
                    return (
                      <button
                        key={c.categoryId}
                        type="button"
                        aria-pressed={chosen}
                        onClick={() => pickCategory(c.categoryId)}
                        className={cn('min-h-10 rounded-lg border px-3 text-sm', chosen ? 'border-primary bg-primary/10 font-medium text-primary' : 'border-border')}
                        data-category={c.categoryId}
                      >
                        {categoryName(c.name, language)}
                      </button>
                    );
                  })}
                </div>
              </div>
            ))}
        </div>
      ) : null}
      <p className="text-xs text-muted-foreground">{`En az 1, en fazla ${MAX_CATEGORIES} kategori. Aynı gruptan yalnızca bir seçim yapılabilir.`}</p>
      {check && !check.ok ? (
        <p className="text-sm text-red-600" data-testid="category-error">
          {check.error}
        </p>
      ) : null}
    </div>
  );
}
