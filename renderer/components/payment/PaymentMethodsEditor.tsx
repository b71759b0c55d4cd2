import { Banknote, CreditCard, ShoppingBag, Store } from 'lucide-react';
import { pick } from '@/i18n';
import { Switch } from '@/components/ui/Switch';
import type { PaymentSettings } from './model';

function ProviderChip({ status, language }: { status: string; language: string }) {
  const tone =
    status === 'active'
      ? 'bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300'
      : status === 'pending'
        ? 'bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300'
        : 'bg-zinc-200 text-zinc-700 dark:bg-zinc-700 dark:text-zinc-200';
  const text = language === 'tr' ? (status === 'active' ? 'iyzico: aktif' : status === 'pending' ? 'iyzico: beklemede' : 'iyzico') : status;
  return (
    <span className={`rounded-full px-2.5 py-1 text-xs font-medium ${tone}`} data-testid="provider-status">
      {text}
    </span>
  );
}

function Row({ icon, title, text, checked, onChange }: { icon: React.ReactNode; title: string; text: string; checked: boolean; onChange: (v: boolean) => void }) {
  return (
    <div className="flex items-center justify-between gap-4 rounded-lg border border-border p-3">
      <div className="flex items-center gap-3">
        <span className="text-muted-foreground">{icon}</span>
        <div>
          <div className="text-sm font-medium">{title}</div>
          <div className="text-xs text-muted-foreground">{text}</div>
        </div>
      </div>
      <Switch checked={checked} onChange={onChange} label={title} />
    </div>
  );
}

/** Which ways customers may pay, and the two order features tied to payment. */
export function PaymentMethodsEditor({
  language,
  settings,
  status,
  features,
  onSettings,
  onFeatures,
}: {
  language: string;
  settings: PaymentSettings;
  status: string | null;
  features: Record<string, boolean>;
  onSettings: (s: PaymentSettings) => void;
  onFeatures: (f: Record<string, boolean>) => void;
}) {
  const p = (tr: string, en: string) => pick(language, tr, en);
  return (
    <section className="card p-5" data-testid="payment-editor">
      <div className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-lg font-semibold">{p('Ödeme Yöntemleri', 'Payment Methods')}</h2>
          <p className="text-sm text-muted-foreground">{p('İşletmenizin hangi ödeme yöntemlerini kabul ettiğini yönetin.', 'Manage which payment methods your business accepts.')}</p>
        </div>
        {status ? <ProviderChip status={status} language={language} /> : null}
      </div>
      <div className="mt-4 grid gap-3 md:grid-cols-2">
        <Row
          icon={<Banknote className="size-5" aria-hidden="true" />}
          title={p('Nakit', 'Cash')}
          text={p('Müşteri hizmet sırasında nakit öder.', 'Customer pays in cash on service.')}
          checked={settings.cash.enabled}
          onChange={(enabled) => onSettings({ ...settings, cash: { enabled } })}
        />
        <Row
          icon={<CreditCard className="size-5" aria-hidden="true" />}
          title={p('Online Ödeme', 'Online payment')}
          text={p('Kart ile online ödeme al.', 'Accept online card payments.')}
          checked={settings.online.enabled}
          onChange={(enabled) => onSettings({ ...settings, online: { ...settings.online, enabled } })}
        />
      </div>
      <h3 className="mt-5 text-sm font-semibold">{p('Ödeme ile ilişkili özellikler', 'Related features')}</h3>
      <div className="mt-2 grid gap-3 md:grid-cols-2">
        <Row
          icon={<Store className="size-5" aria-hidden="true" />}
          title={p('Kapıda POS', 'Door POS')}
          text=""
          checked={features.order === true}
          onChange={(v) => onFeatures({ ...features, order: v })}
        />
        <Row
          icon={<ShoppingBag className="size-5" aria-hidden="true" />}
          title={p('Gel Al', 'Takeaway')}
          text=""
          checked={features.takeAway === true}
          onChange={(v) => onFeatures({ ...features, takeAway: v })}
        />
      </div>
      {!settings.cash.enabled && !settings.online.enabled ? (
        <p className="mt-4 rounded-lg bg-amber-50 p-3 text-sm text-amber-900 dark:bg-amber-900/30 dark:text-amber-200" data-testid="payment-warning">
          {p('Uyarı: Hiç ödeme yöntemi seçili değil.', 'Warning: No payment method is enabled.')}
        </p>
      ) : null}
    </section>
  );
}
