import { z } from 'zod';

/** Plain folder names only: no dots, no slashes at either end, nothing that could climb out of the upload root. */
const segment = /^[A-Za-z0-9_-]{1,64}$/;

export const uploadFields = z.object({
  folder: z
    .string()
    .max(300)
    .refine((f) => {
      const parts = f.split('/');
      return parts.length >= 1 && parts.length <= 6 && parts.every((p) => segment.test(p));
    }),
});

/** Accepted files, recognised by their first bytes rather than by the name or type the client claims. */
export const FILE_KINDS = [
  { mime: 'image/jpeg', ext: 'jpg', test: (b: Buffer) => b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  {
    mime: 'image/png',
    ext: 'png',
    test: (b: Buffer) => b.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])),
  },
  { mime: 'image/gif', ext: 'gif', test: (b: Buffer) => /^GIF8[79]a/.test(b.subarray(0, 6).toString('latin1')) },
  {
    mime: 'image/webp',
    ext: 'webp',
    test: (b: Buffer) => b.subarray(0, 4).toString('latin1') === 'RIFF' && b.subarray(8, 12).toString('latin1') === 'WEBP',
  },
  { mime: 'application/pdf', ext: 'pdf', test: (b: Buffer) => b.subarray(0, 5).toString('latin1') === '%PDF-' },
] as const;
