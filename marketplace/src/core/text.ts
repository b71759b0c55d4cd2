import { z } from 'zod';

/**
 * Text a person typed that other people read (names, addresses, table names, notes, chat). Control characters
 * and unpaired surrogate halves are never typed; bidirectional overrides and isolates are, but they make a
 * vendor read "cod.exe" as "exe.doc" or an amount backwards, so they are refused too.
 */
const LINE_UNSAFE = /\p{Cc}|[\u202A-\u202E\u2066-\u2069]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/u;
/** The same for text of several lines: line breaks and tabs are the writer's own. */
const NOTE_UNSAFE =
  /[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F-\u009F]|[\u202A-\u202E\u2066-\u2069]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/u;

export const UNSAFE_TEXT = 'Metin görünmeyen denetim veya yön değiştiren karakterler içeremez';

export const safeLine = (v: string | null | undefined) => typeof v !== 'string' || !LINE_UNSAFE.test(v);
export const safeNote = (v: string | null | undefined) => typeof v !== 'string' || !NOTE_UNSAFE.test(v);

/** One line of typed text, trimmed, of `min` to `max` characters. */
export const line = (max: number, min = 0) =>
  z
    .string()
    .trim()
    .min(min)
    .max(max)
    .refine(safeLine, { message: UNSAFE_TEXT, params: { clear: true } });
/** Text of several lines, trimmed, of `min` to `max` characters. */
export const note = (max: number, min = 0) =>
  z
    .string()
    .trim()
    .min(min)
    .max(max)
    .refine(safeNote, { message: UNSAFE_TEXT, params: { clear: true } });

export const BAD_LINK = 'Bağlantı http:// veya https:// ile başlamalı';
export const BAD_PICTURE = 'Resim adresi http(s) ya da yüklenen bir dosya olmalı';

const hasScheme = (u: string) => /^[a-z][a-z0-9+.-]*:/i.test(u);
const webAddress = (u: string) => {
  try {
    return ['http:', 'https:'].includes(new URL(u).protocol);
  } catch {
    return false;
  }
};

/** A stored web link: empty, or an http(s) address; nothing else can run when a vendor or customer opens it. */
export const link = (max: number) =>
  z
    .string()
    .trim()
    .max(max)
    .refine((u) => u === '' || webAddress(u), { message: BAD_LINK, params: { clear: true } });

/** A social account: a handle ("lezzetduragi") or an http(s) address, never another scheme. */
export const handleOrLink = (max: number) =>
  line(max).refine((u) => !hasScheme(u) || webAddress(u), { message: BAD_LINK, params: { clear: true } });

/** A stored picture: empty, an http(s) address, or one of this server's uploads. */
export const picture = (max: number) =>
  z
    .string()
    .trim()
    .max(max)
    .refine((u) => u === '' || /^\/?uploads\/[^\s:]*$/i.test(u) || webAddress(u), { message: BAD_PICTURE, params: { clear: true } });
