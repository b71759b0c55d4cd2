/**
 * Text folded for searching in Turkish: case is ignored and the dotted and dotless i meet, so "İSKENDER",
 * "Iskender" and "ıskender" all find "iskender" (plain lower-casing turns "İ" into "i" plus a dot mark, and keeps
 * "ı" apart from "i").
 */
export function foldForSearch(text: string): string {
  // The same as lower-casing in the Turkish locale and then joining the two i's, about ten times faster: only
  // I and İ lower differently there, and both end as "i" here.
  return text.toLowerCase().replace(/ı/g, 'i').replace(/i\u0307/g, 'i');
}

// No typed search holds it, so a search never matches across two fields.
const SEPARATOR = '\u0000';

/** One search key for several fields, built once per change of the data rather than on every keystroke. */
export function searchKey(...fields: (string | null | undefined)[]): string {
  return fields.map((f) => foldForSearch(f ?? '')).join(SEPARATOR);
}

/** Whether a key built by `searchKey` holds a search folded by `foldForSearch` in one of its fields. */
export const keyHas = (key: string, folded: string) => folded === '' || key.includes(folded);
