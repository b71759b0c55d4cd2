import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export interface ZoneSetting {
  neighborhoodId: string;
  minOrderAmount: number;
  deliveryFee: number;
}

/** Replaces the business's delivery area: the chosen ids in order, a neighbourhood without prices at 0 and 0. */
export function replaceDeliveryZones(db: Db, businessId: string, ids: string[], settings: Partial<ZoneSetting>[]): void {
  const prices = new Map(settings.map((s) => [s.neighborhoodId, s]));
  prep(db, 'DELETE FROM delivery_zones WHERE business_id = ?').run(businessId);
  const add = prep(
    db,
    'INSERT INTO delivery_zones (business_id, neighborhood_id, position, min_order_amount, delivery_fee) VALUES (?, ?, ?, ?, ?)',
  );
  ids.forEach((id, i) => add.run(businessId, id, i, prices.get(id)?.minOrderAmount ?? 0, prices.get(id)?.deliveryFee ?? 0));
}

/** The business record's members: the ids, and a price entry for each. */
export function deliveryZoneFields(db: Db, businessId: string) {
  const rows = prep(
    db,
    'SELECT neighborhood_id, min_order_amount, delivery_fee FROM delivery_zones WHERE business_id = ? ORDER BY position',
  ).all(businessId) as { neighborhood_id: string; min_order_amount: number; delivery_fee: number }[];
  return {
    deliveryNeighborhoods: rows.map((r) => r.neighborhood_id),
    deliveryZoneSettings: rows.map((r) => ({
      neighborhoodId: r.neighborhood_id,
      minOrderAmount: r.min_order_amount,
      deliveryFee: r.delivery_fee,
    })),
  };
}
