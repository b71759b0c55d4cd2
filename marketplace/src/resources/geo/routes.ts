import { Router } from 'express';
import { z } from 'zod';
import type { AppContext } from '../../core/context.js';
import { endpoint } from '../../core/http.js';
import { notFound } from '../../core/errors.js';
import { cityDistricts, cityNeighborhoods } from './queries.js';

const boundariesQuery = z.object({ city: z.string().regex(/^[a-z0-9-]{1,80}$/) });

// Geometry is stored as GeoJSON text and spliced in as it is: a city of a thousand neighbourhoods is answered
// without parsing and re-serialising every ring.
const feature = (properties: object, geometry: string) =>
  `{"type":"Feature","properties":${JSON.stringify(properties)},"geometry":${geometry}}`;
const collection = (features: string[]) => `{"type":"FeatureCollection","features":[${features.join(',')}]}`;

/** The area-boundary service's stand-in: a city's districts and neighbourhoods as GeoJSON. Public, like the real one. */
export function geoRoutes(ctx: AppContext): Router {
  const r = Router();
  r.get(
    '/api/geo/boundaries',
    endpoint({ query: boundariesQuery }, ({ query, res }) => {
      const districts = cityDistricts(ctx.db, query.city);
      if (districts.length === 0) throw notFound('Bu şehir için sınır verisi yok');
      const neighborhoods = cityNeighborhoods(ctx.db, query.city);
      res.set('Content-Type', 'application/json; charset=utf-8');
      res.set('Cache-Control', 'public, max-age=3600');
      res.end(
        `{"city":${JSON.stringify(query.city)},"districts":${collection(districts.map((d) => feature({ name: d.name }, d.geometry)))},` +
          `"neighborhoods":${collection(neighborhoods.map((n) => feature({ district: n.district, name: n.name, cleanName: n.clean_name }, n.geometry)))}}`,
      );
      return undefined;
    }),
  );
  return r;
}
