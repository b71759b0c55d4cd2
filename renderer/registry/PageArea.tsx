import { Suspense, lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { PAGE_KEYS, type PageKey } from '@/components/frame/navigation';
import { PageLoader } from '@/components/ui/BrandLoader';
import { useAppStore } from '@/store/appStore';
import { PAGES } from './pages';

// Made once per page, so React keeps each page's loaded chunk across renders.
const LAZY = new Map<PageKey, LazyExoticComponent<ComponentType>>();
function lazyPage(key: PageKey): LazyExoticComponent<ComponentType> {
  const entry = PAGES[key];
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
  return (
    <Suspense fallback={<PageLoader />}>
      <Page />
    </Suspense>
  );
}
