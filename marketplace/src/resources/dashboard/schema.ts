import { z } from 'zod';

export const summaryQuery = z.object({ businessId: z.string() });
