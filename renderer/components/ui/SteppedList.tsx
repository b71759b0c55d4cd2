import { useEffect, useRef, useState, type ReactNode } from 'react';

/**
 * Draws a long list in steps: the first `step` items, and another step each time the end scrolls near,
 * so thousands of records never block a tab switch or a search. `resetKey` starts over from the first step.
 */
export function SteppedList<T>({
  items,
  render,
  step = 100,
  resetKey = '',
  className,
  wrap,
}: {
  items: readonly T[];
  render: (item: T, index: number) => ReactNode;
  step?: number;
  resetKey?: string;
  className?: string;
  /** Puts the drawn rows into their container (a table, say); by default a div with `className`. */
  wrap?: (rows: ReactNode) => ReactNode;
}) {
  const [drawn, setDrawn] = useState(step);
  const sentinel = useRef<HTMLDivElement>(null);
  useEffect(() => setDrawn(step), [resetKey, step]);
  const hasMore = items.length > drawn;
  useEffect(() => {
    const el = sentinel.current;
    if (!hasMore || !el || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((entries) => entries.some((e) => e.isIntersecting) && setDrawn((n) => n + step), { rootMargin: '600px' });
    observer.observe(el);
    return () => observer.disconnect();
  }, [hasMore, drawn, step]);
  return (
    <>
      {(wrap ?? ((rows: ReactNode) => <div className={className}>{rows}</div>))((hasMore ? items.slice(0, drawn) : items).map(render))}
      {hasMore ? <div ref={sentinel} className="h-8" data-testid="more-items" /> : null}
    </>
  );
}
