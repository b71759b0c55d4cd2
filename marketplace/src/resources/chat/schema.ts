import { z } from 'zod';
import { UNSAFE_TEXT, safeNote } from '../../core/text.js';

const id = z.string().trim().min(1).max(64);

/** `inbox=business` with a business (and optionally a branch) is the vendor's inbox; otherwise the account's own. */
export const listQuery = z.object({
  inbox: z.enum(['business', 'user']).optional(),
  businessId: id.optional(),
  branchId: id.optional(),
});

export const messagesQuery = z.object({
  limit: z.coerce.number().int().min(1).max(100).default(50),
});

export const conversationParam = z.object({ id });

export const sendBody = z.object({
  text: z
    .string()
    .max(4000)
    .refine(safeNote, { message: UNSAFE_TEXT, params: { clear: true } }),
});

/** A customer opening (or reopening) a conversation with a business, optionally with a first message. */
export const startBody = z.object({
  businessId: id,
  branchId: id.optional(),
  text: z
    .string()
    .max(4000)
    .refine(safeNote, { message: UNSAFE_TEXT, params: { clear: true } })
    .optional(),
});
