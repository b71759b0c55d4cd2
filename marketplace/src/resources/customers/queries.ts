import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export function insertCustomer(
  db: Db,
  c: { id: string; businessId: string; userId: string | null; name: string; phone: string | null; email: string | null; createdAt: string },
): void {
  prep(db, 'INSERT INTO customers (id, business_id, user_id, name, phone, email, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)').run(
    c.id,
    c.businessId,
    c.userId,
    c.name,
    c.phone,
    c.email,
    c.createdAt,
  );
}

/** With a branch, the customers who ordered or booked there (as the customers page counts them for its manager). */
export const countCustomers = (db: Db, businessId: string, branchId: string | null = null) =>
  (
    prep(
      db,
      `SELECT COUNT(*) AS n FROM customers c WHERE c.business_id = @business AND (@branch IS NULL
          OR EXISTS (SELECT 1 FROM orders o WHERE o.customer_id = c.id AND o.branch_id = @branch)
          OR EXISTS (SELECT 1 FROM appointments a WHERE a.customer_id = c.id AND a.branch_id = @branch))`,
    ).get({ business: businessId, branch: branchId }) as { n: number }
  ).n;

export const findAccountCustomer = (db: Db, businessId: string, userId: string) =>
  prep(db, 'SELECT id, is_blocked FROM customers WHERE business_id = ? AND user_id = ?').get(businessId, userId) as
    { id: string; is_blocked: number } | undefined;

export interface CustomerFigures {
  id: string;
  user_id: string | null;
  name: string;
  email: string | null;
  phone: string | null;
  avatar: string | null;
  is_blocked: number;
  created_at: string;
  orders: number;
  kurus: number;
  last_visit: string | null;
  rating: number | null;
}

/**
 * A business's customers with their figures: orders and spending (cancelled orders aside), the last order or
 * booking as the last visit, the average of the ratings they gave the business. With `branchId`, only the
 * customers who ordered or booked at that branch, with that branch's figures.
 */
export const listCustomerFigures = (db: Db, businessId: string, branchId: string | null) =>
  prep(
    db,
    `WITH o AS (
       SELECT customer_id, COUNT(*) AS n, SUM(total_kurus) AS k, MAX(created_at) AS last FROM orders
        WHERE business_id = @business AND customer_id IS NOT NULL AND status <> 'cancelled' AND (@branch IS NULL OR branch_id = @branch)
        GROUP BY customer_id),
     a AS (
       SELECT customer_id, MAX(created_at) AS last FROM appointments
        WHERE business_id = @business AND customer_id IS NOT NULL AND (@branch IS NULL OR branch_id = @branch)
        GROUP BY customer_id),
     r AS (SELECT user_id, AVG(rating) AS rating FROM site_reviews WHERE business_id = @business AND user_id IS NOT NULL GROUP BY user_id)
     SELECT c.id, c.user_id, c.name, COALESCE(c.email, u.email) AS email, COALESCE(c.phone, u.phone) AS phone, u.avatar,
            c.is_blocked, c.created_at, COALESCE(o.n, 0) AS orders, COALESCE(o.k, 0) AS kurus,
            NULLIF(MAX(COALESCE(o.last, ''), COALESCE(a.last, '')), '') AS last_visit, r.rating
       FROM customers c
       LEFT JOIN users u ON u.id = c.user_id
       LEFT JOIN o ON o.customer_id = c.id
       LEFT JOIN a ON a.customer_id = c.id
       LEFT JOIN r ON r.user_id = c.user_id
      WHERE c.business_id = @business AND (@branch IS NULL OR o.customer_id IS NOT NULL OR a.customer_id IS NOT NULL)
      ORDER BY last_visit DESC, c.created_at DESC, c.id`,
  ).all({ business: businessId, branch: branchId }) as CustomerFigures[];

/** Each customer's latest orders (at most `per`), newest first. */
export const recentOrders = (db: Db, businessId: string, branchId: string | null, per: number) =>
  prep(
    db,
    `SELECT customer_id, id, order_number, created_at, total_kurus FROM (
       SELECT customer_id, id, order_number, created_at, total_kurus,
              ROW_NUMBER() OVER (PARTITION BY customer_id ORDER BY created_at DESC, id DESC) AS rn
         FROM orders WHERE business_id = @business AND customer_id IS NOT NULL AND status <> 'cancelled' AND (@branch IS NULL OR branch_id = @branch))
      WHERE rn <= @per ORDER BY customer_id, rn`,
  ).all({ business: businessId, branch: branchId, per }) as {
    customer_id: string;
    id: string;
    order_number: string;
    created_at: string;
    total_kurus: number;
  }[];

/** The customer a block names: by account id, or by record id for a customer without an account. */
export const findBlockTarget = (db: Db, businessId: string, userId: string) =>
  prep(db, 'SELECT id, user_id FROM customers WHERE business_id = ? AND (user_id = ? OR (user_id IS NULL AND id = ?))').all(
    businessId,
    userId,
    userId,
  ) as { id: string; user_id: string | null }[];

/** Whether a branch has seen the customer (an order or a booking there). */
export const seenAtBranch = (db: Db, customerId: string, branchId: string) =>
  !!prep(
    db,
    `SELECT 1 FROM orders WHERE customer_id = @customer AND branch_id = @branch
     UNION ALL SELECT 1 FROM appointments WHERE customer_id = @customer AND branch_id = @branch LIMIT 1`,
  ).get({ customer: customerId, branch: branchId });

export const setBlocked = (db: Db, ids: string[], blocked: boolean) => {
  const stmt = prep(db, 'UPDATE customers SET is_blocked = ? WHERE id = ?');
  for (const id of ids) stmt.run(blocked ? 1 : 0, id);
};
