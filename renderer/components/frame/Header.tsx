import { LogOut, User as UserIcon } from 'lucide-react';
import { LanguageMenu } from '@/components/ui/LanguageMenu';
import { useTranslation } from '@/i18n';
import { useAppStore } from '@/store/appStore';
import { ThemeButton } from './ThemeButton';
import { pageTitle } from './navigation';
import { NotificationBell } from './NotificationBell';

export function Header() {
  const { t } = useTranslation();
  const activePage = useAppStore((s) => s.activePage);
  const userName = useAppStore((s) => s.user?.name);
  const logout = useAppStore((s) => s.logout);

  return (
    <header className="flex h-16 shrink-0 items-center justify-between gap-4 border-b border-border bg-card px-6">
      <h1 className="truncate text-lg font-semibold" data-testid="page-title">
        {pageTitle(activePage, t.nav)}
      </h1>
      <div className="flex items-center gap-1">
        <LanguageMenu />
        <ThemeButton />
        <NotificationBell />
        <div className="ml-2 flex items-center gap-2">
          <span className="flex size-8 items-center justify-center rounded-full bg-primary/10 text-primary">
            <UserIcon className="size-4" aria-hidden="true" />
          </span>
          <span className="max-w-[120px] truncate text-sm font-medium" data-testid="user-name">
            {userName}
          </span>
        </div>
        <button
          type="button"
          className="btn-ghost px-2"
          onClick={logout}
          title={t.header.logout}
          aria-label={t.header.logout}
          data-testid="logout"
        >
          <LogOut className="size-4" aria-hidden="true" />
        </button>
      </div>
    </header>
  );
}
