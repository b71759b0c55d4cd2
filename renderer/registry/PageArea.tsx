import { Suspense, lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { Construction } from 'lucide-react';
import { PAGE_KEYS, pageTitle, type PageKey } from '@/components/frame/navigation';
import { PageLoader } from '@/components/ui/BrandLoader';
import { pick, useTranslation } from '@/i18n';
import { useAppStore } from '@/store/appStore';
import { PAGES } from './pages';

/** Pages that exist in the map but whose screens have not been built yet. */
function NotYetAvailable({ page }: { page: string }) {
  const { t, language } = useTranslation();
  return (
    <div className="card flex min-h-[50vh] flex-col items-center justify-center gap-3 p-10 text-center" data-testid="page-not-available" data-page={page}>
      <Construction className="size-10 text-muted-foreground opacity-50" aria-hidden="true" />
      <h2 className="text-xl font-semibold">{pageTitle(page, t.nav)}</h2>
      <p className="max-w-md text-sm text-muted-foreground">
        {pick(language, 'Bu sayfa henüz kullanılamıyor. Yakında bu sürümde yer alacak.', 'This page is not yet available. It is coming in a later version.')}
      </p>
    </div>
  );
}

// Made once per page, so React keeps each page's loaded chunk across renders.
const LAZY = new Map<PageKey, LazyExoticComponent<ComponentType>>();
function lazyPage(key: PageKey): LazyExoticComponent<ComponentType> | null {
  const entry = PAGES[key];
  if (!entry) return null;
  let page = LAZY.get(key);
  if (!page) {
    page = lazy(() => entry.load().then((component) => ({ default: component })));
    LAZY.set(key, page);
  }
  return page;
}

/** The page of `activePage`; a key outside the map shows the dashboard. */
export function PageArea() {
  const activePage = useAppStore((s) => s.activePage);
  const key: PageKey = (PAGE_KEYS as readonly string[]).includes(activePage) ? (activePage as PageKey) : 'dashboard';
  const Page = lazyPage(key);
  if (!Page) return <NotYetAvailable page={key} />;
  return (
    <Suspense fallback={<PageLoader />}>
      <Page />
    </Suspense>
  );
}
