import { useId, type ReactNode } from 'react';
import { cn } from '@/lib/cn';

export type StatCardColor = 'green' | 'blue' | 'orange' | 'red' | 'purple' | 'yellow';

const COLORS: Record<StatCardColor, { card: string; icon: string; value: string }> = {
  green: { card: 'bg-green-50 dark:bg-green-500/10', icon: 'bg-green-500', value: 'text-success' },
  blue: { card: 'bg-blue-50 dark:bg-blue-500/10', icon: 'bg-blue-500', value: 'text-info' },
  orange: { card: 'bg-orange-50 dark:bg-orange-500/10', icon: 'bg-orange-500', value: 'text-orange-600 dark:text-orange-400' },
  red: { card: 'bg-red-50 dark:bg-red-500/10', icon: 'bg-red-500', value: 'text-destructive dark:text-red-400' },
  purple: { card: 'bg-purple-50 dark:bg-purple-500/10', icon: 'bg-purple-500', value: 'text-purple-600 dark:text-purple-400' },
  yellow: { card: 'bg-yellow-50 dark:bg-yellow-500/10', icon: 'bg-yellow-500', value: 'text-yellow-600 dark:text-yellow-400' },
};

export interface StatCardProps {
  title: ReactNode;
  value: ReactNode;
  subtitle?: ReactNode;
  icon?: ReactNode;
  color?: StatCardColor;
  trend?: { value: number; label: string };
  className?: string;
}

export function StatCard({ title, value, subtitle, icon, color = 'green', trend, className }: StatCardProps) {
  const palette = COLORS[color] ?? COLORS.green;
  const up = trend ? trend.value >= 0 : true;
  const titleId = useId();
  // A group named by its title, so a screen reader announces which figure a value belongs to.
  return (
    <div role="group" aria-labelledby={titleId} className={cn('card flex items-start justify-between gap-3 p-4', palette.card, className)}>
      <div className="min-w-0">
        <p id={titleId} className="text-xs font-medium uppercase tracking-wide text-muted-foreground">{title}</p>
        {/* One line, so a money value never leaves its " ₺" on a line of its own; a size smaller on narrow windows. */}
        <p className={cn('mt-1 whitespace-nowrap text-xl font-bold tabular-nums 2xl:text-2xl', palette.value)} data-testid="stat-value">
          {value}
        </p>
        {subtitle ? <p className="mt-0.5 text-xs text-muted-foreground">{subtitle}</p> : null}
        {trend ? (
          <p className="mt-1 text-xs">
            <span className={up ? 'text-success' : 'text-red-500'} data-testid="stat-trend">
              {up ? '↑' : '↓'} {Math.abs(trend.value)}%
            </span>{' '}
            <span className="text-muted-foreground">{trend.label}</span>
          </p>
        ) : null}
      </div>
      {icon ? (
        <div aria-hidden="true" className={cn('flex h-10 w-10 shrink-0 items-center justify-center rounded-xl text-white [&_svg]:size-5', palette.icon)}>
          {icon}
        </div>
      ) : null}
    </div>
  );
}
