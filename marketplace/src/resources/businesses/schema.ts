import { z } from 'zod';

export const businessesQuery = z.object({});
