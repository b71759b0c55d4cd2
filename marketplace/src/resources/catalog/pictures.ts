/** Picture names the demo and the look-ups use: one drawn square each, no files to ship. */
export const PICTURE = /^([a-z0-9-]{1,40})\.svg$/;
const escapeXml = (t: string) => t.replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);

export function pictureSvg(name: string): string {
  let hash = 0;
  for (const c of name) hash = (hash * 31 + c.charCodeAt(0)) >>> 0;
  const hue = hash % 360;
  const label = escapeXml(
    name
      .split('-')
      .slice(0, 2)
      .map((w) => w.slice(0, 1).toUpperCase())
      .join(''),
  );
  return `<svg xmlns="http://www.w3.org/2000/svg" width="320" height="240" viewBox="0 0 320 240"><rect width="320" height="240" fill="hsl(${hue},55%,62%)"/><circle cx="160" cy="120" r="70" fill="hsl(${hue},55%,78%)"/><text x="160" y="142" font-family="sans-serif" font-size="64" font-weight="700" text-anchor="middle" fill="#fff">${label}</text></svg>`;
}

/** Address of a drawn picture on this server. */
export const pictureUrl = (base: string, name: string) => `${base}${demoPicture(name)}`;

/** Path of a drawn picture, stored as an upload path so the panel resolves it like any other picture. */
export const demoPicture = (name: string) => `/uploads/demo/${name}.svg`;
