import { z } from 'zod';
import { note } from '../../core/text.js';
import { lira } from '../../core/money.js';
import { SERVICE_STATUSES } from './rules.js';

const text = (max: number, min = 0) => note(max, min);
/** A calendar day "YYYY-MM-DD" that exists. */
const day = z
  .string()
  .regex(/^\d{4}-\d{2}-\d{2}$/)
  .refine((d) => !Number.isNaN(Date.parse(`${d}T00:00:00Z`)) && new Date(`${d}T00:00:00Z`).toISOString().startsWith(d), 'date');
const optionalDay = z.union([z.literal(''), z.null(), day]).optional();

/** A page of the list: at most `limit` jobs after `cursor` (the answer's `nextCursor`), matching `q` when given. */
export const listQuery = z.object({
  businessId: z.string(),
  status: z.enum(SERVICE_STATUSES).optional(),
  q: z.string().trim().max(100).optional(),
  limit: z.coerce.number().int().min(1).max(500).optional(),
  cursor: z.string().max(200).optional(),
});
export const businessQuery = z.object({ businessId: z.string() });

export const statusBody = z.object({
  businessId: z.string(),
  orderId: z.string().min(1).max(64),
  status: z.enum(SERVICE_STATUSES),
  statusNote: text(1000).optional(),
  vendorNote: text(2000).nullable().optional(),
  estimatedCompletionDate: optionalDay,
});

// The desk's form is sent as it stands: members the server does not use are ignored.
export const createBody = z.object({
  businessId: z.string(),
  customerType: z.enum(['guest', 'registered']),
  customerSearch: text(200).optional(),
  guestCustomerName: text(120).optional(),
  guestCustomerPhone: text(40).optional(),
  guestCustomerEmail: z.union([z.literal(''), z.string().trim().max(200).email()]).optional(),
  serviceName: text(500, 1),
  servicePrice: lira(10_000_000),
  note: text(2000).optional(),
  estimatedCompletionDate: optionalDay,
  initialStatus: z.enum(SERVICE_STATUSES).default('pending'),
});
