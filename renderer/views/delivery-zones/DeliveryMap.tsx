import { useEffect, useRef } from 'react';
import type { GeoJSON as GeoJsonLayer, LayerGroup, Map as LeafletMap } from 'leaflet';
import { mapTileUrlSetting } from '@/lib/env';
import { linkLeafletStyle, removeMap } from '@/lib/leaflet';
import { coverage, featureName, indexShapes, labelPoint, type Coverage, type Feature, type Group } from './model';

type L = typeof import('leaflet');

const DISTRICT_STYLE: Record<Coverage, { color: string; fillOpacity: number; dashArray?: string; label: string }> = {
  all: { color: '#22c55e', fillOpacity: 0.22, label: '#15803d' },
  some: { color: '#3b82f6', fillOpacity: 0.12, label: '#1d4ed8' },
  none: { color: '#94a3b8', fillOpacity: 0.04, dashArray: '5 5', label: '#475569' },
};

const escapeHtml = (s: string) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

const HOOD_ON = { color: '#16a34a', fillColor: '#22c55e', fillOpacity: 0.35, weight: 2 };
const HOOD_OFF = { color: '#64748b', fillColor: '#94a3b8', fillOpacity: 0.05, weight: 0.8 };
const hoodTip = (name: string, district: string, on: boolean) => `<b>${escapeHtml(name)}</b><br/>${escapeHtml(district)} · ${on ? 'Seçili ✓' : 'Tıkla seç'}`;

interface HoodLayer {
  layer: GeoJsonLayer;
  feature: Feature;
  on: boolean;
}

export interface DeliveryMapProps {
  label: string;
  /** The city's district collection: the map fits it when it arrives (a new collection fits again). */
  boundaries: object | null;
  allDistricts: Feature[];
  /** The selected districts' shapes. */
  districts: Feature[];
  /** The neighbourhood features of the city, and the groups of the list. */
  neighborhoodShapes: Feature[];
  groups: Group[];
  selected: Set<string>;
  onDistrict(district: string): void;
  onNeighborhood(id: string): void;
}

/**
 * The delivery map: selected districts coloured by how much of them is chosen, their labels, and the
 * neighbourhood shapes of the listed groups. Leaflet is loaded when the map is first shown; every change of
 * data or selection redraws the three layers.
 */
