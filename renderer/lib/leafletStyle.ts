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
