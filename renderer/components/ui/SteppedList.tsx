import type { ReactNode } from 'react';
import { useDrawnInSteps } from '@/lib/useDrawnInSteps';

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
  const { visible, hasMore, moreRef } = useDrawnInSteps(items, step, resetKey);
  return (
    <>
      {(wrap ?? ((rows: ReactNode) => <div className={className}>{rows}</div>))(visible.map(render))}
      {hasMore ? <div ref={moreRef} className="h-8" data-testid="more-items" /> : null}
    </>
  );
}
