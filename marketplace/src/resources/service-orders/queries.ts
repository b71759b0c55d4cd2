import type { Db } from '../../core/db.js';
import { prep } from '../../core/db.js';

export function insertServiceOrder(
  db: Db,
  s: {
    id: string;
    businessId: string;
    branchId: string | null;
    orderNumber: string;
    customerId: string | null;
    customerName: string;
    customerPhone?: string | null;
    serviceName: string;
    servicePrice: number;
    status: string;
    createdAt: string;
  },
): void {
  prep(
    db,
    `INSERT INTO service_orders (id, business_id, branch_id, order_number, customer_id, customer_name, customer_phone, is_guest,
       service_name, service_price, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`,
  ).run(
    s.id,
    s.businessId,
    s.branchId,
    s.orderNumber,
    s.customerId,
    s.customerName,
    s.customerPhone ?? null,
    s.customerId ? 0 : 1,
    s.serviceName,
    s.servicePrice,
    s.status,
    s.createdAt,
    s.createdAt,
  );
}
