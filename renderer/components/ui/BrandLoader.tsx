import { useId, type CSSProperties } from 'react';
import { cn } from '@/lib/cn';

const WIDTH = 592;
const HEIGHT = 684;
const RATIO = 1.1554054054054055;

/** The rows of an sRGB colour matrix that paints every opaque pixel in one colour. */
export function tintMatrix(color: string, fallback = '#22c55e'): string {
  const parse = (value: string) => {
    let hex = value.trim().replace(/^#/, '');
    if (/^[0-9a-f]{3}$/i.test(hex)) hex = hex.replace(/./g, (c) => c + c);
    if (!/^[0-9a-f]{6}$/i.test(hex)) return null;
    return [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255);
  };
  const [r, g, b] = parse(color) ?? parse(fallback) ?? [0, 0, 0];
  const f = (n: number) => n.toFixed(4);
  return `0 0 0 0 ${f(r)} 0 0 0 0 ${f(g)} 0 0 0 0 ${f(b)} 0 0 0 1 0`;
}

export interface BrandLoaderProps {
  size?: number;
  frameColor?: string;
  barColor?: string;
  cycle?: number;
  overlay?: boolean;
  label?: string;
  className?: string;
}

export function BrandLoader({
  size = 120,
  frameColor = '#3f3f46',
  barColor = '#22c55e',
  cycle = 1.6,
  overlay = false,
  label = 'Yükleniyor',
  className,
}: BrandLoaderProps) {
  // Filter ids must be unique per loader and safe inside url(#...).
  const id = `dl${useId().replace(/[^a-zA-Z0-9_-]/g, '')}`;
  const height = Math.round(RATIO * size);
  const style = { '--wifi-dur': `${cycle}s` } as CSSProperties;

  const art = (
    <svg
      className={cn('dorid-loader', !overlay && 'min-w-10', !overlay && className)}
      width={size}
      height={height}
      viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
      role="img"
      aria-label={label}
      style={style}
    >
      <defs>
        <filter id={`${id}-frame`} colorInterpolationFilters="sRGB">
          <feColorMatrix type="matrix" values={tintMatrix(frameColor, '#3f3f46')} />
        </filter>
        <filter id={`${id}-bars`} colorInterpolationFilters="sRGB">
          <feColorMatrix type="matrix" values={tintMatrix(barColor, '#22c55e')} />
        </filter>
      </defs>
      <image href="/loader/outline.png" width={WIDTH} height={HEIGHT} filter={`url(#${id}-frame)`} />
      <image className="dorid-loader-row1" href="/loader/row1.png" width={WIDTH} height={HEIGHT} filter={`url(#${id}-bars)`} />
      <image className="dorid-loader-row2" href="/loader/row2.png" width={WIDTH} height={HEIGHT} filter={`url(#${id}-bars)`} />
      <image className="dorid-loader-row3" href="/loader/row3.png" width={WIDTH} height={HEIGHT} filter={`url(#${id}-bars)`} />
    </svg>
  );

  if (!overlay) return art;
  return (
    <div className={cn('dorid-loader-overlay', className)} role="status" aria-live="polite">
      {art}
    </div>
  );
}

export function PageLoader({ label = 'Yükleniyor...', size = 120, className }: { label?: string; size?: number; className?: string }) {
  return (
    <div className={cn('flex min-h-[min(50vh,24rem)] w-full items-center justify-center', className)}>
      <BrandLoader size={size} label={label} />
    </div>
  );
}

export function FullScreenLoader({ label = 'Yükleniyor...', size = 140 }: { label?: string; size?: number }) {
  return (
    <div className="fixed inset-0 z-[9999] flex items-center justify-center bg-background" data-testid="full-screen-loader">
      <BrandLoader size={size} label={label} />
    </div>
  );
}
