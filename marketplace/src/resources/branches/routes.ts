import { Router } from 'express';
import type { AppContext } from '../../core/context.js';
import { currentUser, endpoint, requireBusiness } from '../../core/http.js';
import * as s from './schema.js';
import * as h from './handlers.js';

/** Branch deletion and branch managers, mounted under the vendor guard (adding and editing is the business's PATCH). */
export function branchRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/businesses/branches',
    endpoint({ query: s.businessQuery }, ({ req }) => h.listBranches(ctx, currentUser(req), requireBusiness(req))),
  );
  r.delete(
    '/businesses/branches',
    endpoint({ query: s.businessQuery, body: s.branchDelete }, ({ req, body }) =>
      h.deleteBranch(ctx, currentUser(req), requireBusiness(req), body),
    ),
  );
  r.get(
    '/businesses/managers',
    endpoint({ query: s.businessQuery }, ({ req }) => h.listManagers(ctx, requireBusiness(req))),
  );
  r.post(
    '/businesses/managers',
    endpoint({ query: s.businessQuery, body: s.managerAdd, status: 201 }, ({ req, body }) => h.addManager(ctx, requireBusiness(req), body)),
  );
  r.delete(
    '/businesses/managers',
    endpoint({ query: s.businessQuery, body: s.managerRemove }, ({ req, body }) => h.removeManager(ctx, requireBusiness(req), body)),
  );
  return r;
}
