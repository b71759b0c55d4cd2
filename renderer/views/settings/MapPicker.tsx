import { useEffect, useRef } from 'react';
import type { Map as LeafletMap, Marker } from 'leaflet';
import { mapTileUrlSetting } from '@/lib/env';
import { linkLeafletStyle, removeMap } from '@/lib/leaflet';
import { DEFAULT_POSITION } from './model';

/**
 * A tile map with a draggable marker. Leaflet touches `window` when it loads, so it is imported inside the
 * effect; the page's chunk stays free of it until a map is shown.
 */
export function MapPicker({ lat, lng, onChange, label }: { lat: number | null; lng: number | null; onChange: (lat: number, lng: number) => void; label: string }) {
  const box = useRef<HTMLDivElement>(null);
  const map = useRef<LeafletMap | null>(null);
  const marker = useRef<Marker | null>(null);
  const leaflet = useRef<typeof import('leaflet') | null>(null);
  const change = useRef(onChange);
  change.current = onChange;

  useEffect(() => {
    let live = true;
    let sizeTimer: ReturnType<typeof setTimeout> | undefined;
    linkLeafletStyle();
    void import('leaflet').then((mod) => {
      const L = (mod as unknown as { default?: typeof import('leaflet') }).default ?? mod;
      if (!live || !box.current) return;
      leaflet.current = L;
      // Where the marker images are, without relying on the stylesheet having loaded first.
      L.Icon.Default.imagePath = '/leaflet/images/';
      const center: [number, number] = [lat ?? DEFAULT_POSITION.lat, lng ?? DEFAULT_POSITION.lng];
      const m = L.map(box.current, { zoomControl: true, attributionControl: false }).setView(center, 13);
      L.tileLayer(mapTileUrlSetting(), { maxZoom: 19 }).addTo(m);
      m.on('click', (e) => change.current(e.latlng.lat, e.latlng.lng));
      map.current = m;
      sizeTimer = setTimeout(() => m.invalidateSize(), 200);
      place(lat, lng);
    });
    return () => {
      live = false;
      if (sizeTimer) clearTimeout(sizeTimer);
      if (map.current) removeMap(map.current);
      map.current = null;
      marker.current = null;
    };
    // The map is built once; position changes are followed by the effect below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  function place(la: number | null, ln: number | null) {
    const L = leaflet.current;
    const m = map.current;
    if (!L || !m || la === null || ln === null) return;
    if (!marker.current) {
      marker.current = L.marker([la, ln], { draggable: true, keyboard: true, title: label, alt: label }).addTo(m);
      marker.current.on('dragend', () => {
        const p = marker.current!.getLatLng();
        change.current(p.lat, p.lng);
      });
    } else marker.current.setLatLng([la, ln]);
    m.panTo([la, ln]);
  }

  useEffect(() => place(lat, lng), [lat, lng]); // eslint-disable-line react-hooks/exhaustive-deps

  return <div ref={box} className="h-80 w-full overflow-hidden rounded-lg border border-border" data-testid="map-picker" role="application" aria-label={label} />;
}
