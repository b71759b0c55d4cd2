import { z } from 'zod';

const id = z.string().trim().min(1).max(64);

export const listQuery = z.object({ businessId: id });
export const blockBody = z.object({ businessId: id, userId: id });
