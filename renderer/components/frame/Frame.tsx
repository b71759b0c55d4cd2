import { useEffect, useState } from 'react';
import Head from 'next/head';
import { useTranslation } from '@/i18n';
import { useAppStore } from '@/store/appStore';
import { FullScreenLoader } from '@/components/ui/BrandLoader';
import { LanguageMenu } from '@/components/ui/LanguageMenu';
import { Logo } from '@/components/ui/Logo';
import { UnsavedChangesDialog } from '@/components/ui/unsavedChanges';

/**
 * The workspace frame. Until it has mounted it shows the full-screen loader (the same markup the static
 * documents carry); the signed-out screens, sidebar, header and pages arrive with their own work.
 */
export function Frame() {
  const [mounted, setMounted] = useState(false);
  const theme = useAppStore((s) => s.theme);
  const { t, language } = useTranslation();

  useEffect(() => {
    setMounted(true);
  }, []);

  // The stored theme takes effect before the first workspace draw, and again on every change.
  useEffect(() => {
    if (mounted) document.documentElement.classList.toggle('dark', theme === 'dark');
  }, [mounted, theme]);

  useEffect(() => {
    document.documentElement.lang = language;
  }, [language]);

  return (
    <>
      <Head>
        <title>Quelto</title>
      </Head>
      {mounted ? (
        <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-background p-8 text-foreground" data-frame="placeholder">
          <div className="absolute right-4 top-4">
            <LanguageMenu />
          </div>
          <Logo size={56} />
          <h1 className="text-2xl font-bold">Quelto</h1>
          <p className="text-sm text-muted-foreground">{t.nav.dashboard}</p>
          <UnsavedChangesDialog />
        </main>
      ) : (
        <FullScreenLoader />
      )}
    </>
  );
}
