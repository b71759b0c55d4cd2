import { useEffect, useId, useRef, useState } from 'react';
import { Check, Languages } from 'lucide-react';
import { LANGUAGES } from '@/i18n';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';
import type { Language } from '@/store/types';

export function LanguageMenu({ className }: { className?: string }) {
  const language = useAppStore((s) => s.language);
  const setLanguage = useAppStore((s) => s.setLanguage);
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const listId = useId();

  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('mousedown', onPointerDown);
    return () => document.removeEventListener('mousedown', onPointerDown);
  }, [open]);

  const tooltip = language === 'en' ? 'Select language' : 'Dil seçin';

  return (
    <div ref={root} className={cn('relative', className)}>
      <button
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
          id={listId}
          role="listbox"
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
                onClick={() => {
                  setLanguage(entry.code as Language);
                  setOpen(false);
                }}
                onKeyDown={(event) => {
                  if (event.key === 'Enter' || event.key === ' ') {
                    event.preventDefault();
                    setLanguage(entry.code as Language);
                    setOpen(false);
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
