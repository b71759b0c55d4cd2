import { useEffect, useSyncExternalStore } from 'react';
import { useAppStore } from '@/store/appStore';
import tr, { type Dictionary } from './tr';

export type { Dictionary };

// Turkish is built in (the default and the fallback); the other dictionaries are loaded when their language is
// shown, so the start page carries one dictionary rather than three.
const LOADERS: Readonly<Record<string, () => Promise<{ default: Dictionary }>>> = Object.freeze({
  en: () => import('./en'),
  az: () => import('./az'),
});
const loaded: Record<string, Dictionary> = { tr };
const pending = new Map<string, Promise<Dictionary>>();
const listeners = new Set<() => void>();
let generation = 0;

/** Loads the dictionary of a language code (Turkish for a code that has none); resolves when it can be shown. */
export function loadDictionary(language: string | null | undefined): Promise<Dictionary> {
  const code = language ?? '';
  if (Object.prototype.hasOwnProperty.call(loaded, code)) return Promise.resolve(loaded[code]);
  if (!Object.prototype.hasOwnProperty.call(LOADERS, code)) return Promise.resolve(tr);
  let load = pending.get(code);
  if (!load) {
    load = LOADERS[code]()
      .then((module) => {
        loaded[code] = module.default;
        generation += 1;
        for (const listener of listeners) listener();
        return module.default;
      })
      .finally(() => pending.delete(code));
    pending.set(code, load);
  }
  return load;
}

// The stored language starts loading as soon as the front end does, and every later choice too.
void loadDictionary(useAppStore.getState().language).catch(() => undefined);
useAppStore.subscribe((state, previous) => {
  if (state.language !== previous.language) void loadDictionary(state.language).catch(() => undefined);
});

export const LANGUAGES = [
  { code: 'tr', label: 'Türkçe' },
  { code: 'en', label: 'English' },
  { code: 'az', label: 'Azərbaycanca' },
] as const;

/**
 * The dictionary of a language code; Turkish for a code that has none (an old stored record, say) and while the
 * language's own is still loading.
 */
export function dictionaryFor(language: string | null | undefined): Dictionary {
  return (language && Object.prototype.hasOwnProperty.call(loaded, language) ? loaded[language] : undefined) ?? tr;
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
const currentGeneration = () => generation;

/** Fills "{name}" placeholders by plain text replacement. */
export function fillPlaceholders(text: string, values: Record<string, string | number>): string {
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.prototype.hasOwnProperty.call(values, name) ? String(values[name]) : whole,
  );
}

/** Inline Turkish/English pair: Turkish only for "tr" (Azerbaijani shows the English text). */
export function pick(language: string, turkish: string, english: string): string {
  return language === 'tr' ? turkish : english;
}

export function useTranslation(): { t: Dictionary; language: string } {
  const language = useAppStore((state) => state.language);
  // Re-render when a dictionary arrives.
  useSyncExternalStore(subscribe, currentGeneration, currentGeneration);
  useEffect(() => {
    void loadDictionary(language).catch(() => undefined);
  }, [language]);
  return { t: dictionaryFor(language), language };
}
