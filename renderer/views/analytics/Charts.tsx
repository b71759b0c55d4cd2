import { barShape } from './model';

/** Bars of equal width side by side; each a share of the tallest value (see `barShape`). */
export function BarChart({
  values,
  color,
  height,
  labels,
  testId,
}: {
  values: readonly number[];
  color: string;
  height: number;
  /** Accessible text of each bar (its value with what it measures). */
  labels: readonly string[];
  testId: string;
}) {
  return (
    <div className="flex items-end gap-[2px]" style={{ height }} data-testid={testId} role="list">
      {values.map((v, i) => {
        const bar = barShape(v, values, height);
        return (
          <div
            key={i}
            role="listitem"
            aria-label={labels[i]}
            title={labels[i]}
            className="min-w-0 flex-1 rounded-t-sm"
            style={{ height: bar.height, opacity: bar.opacity, backgroundColor: color }}
          />
        );
      })}
    </div>
  );
}
