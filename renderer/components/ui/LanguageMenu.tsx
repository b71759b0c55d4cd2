import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { Check, Languages } from 'lucide-react';
import { LANGUAGES, loadDictionary } from '@/i18n';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import type { Language } from '@/store/types';
import { usePopover } from './usePopover';

export function LanguageMenu({ className }: { className?: string }) {
  const language = useAppStore((s) => s.language);
  const setLanguage = useAppStore((s) => s.setLanguage);
  const { open, setOpen, root, trigger, onKeyDown } = usePopover();
  const list = useRef<HTMLUListElement>(null);
  const listId = useId();

  // Opening moves focus to the current language; arrow keys walk the rows.
  useEffect(() => {
    if (open) list.current?.querySelector<HTMLElement>('[aria-selected="true"]')?.focus();
  }, [open]);

  const onListKeyDown = (event: KeyboardEvent<HTMLUListElement>) => {
    if (event.key !== 'ArrowDown' && event.key !== 'ArrowUp' && event.key !== 'Home' && event.key !== 'End') return;
    event.preventDefault();
    const rows = Array.from(list.current?.querySelectorAll<HTMLElement>('[role="option"]') ?? []);
    const at = rows.indexOf(document.activeElement as HTMLElement);
    const next =
      event.key === 'Home' ? 0 : event.key === 'End' ? rows.length - 1 : (at + (event.key === 'ArrowDown' ? 1 : rows.length - 1)) % rows.length;
    rows[next]?.focus();
  };

  const choose = (code: Language) => {
    setOpen(false);
    trigger.current?.focus();
    // Switch once the dictionary is there, so the texts change in one go.
    void loadDictionary(code)
      .catch(() => undefined)
      .finally(() => setLanguage(code));
  };

  const tooltip = language === 'en' ? 'Select language' : 'Dil seçin';

  return (
    <div ref={root} className={cn('relative', className)} onKeyDown={onKeyDown}>
      <button
        ref={trigger}
        type="button"
        className="btn-ghost gap-1.5 px-2"
        title={tooltip}
        aria-label={`${tooltip}: ${String(language).toUpperCase()}`}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        onClick={() => setOpen((value) => !value)}
      >
        <Languages className="size-4" aria-hidden="true" />
        <span className="text-xs font-semibold">{String(language).toUpperCase()}</span>
      </button>
      {open ? (
        <ul
          ref={list}
          id={listId}
          role="listbox"
          onKeyDown={onListKeyDown}
          aria-label={tooltip}
          className="absolute right-0 top-full z-50 mt-1 min-w-[168px] rounded-lg border border-border bg-popover p-1 text-popover-foreground shadow-lg"
        >
          {LANGUAGES.map((entry) => {
            const selected = entry.code === language;
            return (
              <li
                key={entry.code}
                role="option"
                aria-selected={selected}
                tabIndex={0}
                className="flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-sm hover:bg-accent"
                onClick={() => choose(entry.code as Language)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    choose(entry.code as Language);
                  }
                }}
              >
                <span className="w-6 text-xs font-semibold text-muted-foreground">{entry.code.toUpperCase()}</span>
                <span className="flex-1">{entry.label}</span>
                {selected ? <Check className="size-4 text-primary" aria-hidden="true" /> : null}
              </li>
            );
          })}
        </ul>
      ) : null}
    </div>
  );
}
