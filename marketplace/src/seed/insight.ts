import type { Db } from '../core/db.js';
import { seedHistory } from './history.js';
import { seedReviews } from './reviews.js';

/** The demo's analytics history (optional: slower to seed) and its reviews. */
export function seedInsight(
  db: Db,
  now: Date,
  ids: {
    restaurant: string;
    restaurantBranch1: string;
    restaurantBranch2: string;
    salon: string;
    salonBranch: string;
    cafe: string;
    customer: string;
  },
  history: boolean,
) {
  if (history)
    seedHistory(db, now, {
      restaurant: ids.restaurant,
      restaurantBranches: [ids.restaurantBranch1, ids.restaurantBranch2],
      salon: ids.salon,
      salonBranch: ids.salonBranch,
    });
  seedReviews(db, now, { restaurant: ids.restaurant, salon: ids.salon, cafe: ids.cafe, customer: ids.customer });
}
