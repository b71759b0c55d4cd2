import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { Bot } from 'lucide-react';
import { FAB_STORAGE_KEY } from './assistant';
import { DEFAULT_PLACE, clampFab, fabLeft, fabTop, parsePlace, snapFab, type FabPlace } from './geometry';

const DRAG_START_PX = 6;
const CLICK_AFTER_DRAG_MS = 320;
const IDLE_MS = 4000;
const FADE_TRANSITION = 'background-color 150ms, color 150ms, box-shadow 150ms, transform 150ms';

function loadPlace(): FabPlace {
  try {
    return parsePlace(window.localStorage.getItem(FAB_STORAGE_KEY)) ?? DEFAULT_PLACE;
  } catch {
    return DEFAULT_PLACE;
  }
}
function savePlace(place: FabPlace) {
  try {
    window.localStorage.setItem(FAB_STORAGE_KEY, JSON.stringify(place));
  } catch {
    // storage refused: the button starts at the bottom right next time
  }
}

/** The round, draggable button that opens the assistant; it remembers its side and height. */
export function AssistantButton({ onOpen, hidden }: { onOpen: () => void; hidden: boolean }) {
  const ref = useRef<HTMLButtonElement>(null);
  const [place, setPlace] = useState<FabPlace>(DEFAULT_PLACE);
  const [win, setWin] = useState({ width: 0, height: 0 });
  const [size, setSize] = useState({ width: 56, height: 56 });
  const [drag, setDrag] = useState<{ x: number; y: number } | null>(null);
  const [idle, setIdle] = useState(false);
  const press = useRef<{ px: number; py: number; x: number; y: number; dragging: boolean } | null>(null);
  const dragEndedAt = useRef(0);
  const idleTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const [reduceMotion, setReduceMotion] = useState(false);

  const wake = useCallback(() => {
    setIdle(false);
    clearTimeout(idleTimer.current);
    idleTimer.current = setTimeout(() => setIdle(true), IDLE_MS);
  }, []);

  useEffect(() => {
    setPlace(loadPlace());
    const resize = () => {
      setWin({ width: window.innerWidth, height: window.innerHeight });
      setPlace(loadPlace());
    };
    resize();
    window.addEventListener('resize', resize);
    setReduceMotion(window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false);
    wake();
    return () => {
      window.removeEventListener('resize', resize);
      clearTimeout(idleTimer.current);
    };
  }, [wake]);

  useEffect(() => {
    const el = ref.current;
    if (el) setSize({ width: el.offsetWidth || 56, height: el.offsetHeight || 56 });
  }, [win.width]);

  const x = drag ? drag.x : fabLeft(place.side, win.width, size.width);
  const y = drag ? drag.y : fabTop(place, win.height, size.height);

  const settle = (next: FabPlace) => {
    setPlace(next);
    savePlace(next);
  };

  const onPointerDown = (e: PointerEvent<HTMLButtonElement>) => {
    press.current = { px: e.clientX, py: e.clientY, x, y, dragging: false };
    wake();
  };
  const onPointerMove = (e: PointerEvent<HTMLButtonElement>) => {
    const p = press.current;
    if (!p) return;
    const dx = e.clientX - p.px;
    const dy = e.clientY - p.py;
    if (!p.dragging && Math.hypot(dx, dy) < DRAG_START_PX) return;
    if (!p.dragging) {
      p.dragging = true;
      e.currentTarget.setPointerCapture?.(e.pointerId);
    }
    setDrag(clampFab(p.x + dx, p.y + dy, size, win));
  };
  const onPointerUp = () => {
    const p = press.current;
    press.current = null;
    if (!p?.dragging || !drag) return;
    dragEndedAt.current = Date.now();
    settle(snapFab(drag.x, drag.y, size, win));
    setDrag(null);
  };
  const onClick = () => {
    if (Date.now() - dragEndedAt.current < CLICK_AFTER_DRAG_MS) return;
    onOpen();
  };
  const onKeyDown = (e: KeyboardEvent<HTMLButtonElement>) => {
    const step = e.shiftKey ? 48 : 16;
    let nx = x;
    let ny = y;
    if (e.key === 'ArrowUp') ny -= step;
    else if (e.key === 'ArrowDown') ny += step;
    else if (e.key === 'ArrowLeft') nx -= step;
    else if (e.key === 'ArrowRight') nx += step;
    else return;
    e.preventDefault();
    wake();
    const c = clampFab(nx, ny, size, win);
    // Sideways keys cross the window in one go: the button only ever rests against an edge.
    const side = e.key === 'ArrowLeft' ? 'left' : e.key === 'ArrowRight' ? 'right' : place.side;
    settle({ side, topRatio: snapFab(c.x, c.y, size, win).topRatio });
  };

  // Above the page, below dialogs: an open dialog is modal, so the veil covers the button like the rest.
  // Resting, the button's body fades to 60 %; the label switches to the page's text colour so it stays readable
  // over whatever lies behind the faded body.
  const faded = idle && !drag;

  if (hidden) return null;
  return (
    <button
      ref={ref}
      type="button"
      aria-label="Asistan: Vudur AI asistanını aç"
      title="Vudur AI asistanını aç"
      data-onboarding-id="assistant-button"
      data-testid="assistant-button"
      data-side={place.side}
      data-idle={faded ? 'true' : undefined}
      className={`fixed z-40 flex h-14 min-w-14 touch-none select-none items-center justify-center gap-2 rounded-full px-4 ${
        faded ? 'bg-primary/60 text-foreground shadow-md' : 'bg-primary text-primary-foreground shadow-lg'
      }`}
      style={{
        left: x,
        top: y,
        transition: drag || reduceMotion ? FADE_TRANSITION : `${FADE_TRANSITION}, left 200ms, top 200ms`,
      }}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onPointerCancel={onPointerUp}
      onPointerEnter={wake}
      onFocus={wake}
      onTouchStart={wake}
      onClick={onClick}
      onKeyDown={onKeyDown}
    >
      <Bot className="size-6" aria-hidden="true" />
      <span className="hidden text-sm font-semibold lg:inline">Asistan</span>
    </button>
  );
}
