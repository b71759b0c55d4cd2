import { useEffect, useRef, useState } from 'react';

/**
 * Draws a long list in steps: the first `step` entries, then `step` more each time the sentinel (`moreRef`, put
 * after the list while `hasMore`) comes near the view. A change of `resetKey` (a new filter, sort or business)
 * starts again with one step.
 */
export function useDrawnInSteps<T>(list: T[], step: number, resetKey: unknown) {
  const [drawn, setDrawn] = useState(step);
  const moreRef = useRef<HTMLDivElement>(null);
  useEffect(() => setDrawn(step), [resetKey, step]);
  const visible = list.length > drawn ? list.slice(0, drawn) : list;
  const hasMore = visible.length < list.length;
  useEffect(() => {
    const sentinel = moreRef.current;
    if (!hasMore || !sentinel || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) setDrawn((n) => n + step);
      },
      { rootMargin: '600px' },
    );
    observer.observe(sentinel);
    return () => observer.disconnect();
  }, [hasMore, visible.length, step]);
  return { visible, hasMore, moreRef };
}
