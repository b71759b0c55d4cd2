import { useAppStore } from '@/store/appStore';
import az from './az';
import en from './en';
import tr, { type Dictionary } from './tr';

export type { Dictionary };

export const dictionaries: Readonly<Record<string, Dictionary>> = Object.freeze({ tr, en, az });

export const LANGUAGES = [
  { code: 'tr', label: 'Türkçe' },
  { code: 'en', label: 'English' },
  { code: 'az', label: 'Azərbaycanca' },
] as const;

/** The dictionary of a language code; Turkish for a code that has none (an old stored record, say). */
export function dictionaryFor(language: string | null | undefined): Dictionary {
  return (language && Object.prototype.hasOwnProperty.call(dictionaries, language) ? dictionaries[language] : undefined) ?? tr;
}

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
  return { t: dictionaryFor(language), language };
}