export function DeliveryMap(props: DeliveryMapProps) {
  const box = useRef<HTMLDivElement>(null);
  const map = useRef<LeafletMap | null>(null);
  const lib = useRef<L | null>(null);
  const layers = useRef<{ districts: LayerGroup; hoods: LayerGroup; labels: LayerGroup } | null>(null);
  const latest = useRef(props);
  latest.current = props;
  const fitted = useRef<object | null>(null);
  // Neighbourhood layers live across redraws: a change of selection restyles the ones it touches, a change of the
  // listed groups adds and removes only the difference.
  const hoodLayers = useRef(new Map<string, HoodLayer>());
  const shapes = useRef<{ of: Feature[]; find: ReturnType<typeof indexShapes> } | null>(null);

  useEffect(() => {
    let live = true;
    let sizeTimer: ReturnType<typeof setTimeout> | undefined;
    linkLeafletStyle();
    void import('leaflet').then((mod) => {
      const Lf = (mod as unknown as { default?: L }).default ?? mod;
      if (!live || !box.current) return;
      lib.current = Lf;
      const m = Lf.map(box.current, { attributionControl: false }).setView([39.9, 32.85], 8);
      Lf.tileLayer(mapTileUrlSetting(), { maxZoom: 19 }).addTo(m);
      layers.current = { districts: Lf.layerGroup().addTo(m), hoods: Lf.layerGroup().addTo(m), labels: Lf.layerGroup().addTo(m) };
      map.current = m;
      sizeTimer = setTimeout(() => m.invalidateSize(), 200);
      draw();
    });
    return () => {
      live = false;
      if (sizeTimer) clearTimeout(sizeTimer);
      if (map.current) removeMap(map.current);
      map.current = null;
      layers.current = null;
      fitted.current = null;
      hoodLayers.current.clear();
    };
    // Built once per showing; the effect below redraws.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  function draw() {
    const Lf = lib.current;
    const m = map.current;
    const g = layers.current;
    if (!Lf || !m || !g) return;
    const p = latest.current;
    if (p.boundaries && p.allDistricts.length > 0 && fitted.current !== p.boundaries) {
      fitted.current = p.boundaries;
      const bounds = Lf.geoJSON({ type: 'FeatureCollection', features: p.allDistricts } as never).getBounds();
      if (bounds.isValid()) m.fitBounds(bounds, { padding: [20, 20] });
    }
    g.districts.clearLayers();
    g.labels.clearLayers();

    const counts = new Map(p.groups.map((gr) => [gr.district, { selected: gr.all.filter((n) => p.selected.has(n.id)).length, total: gr.all.length }]));
    for (const f of p.districts) {
      const name = featureName(f);
      const c = counts.get(name) ?? { selected: 0, total: 0 };
      const cov = coverage(c.selected, c.total);
      const st = DISTRICT_STYLE[cov];
      const click = () => latest.current.onDistrict(name);
      const shape: GeoJsonLayer = Lf.geoJSON(f as never, {
        style: { color: st.color, fillColor: st.color, fillOpacity: st.fillOpacity, weight: c.selected > 0 ? 2.5 : 1.5, dashArray: st.dashArray, className: 'dz-district' },
      });
      shape.on('click', click);
      g.districts.addLayer(shape);
      // All shapes share one drawing surface: the district goes under the neighbourhoods kept from earlier draws.
      shape.bringToBack();
      const at = labelPoint(f.geometry);
      if (at) {
        const icon = Lf.divIcon({
          className: 'dz-label',
          iconSize: [90, 30],
          iconAnchor: [45, 15],
          html:
            `<div style="color:${st.label};text-align:center;line-height:1.1;text-shadow:0 0 3px #fff,0 0 3px #fff,0 0 3px #fff;cursor:pointer">` +
            `<div style="font-size:12px;font-weight:700">${escapeHtml(name)}</div><div style="font-size:10px">${c.selected}/${c.total}</div></div>`,
        });
        const marker = Lf.marker([at[1], at[0]], { icon, zIndexOffset: 1000, keyboard: false, title: name });
        marker.on('click', click);
        g.labels.addLayer(marker);
      }
    }

    if (shapes.current?.of !== p.neighborhoodShapes) shapes.current = { of: p.neighborhoodShapes, find: indexShapes(p.neighborhoodShapes) };
    const find = shapes.current.find;
    const wanted = new Map<string, { name: string; district: string; feature: Feature }>();
    for (const gr of p.groups) {
      for (const n of gr.shown) {
        const f = find(gr.district, n.name);
        if (f) wanted.set(n.id, { name: n.name, district: gr.district, feature: f });
      }
    }
    const cache = hoodLayers.current;
    for (const [id, entry] of cache) {
      if (wanted.get(id)?.feature === entry.feature) continue;
      g.hoods.removeLayer(entry.layer);
      cache.delete(id);
    }
    for (const [id, w] of wanted) {
      const on = p.selected.has(id);
      const entry = cache.get(id);
      if (!entry) {
        const layer = Lf.geoJSON(w.feature as never, { style: { ...(on ? HOOD_ON : HOOD_OFF), className: `dz-hood dz-hood-${id}` } });
        layer.bindTooltip(hoodTip(w.name, w.district, on), { sticky: true });
        layer.on('click', () => latest.current.onNeighborhood(id));
        g.hoods.addLayer(layer);
        cache.set(id, { layer, feature: w.feature, on });
      } else if (entry.on !== on) {
        entry.layer.setStyle(on ? HOOD_ON : HOOD_OFF);
        entry.layer.setTooltipContent(hoodTip(w.name, w.district, on));
        entry.on = on;
      }
    }
  }

  useEffect(draw); // eslint-disable-line react-hooks/exhaustive-deps

  return <div ref={box} className="relative z-0 h-[400px] w-full overflow-hidden rounded-lg border border-border" role="application" aria-label={props.label} data-testid="delivery-map" />;
}
