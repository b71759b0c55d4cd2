import { useEffect, useRef, useState } from 'react';

/**
 * Long lists drawn a step at a time: the first `step` items, then another step each time the sentinel (placed
 * after the last drawn item) comes near the view, or `more()` is called (a button for the keyboard), so
 * thousands of rows never block a render.
 */
export function useDrawnInSteps(total: number, step: number) {
  const [drawn, setDrawn] = useState(step);
  const sentinel = useRef<HTMLElement | null>(null);
  const hasMore = drawn < total;
  useEffect(() => {
    const el = sentinel.current;
    if (!hasMore || !el || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((e) => e.isIntersecting)) setDrawn((n) => n + step);
    }, { rootMargin: '600px' });
    observer.observe(el);
    return () => observer.disconnect();
  }, [hasMore, drawn, step]);
  const more = () => setDrawn((n) => n + step);
  return { drawn: Math.min(drawn, total), hasMore, sentinel, more };
}
