/** Where the tour overlay draws its frame and card, from the target's box and the window's size. */
export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

/** Used when none of a step's anchors is on the screen. */
export const FALLBACK_BOX: Box = { top: 120, left: 24, width: 280, height: 64 };

const PAD = 6;
const EDGE = 8;

/** The frame: 6 px larger than the target on each side, never closer than 8 px to the top or left edge. */
export function highlightBox(t: Box): Box {
  return { top: Math.max(EDGE, t.top - PAD), left: Math.max(EDGE, t.left - PAD), width: t.width + 2 * PAD, height: t.height + 2 * PAD };
}

/** The card: 16 px under the target but no lower than 220 px above the bottom; left-aligned with the target,
 * at least 16 px from the left and no further right than 320 px before the right edge. */
export function cardPosition(t: Box, win: { width: number; height: number }): { top: number; left: number } {
  const top = Math.min(t.top + t.height + 16, win.height - 220);
  const left = Math.max(16, Math.min(t.left, win.width - 320));
  return { top, left };
}

/** The first of the anchors present on the page, measured; null when none is. */
export function measureFirst(doc: Document, anchors: readonly string[]): Box | null {
  for (const id of anchors) {
    const el = doc.querySelector(`[data-onboarding-id="${id.replace(/["\\]/g, "\\$&")}"]`);
    if (!el) continue;
    const r = el.getBoundingClientRect();
    return { top: r.top, left: r.left, width: r.width, height: r.height };
  }
  return null;
}

/** The assistant button's place: a side and a height as a share of the room between the top and bottom limits. */
export interface FabPlace {
  side: 'left' | 'right';
  topRatio: number;
}
export const FAB_MARGIN = 12;
export const DEFAULT_PLACE: FabPlace = { side: 'right', topRatio: 1 };

export function fabTop(place: FabPlace, winHeight: number, height: number): number {
  const max = Math.max(FAB_MARGIN, winHeight - height - FAB_MARGIN);
  return FAB_MARGIN + Math.min(1, Math.max(0, place.topRatio)) * (max - FAB_MARGIN);
}

export function fabLeft(side: FabPlace['side'], winWidth: number, width: number): number {
  return side === 'left' ? FAB_MARGIN : Math.max(FAB_MARGIN, winWidth - width - FAB_MARGIN);
}

/** Keeps a dragged button at least 12 px from every edge. */
export function clampFab(x: number, y: number, size: { width: number; height: number }, win: { width: number; height: number }) {
  return {
    x: Math.min(Math.max(FAB_MARGIN, x), Math.max(FAB_MARGIN, win.width - size.width - FAB_MARGIN)),
    y: Math.min(Math.max(FAB_MARGIN, y), Math.max(FAB_MARGIN, win.height - size.height - FAB_MARGIN)),
  };
}

/** Where a released button settles: the side holding its centre, at the same relative height. */
export function snapFab(x: number, y: number, size: { width: number; height: number }, win: { width: number; height: number }): FabPlace {
  const side = x + size.width / 2 < win.width / 2 ? 'left' : 'right';
  const room = win.height - size.height - 2 * FAB_MARGIN;
  const topRatio = room > 0 ? Math.min(1, Math.max(0, (y - FAB_MARGIN) / room)) : 1;
  return { side, topRatio };
}

/** A stored place, or null for anything unreadable. */
export function parsePlace(text: string | null): FabPlace | null {
  if (!text) return null;
  try {
    const v = JSON.parse(text) as Partial<FabPlace>;
    if ((v.side === 'left' || v.side === 'right') && typeof v.topRatio === 'number' && v.topRatio >= 0 && v.topRatio <= 1)
      return { side: v.side, topRatio: v.topRatio };
  } catch {
    /* unreadable: the default place */
  }
  return null;
}
