const STYLE_ID = 'leaflet-style';

/** The map library's stylesheet, linked once (it ships as a static file beside the export). */
export function linkLeafletStyle() {
  if (document.getElementById(STYLE_ID)) return;
  const link = document.createElement('link');
  link.id = STYLE_ID;
  link.rel = 'stylesheet';
  link.href = '/leaflet/leaflet.css';
  document.head.appendChild(link);
}

/**
 * Removes a map. A zoom animation still under way (a fit to new shapes, a wheel zoom) ends on a timer that Leaflet
 * does not cancel on removal; on a removed map it throws. Marking the animation over first makes that timer a no-op.
 */
export function removeMap(map: { remove(): unknown }) {
  (map as { _animatingZoom?: boolean })._animatingZoom = false;
  map.remove();
}
