import http from 'node:http';
import fs from 'node:fs';
import express, { Router } from 'express';
import type { Server } from 'socket.io';
import type { Db } from './core/db.js';
import type { Clock } from './core/clock.js';
import { DOWNLOADS_PATH, type Settings } from './core/settings.js';
import type { AppContext, EventSink } from './core/context.js';
import { errorHandler, notFoundHandler } from './core/errors.js';
import { businessGuard, requireAuth } from './core/http.js';
import { roleGuard } from './core/permissions.js';
import { cors } from './core/cors.js';
import { hostGuard } from './core/host.js';
import { makeLimits } from './core/limits.js';
import { downloadFolder } from './downloads.js';
import { attachRealtime } from './realtime/index.js';
import { authRoutes } from './resources/auth/routes.js';
import { businessModuleRoutes, businessRoutes } from './resources/businesses/routes.js';
import { packageRoutes, subscriptionRoutes } from './resources/subscription/routes.js';
import { categoryRoutes } from './resources/categories/routes.js';
import { standInRoutes } from './resources/standins/routes.js';
import { dashboardRoutes } from './resources/dashboard/routes.js';
import { vendorOrderRoutes, customerOrderRoutes } from './resources/orders/routes.js';
import { vendorAppointmentRoutes, customerAppointmentRoutes } from './resources/appointments/routes.js';
import { vendorStaffRoutes } from './resources/staff/routes.js';
import { notificationRoutes } from './resources/notifications/routes.js';
import { globalSettingsRoutes } from './resources/global-settings/routes.js';
import { uploadRoutes } from './resources/upload/routes.js';
import { chatRoutes } from './resources/chat/routes.js';
import { catalogRoutes, sharedCatalogBody } from './resources/catalog/routes.js';
import { branchRoutes } from './resources/branches/routes.js';
import { catalogPublicRoutes } from './resources/catalog/public-routes.js';
import { analyticsRoutes } from './resources/analytics/routes.js';
import { assistantRoutes } from './resources/assistant/routes.js';
import { siteReviewRoutes, vendorReviewRoutes } from './resources/reviews/routes.js';
import { servicePackageRoutes, vendorServicePackageRoutes } from './resources/service-packages/routes.js';
import { releaseTables } from './resources/qr-menu/handlers.js';
import { suspendedFundRoutes, vendorSuspendedRoutes } from './resources/suspended/routes.js';
import { serviceOrderRoutes } from './resources/service-orders/routes.js';
import { geoRoutes } from './resources/geo/routes.js';
import { couponRoutes, vendorCampaignRoutes } from './resources/campaigns/routes.js';
import { vendorCustomerRoutes } from './resources/customers/routes.js';
import { vendorPosRoutes } from './resources/pos/routes.js';
import { hotelRoutes, vendorHotelRoutes } from './resources/hotel/routes.js';
import { parkingRoutes } from './resources/parking/routes.js';
import { rideRoutes, vendorRideRoutes } from './resources/rides/routes.js';

export interface CreatedApp {
  app: express.Express;
  server: http.Server;
  io: Server;
  ctx: AppContext;
  /** Checks every open realtime connection again now (it also runs on its own every `socketRecheckMs`). */
  recheckSockets(): void;
  /** Stops the realtime server and the HTTP server (the database stays open: the caller owns it). */
  close(): Promise<void>;
}

/** Every vendor resource, each a router of its own; a new page adds its router here. */
export const VENDOR_RESOURCES = [
  businessRoutes,
  subscriptionRoutes,
  dashboardRoutes,
  vendorOrderRoutes,
  vendorAppointmentRoutes,
  vendorStaffRoutes,
  catalogRoutes,
  analyticsRoutes,
  assistantRoutes,
  vendorReviewRoutes,
  branchRoutes,
  vendorServicePackageRoutes,
  vendorSuspendedRoutes,
  serviceOrderRoutes,
  vendorCampaignRoutes,
  vendorCustomerRoutes,
  vendorPosRoutes,
  vendorHotelRoutes,
  parkingRoutes,
  vendorRideRoutes,
];

const TABLE_SWEEP_MS = 30_000;

/** Builds the whole server without listening. */
export function createApp({ db, clock, settings }: { db: Db; clock: Clock; settings: Settings }): CreatedApp {
  fs.mkdirSync(settings.uploadsDir, { recursive: true });
  // Handlers emit through this sink; it forwards to the realtime server once that exists.
  let sink: EventSink | null = null;
  const events: EventSink = {
    toBusiness: (...a) => sink?.toBusiness(...a),
    toUser: (...a) => sink?.toUser(...a),
    toRooms: (...a) => sink?.toRooms(...a),
    disconnectUser: (...a) => sink?.disconnectUser(...a),
  };
  const ctx: AppContext = { db, clock, settings, events, limits: makeLimits(settings, clock) };

  const app = express();
  app.disable('x-powered-by');
  app.set('query parser', 'simple');
  app.use(hostGuard(settings.publicUrl));
  app.use(cors(settings.allowedOrigins));
  app.use(sharedCatalogBody(ctx));
  app.use('/api', express.json({ limit: settings.bodyLimitBytes, strict: true }));

  app.get('/api/health', (_req, res) => void res.json({ ok: true }));
  app.use(authRoutes(ctx));

  const vendor = Router();
  vendor.use(requireAuth(ctx), businessGuard(ctx), roleGuard());
  for (const resource of VENDOR_RESOURCES) vendor.use(resource(ctx));
  app.use('/api/vendor', vendor);

  app.use(globalSettingsRoutes(ctx));
  app.use(notificationRoutes(ctx));
  app.use(customerOrderRoutes(ctx));
  app.use(customerAppointmentRoutes(ctx));
  app.use(uploadRoutes(ctx));
  app.use(chatRoutes(ctx));
  app.use(catalogPublicRoutes(ctx));
  app.use(businessModuleRoutes(ctx));
  app.use(categoryRoutes(ctx));
  app.use(packageRoutes(ctx));
  app.use(standInRoutes(ctx));
  app.use(siteReviewRoutes(ctx));
  app.use(servicePackageRoutes(ctx));
  app.use(suspendedFundRoutes(ctx));
  app.use(geoRoutes(ctx));
  app.use(couponRoutes(ctx));
  app.use(hotelRoutes(ctx));
  app.use(rideRoutes(ctx));
  app.use(DOWNLOADS_PATH, downloadFolder(settings.downloadsDir));

  app.use(notFoundHandler);
  app.use(errorHandler);

  const server = http.createServer(app);
  const rt = attachRealtime(server, ctx);
  sink = rt.sink;
  // Occupied tables are freed once their branch's release minutes have passed.
  const tableSweep = setInterval(() => releaseTables(ctx), TABLE_SWEEP_MS);
  tableSweep.unref();

  return {
    app,
    server,
    io: rt.io,
    ctx,
    recheckSockets: rt.recheck,
    close: () =>
      new Promise<void>((resolve) => {
        clearInterval(tableSweep);
        rt.stop();
        rt.io.close(() => resolve());
        server.closeAllConnections?.();
      }),
  };
}
