import { randomBytes, createHash } from 'node:crypto';

/** 24 hexadecimal characters, the id form the panel is used to from the real marketplace. */
export const newId = (): string => randomBytes(12).toString('hex');

/** An opaque bearer secret (never stored: only its digest is). */
export const newSecret = (): string => randomBytes(32).toString('base64url');

export const digest = (secret: string): string => createHash('sha256').update(secret).digest('hex');
