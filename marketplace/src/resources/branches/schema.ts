import { z } from 'zod';

export const MANAGER_ROLES = ['full', 'products_full', 'products_branch_only', 'branch_settings', 'readonly', 'custom'] as const;

export const businessQuery = z.object({ businessId: z.string() });
const id = z.string().trim().min(1).max(64);

export const branchDelete = z.object({ id, businessId: z.string().optional() });

export const managerAdd = z.object({
  email: z.string().trim().min(1).max(200).email(),
  branchId: id,
  // "custom" is kept for managers set up elsewhere; it is never given here.
  role: z.enum(MANAGER_ROLES).exclude(['custom']).default('full'),
  businessId: z.string().optional(),
});

export const managerRemove = z.object({ branchId: id, userId: id, businessId: z.string().optional() });
