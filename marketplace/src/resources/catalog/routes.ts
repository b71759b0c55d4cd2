import express, { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { endpoint, parseOr400, requireAuth, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/**
 * The shared catalog is written whole: its body may hold a few thousand entries, beyond the general limit. Only a
 * signed-in caller gets that far: the sign-in is checked before such a body is read.
 */
export const SHARED_CATALOG_BODY_LIMIT = 4 * 1024 * 1024;
export const sharedCatalogBody = (ctx: AppContext) =>
  Router().use('/api/vendor/businesses/shared-catalog', requireAuth(ctx), express.json({ limit: SHARED_CATALOG_BODY_LIMIT, strict: true }));

/** Catalog routes, mounted under the vendor guard (which has already checked `businessId`). */
export function catalogRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/businesses/shared-catalog',
    endpoint({ query: s.businessQuery }, ({ req }) => h.getShared(ctx, requireBusiness(req))),
  );
  r.put(
    '/businesses/shared-catalog',
    endpoint({ body: s.sharedCatalogBody }, ({ req, body }) => h.putShared(ctx, requireBusiness(req), body)),
  );
  r.post(
    '/businesses/shared-catalog/customize-for-branch',
    endpoint({ body: s.customizeBody }, ({ req, body }) => h.customizeForBranch(ctx, requireBusiness(req), body)),
  );

  r.post(
    '/businesses/shared-catalog/add-from-branch',
    endpoint({ body: s.addFromBranchBody }, ({ req, body }) =>
      h.addFromBranch(ctx, requireBusiness(req), 'product', body.branchId, body.productId),
    ),
  );
  r.post(
    '/businesses/shared-catalog/add-service-from-branch',
    endpoint({ body: s.addServiceFromBranchBody }, ({ req, body }) =>
      h.addFromBranch(ctx, requireBusiness(req), 'service', body.branchId, body.serviceId),
    ),
  );

  r.post(
    '/services',
    endpoint({ body: s.addService, status: 201 }, ({ req, body }) => h.addService(ctx, requireBusiness(req), body)),
  );
  r.put(
    '/services',
    endpoint({ body: s.editService }, ({ req, body }) => h.editService(ctx, requireBusiness(req), body)),
  );
  r.delete(
    '/services',
    endpoint({ query: s.deleteQuery }, ({ req, query }) => h.deleteItem(ctx, requireBusiness(req), 'service', query)),
  );
  r.patch(
    '/services/:id/modifiers',
    endpoint({ body: s.modifiersBody }, ({ req, body }) =>
      h.saveModifiers(ctx, requireBusiness(req), 'service', parseOr400(s.itemParams, req.params).id, body),
    ),
  );

  r.post(
    '/products',
    endpoint({ body: s.addProduct, status: 201 }, ({ req, body }) => h.addProduct(ctx, requireBusiness(req), body)),
  );
  r.put(
    '/products',
    endpoint({ body: s.editProduct }, ({ req, body }) => h.editProduct(ctx, requireBusiness(req), body)),
  );
  r.delete(
    '/products',
    endpoint({ query: s.deleteQuery }, ({ req, query }) => h.deleteItem(ctx, requireBusiness(req), 'product', query)),
  );
  r.patch(
    '/products/:id/modifiers',
    endpoint({ body: s.modifiersBody }, ({ req, body }) =>
      h.saveModifiers(ctx, requireBusiness(req), 'product', parseOr400(s.itemParams, req.params).id, body),
    ),
  );
  return r;
}
