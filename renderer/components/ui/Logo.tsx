import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';

export function Logo({ size = 32, className, alt = 'Quelto' }: { size?: number; className?: string; alt?: string }) {
  const theme = useAppStore((s) => s.theme);
  return (
    // eslint-disable-next-line @next/next/no-img-element
    <img
      src={theme === 'dark' ? './logo-white.png' : './logo.png'}
      width={size}
      height={size}
      alt={alt}
      className={cn('shrink-0', className)}
      style={{ width: size, height: size }}
    />
  );
}
