import type { ReactNode } from 'react';
import { RidirOnboardingProvider } from '@/components/onboarding/RidirOnboardingProvider';
import { UnsavedChangesDialog } from '@/components/ui/unsavedChanges';
import type { User } from '@/store/types';
import { Header } from './Header';
import { Sidebar } from './Sidebar';

const TOUR_ROUTES = [
  '/ridir', '/ridir/urunler', '/ridir/siparisler', '/ridir/pos', '/ridir/qr-menu', '/ridir/randevular', '/ridir/musteriler',
  '/ridir/teslimat-bolgeleri', '/ridir/servis-takip', '/ridir/otopark', '/ridir/kampanyalar', '/ridir/subeler',
  '/ridir/hesap-analitik', '/ridir/mesajlar', '/ridir/askida-urun', '/ridir/taksi', '/ridir/calisanlar', '/ridir/ayarlar',
  '/ridir/otel',
] as const;

/** The signed-in layout: sidebar, header and the page area, inside the guided tours and the leave-unsaved guard. */
export default function Workspace({ user, businessId, branchId, page }: { user: User; businessId: string | null; branchId: string | null; page: ReactNode }) {
  return (
    <RidirOnboardingProvider
      userKey={user._id || user.email || 'anonymous'}
      businessId={businessId}
      branchId={branchId}
      businessName={user.name || user.email || 'İşletme'}
      routes={TOUR_ROUTES}
    >
      <div className="flex h-screen overflow-hidden bg-background text-foreground" data-frame="workspace">
        <Sidebar />
        <div className="flex min-w-0 flex-1 flex-col">
          <Header />
          {/* Room at the bottom: the assistant's button rests in the bottom-right corner by default. */}
          <main className="ridir-panel flex-1 overflow-y-auto p-6 pb-24" data-onboarding-id="panel-content">
            {page}
          </main>
        </div>
      </div>
      <UnsavedChangesDialog />
    </RidirOnboardingProvider>
  );
}
