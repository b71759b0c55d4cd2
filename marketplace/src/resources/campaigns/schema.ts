import { z } from 'zod';
import { lira } from '../../core/money.js';

const id = z.string().trim().min(1).max(64);

/** Everything the form sends; the record's own rules (ordered, with the form's texts) are checked after parsing. */
const fields = {
  branchId: id.nullish(),
  name: z.string().max(200),
  description: z.string().max(2000).default(''),
  discountType: z.enum(['percentage', 'fixed']),
  discountValue: lira(1e9, -1e9),
  // Limits a vendor types wrongly (a negative minimum, a usage limit of 0) reach the record's rules, which say so.
  minOrderAmount: lira(1e9, -1e9).default(0),
  startDate: z.string().max(40),
  endDate: z.string().max(40),
  appliesTo: z.enum(['all', 'products', 'services']).default('all'),
  maxUsageCount: z.number().finite().min(-1e9).max(1e9).nullish(),
  couponType: z.enum(['none', 'code', 'selectable']).default('none'),
  couponCode: z.string().max(40).nullish(),
  isActive: z.boolean().optional(),
};

export const listQuery = z.object({ businessId: id });
export const createBody = z.object({ businessId: id, ...fields });
/** An edit sends the whole form, the switch only `isActive`; the record names the business. */
export const editBody = z.object({ businessId: id.optional(), ...fields }).partial();
export const idQuery = z.object({ id, businessId: id.optional() });

export const couponListQuery = z.object({ businessId: id, branchId: id.optional() });
export const couponCheckBody = z.object({ businessId: id, branchId: id.nullish(), code: z.string().max(100) });
