import { z } from 'zod';

export const updateBody = z.object({
  settings: z.object({ suspendedProduct: z.boolean().optional(), maintenanceMode: z.boolean().optional() }).strict(),
});
