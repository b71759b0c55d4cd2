import type { AppContext } from '../../core/context.js';
import { businessDay, businessDayBounds } from '../../core/day.js';
import type { BusinessAccess } from '../businesses/queries.js';
import * as appointments from '../appointments/queries.js';
import { countCustomers } from '../customers/queries.js';
import * as orders from '../orders/queries.js';
import * as q from './queries.js';

/** Today's figures of one business (a branch manager: of their branch), in the business's own calendar day. */
export function summary(ctx: AppContext, a: BusinessAccess) {
  const id = a.business.id;
  const now = ctx.clock.now();
  const today = businessDay(now);
  const { start, end } = businessDayBounds(now);
  const todays = appointments.listDay(ctx.db, id, a.branchId, today);
  const recent = orders.listOrders(ctx.db, id, a.branchId, 10);
  return {
    stats: {
      todayAppointments: appointments.countDay(ctx.db, id, a.branchId, today),
      pendingOrders: orders.countByStatus(ctx.db, id, a.branchId, 'pending'),
      pendingPackageBookings: q.countPendingPackageBookings(ctx.db, id, a.branchId),
      packageBookingsCompleted: q.countPackageBookingsCompletedBetween(ctx.db, id, a.branchId, start, end),
      dailyRevenue: orders.revenueKurus(ctx.db, id, a.branchId, start, end) / 100,
      totalCustomers: countCustomers(ctx.db, id, a.branchId),
      recentAppointments: todays.map((x) => ({
        _id: x._id,
        customerName: x.customerName,
        service: x.serviceName,
        time: x.time,
        status: x.status,
      })),
      recentOrders: recent.map((o) => ({
        _id: o._id,
        orderNumber: o.orderNumber,
        customerName: o.customerName,
        itemCount: o.itemCount,
        total: o.total,
        status: o.status,
        createdAt: o.createdAt,
      })),
    },
  };
}
