import { z } from 'zod';

const trimmed = (max: number) => z.string().trim().min(1).max(max);

// Control characters and unpaired surrogate halves are never part of a name or an address a person typed; they
// would be stored and shown as they are.
const CONTROL_OR_LONE_SURROGATE = /\p{Cc}|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/u;
const typedText = <O extends string | null | undefined, I>(schema: z.ZodType<O, z.ZodTypeDef, I>, message: string) =>
  schema.refine((v) => typeof v !== 'string' || !CONTROL_OR_LONE_SURROGATE.test(v), { message, params: { clear: true } });
// One or more characters other than blanks and "@", an "@", the same, a dot, the same.
const email = z
  .string()
  .trim()
  .max(320)
  .regex(/^[^\s@]+@[^\s@]+\.[^\s@]+$/);

export const loginBody = z.object({
  email: z.string().trim().min(1).max(320),
  password: z.string().min(1).max(1024),
});

export const registerBody = z.object({
  name: typedText(trimmed(200), 'Ad geçersiz karakterler içeriyor'),
  email: typedText(email, 'E-posta adresi geçersiz karakterler içeriyor'),
  phone: typedText(z.string().trim().max(32).optional().nullable(), 'Telefon geçersiz karakterler içeriyor'),
  password: z.string().min(8).max(1024),
  role: z.string().trim().max(32).optional(),
});

export const forgotPasswordBody = z.object({ email });

export const refreshBody = z.object({ refreshToken: z.string().trim().min(1).max(4096) });

export const logoutBody = refreshBody;

export const bridgeId = z.string().regex(/^[A-Za-z0-9-]{8,128}$/);

export const bridgePollQuery = z.object({ bridgeId });

export const bridgePageQuery = z.object({ bridgeId, desktopBridge: z.string().optional() });

export const bridgeFormBody = z.object({
  bridgeId,
  provider: z.enum(['password', 'google']).default('password'),
  email: z.string().max(320).optional(),
  password: z.string().max(1024).optional(),
});
