import { z } from 'zod';

// The business itself is checked by the vendor guard; only its presence is required here.
export const subscriptionQuery = z.object({ businessId: z.string() });
