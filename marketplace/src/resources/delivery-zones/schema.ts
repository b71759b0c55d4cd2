import { z } from 'zod';
import { lira } from '../../core/money.js';

const neighborhoodId = z.string().regex(/^[a-z0-9-]{1,160}$/, 'mahalle kimliği');
const amount = lira(1_000_000);

/** Members of the business PUT that carry the delivery area; checked together by `checkDeliveryZones`. */
export const deliveryZoneFields = {
  deliveryNeighborhoods: z.array(neighborhoodId).max(5000),
  deliveryZoneSettings: z
    .array(z.object({ neighborhoodId, minOrderAmount: amount.optional(), deliveryFee: amount.optional() }).strip())
    .max(5000),
};

const clear = (message: string) => ({ message, params: { clear: true } });

/** Prices belong to chosen neighbourhoods, each chosen once and priced at most once. */
export function checkDeliveryZones(
  v: { deliveryNeighborhoods?: string[]; deliveryZoneSettings?: { neighborhoodId: string }[] },
  ctx: z.RefinementCtx,
): void {
  const chosen = v.deliveryNeighborhoods;
  const priced = v.deliveryZoneSettings;
  if (chosen && new Set(chosen).size !== chosen.length) ctx.addIssue({ code: 'custom', ...clear('Aynı mahalle birden fazla seçilmiş') });
  if (!priced) return;
  if (!chosen) return void ctx.addIssue({ code: 'custom', ...clear('Teslimat ücretleri seçili mahallelerle birlikte gönderilmeli') });
  const set = new Set(chosen);
  if (priced.some((p) => !set.has(p.neighborhoodId)))
    ctx.addIssue({ code: 'custom', ...clear('Teslimat ücreti seçili olmayan bir mahalle için gönderilmiş') });
  if (new Set(priced.map((p) => p.neighborhoodId)).size !== priced.length)
    ctx.addIssue({ code: 'custom', ...clear('Bir mahallenin ücreti birden fazla gönderilmiş') });
}
