import { Moon, Sun } from 'lucide-react';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { useAppStore } from '@/store/appStore';

/** Moon with "dark mode" in the light theme, sun with "light mode" in the dark one. */
export function ThemeButton({ className }: { className?: string }) {
  const { t } = useTranslation();
  const theme = useAppStore((s) => s.theme);
  const toggleTheme = useAppStore((s) => s.toggleTheme);
  const label = theme === 'dark' ? t.header.lightMode : t.header.darkMode;
  return (
    <button type="button" className={cn('btn-ghost px-2', className)} title={label} aria-label={label} onClick={toggleTheme} data-testid="theme-toggle">
      {theme === 'dark' ? <Sun className="size-4" aria-hidden="true" /> : <Moon className="size-4" aria-hidden="true" />}
    </button>
  );
}
