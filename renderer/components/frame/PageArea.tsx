import { Construction } from 'lucide-react';
import { pick, useTranslation } from '@/i18n';
import { useAppStore } from '@/store/appStore';
import { DashboardPage } from '@/views/dashboard/DashboardPage';
import { MessagesPage } from '@/views/messages/MessagesPage';
import { OrdersPage } from '@/views/orders/OrdersPage';
import { PAGE_KEYS, pageTitle } from './navigation';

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

/** The page of `activePage`; a key outside the map shows the dashboard. */
export function PageArea() {
  const activePage = useAppStore((s) => s.activePage);
  const known = (PAGE_KEYS as readonly string[]).includes(activePage);
  if (!known || activePage === 'dashboard') return <DashboardPage />;
  if (activePage === 'siparisler') return <OrdersPage />;
  if (activePage === 'mesajlar') return <MessagesPage />;
  return <NotYetAvailable page={activePage} />;
}
