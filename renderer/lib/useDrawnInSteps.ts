import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * Draws a long list in steps, so thousands of rows never block a render: the first `step` entries, then `step`
 * more each time the sentinel (`moreRef`, put after the list while `hasMore`) comes near the view, or `more()` is
 * called (a button, for the keyboard). A change of `resetKey` (a new filter, sort or business) starts again with
 * one step.
 */
export function useDrawnInSteps<T>(list: readonly T[], step: number, resetKey?: unknown) {
  const [drawn, setDrawn] = useState(step);
  const sentinel = useRef<HTMLElement | null>(null);
  const moreRef = useCallback((el: HTMLElement | null) => {
    sentinel.current = el;
  }, []);
  useEffect(() => setDrawn(step), [resetKey, step]);
  const visible = list.length > drawn ? list.slice(0, drawn) : list;
  const hasMore = visible.length < list.length;
  useEffect(() => {
    const el = sentinel.current;
    if (!hasMore || !el || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setDrawn((n) => n + step);
      },
      { rootMargin: '600px' },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [hasMore, visible.length, step]);
  const more = useCallback(() => setDrawn((n) => n + step), [step]);
  return { visible, hasMore, moreRef, more };
}
