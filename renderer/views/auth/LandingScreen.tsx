import type { ComponentType } from 'react';
import {
  ArrowRight,
  BarChart3,
  CalendarDays,
  MapPin,
  MessageCircle,
  ShieldCheck,
  ShoppingBag,
  Sparkles,
  Building2,
  type LucideProps,
} from 'lucide-react';
import { ThemeButton } from '@/components/frame/ThemeButton';
import { LanguageMenu } from '@/components/ui/LanguageMenu';
import { Logo } from '@/components/ui/Logo';
import { useTranslation } from '@/i18n';
import { cn } from '@/lib/cn';
import { FRONTEND_VERSION } from '@/lib/version';

type FeatureKey = 'orders' | 'appointments' | 'whatsapp' | 'multiBusiness' | 'reports' | 'secure';

const FEATURES: { key: FeatureKey; icon: ComponentType<LucideProps>; wide?: boolean }[] = [
  { key: 'orders', icon: ShoppingBag, wide: true },
  { key: 'appointments', icon: CalendarDays },
  { key: 'whatsapp', icon: MessageCircle },
  { key: 'multiBusiness', icon: Building2 },
  { key: 'reports', icon: BarChart3, wide: true },
  { key: 'secure', icon: ShieldCheck },
];

export function LandingScreen({ onLogin, onRegister }: { onLogin: () => void; onRegister: () => void }) {
  const { t } = useTranslation();
  const tl = t.landing;
  const figures = [
    { value: '500+', label: tl.stats.businesses },
    { value: '12K+', label: tl.stats.users },
    { value: '50K+', label: tl.stats.orders },
    { value: '4.8', label: tl.stats.rating },
  ];

  return (
    <div className="min-h-screen bg-gradient-to-b from-primary/5 via-background to-background text-foreground" data-screen="landing">
      <header className="sticky top-0 z-30 border-b border-border/60 bg-background/80 backdrop-blur">
        <div className="mx-auto flex h-16 max-w-6xl items-center justify-between gap-3 px-4">
          <div className="flex items-center gap-2">
            <Logo size={32} />
            <span className="text-lg font-bold">Quelto</span>
          </div>
          <div className="flex items-center gap-1">
            <LanguageMenu />
            <ThemeButton />
            <button type="button" className="btn-secondary hidden sm:inline-flex" onClick={onRegister}>
              {tl.register}
            </button>
            <button type="button" className="btn-primary" onClick={onLogin}>
              {tl.login}
            </button>
          </div>
        </div>
      </header>

      <main className="mx-auto max-w-6xl px-4">
        <section className="grid items-center gap-10 py-16 lg:grid-cols-2">
          <div>
            <span className="inline-flex items-center gap-1.5 rounded-full border border-primary/30 bg-primary/10 px-3 py-1 text-xs font-medium text-primary">
              <Sparkles className="size-3.5" aria-hidden="true" />
              {tl.badge}
            </span>
            <h1 className="mt-5 text-4xl font-extrabold leading-tight tracking-tight sm:text-5xl">
              {tl.heroTitle1} <span className="text-primary">{tl.heroTitle2}</span>
            </h1>
            <p className="mt-4 max-w-xl text-lg text-muted-foreground">{tl.heroSubtitle}</p>
            <div className="mt-8 flex flex-wrap gap-3">
              <button type="button" className="btn-primary h-11 px-6" onClick={onLogin}>
                {tl.loginCta}
                <ArrowRight className="size-4" aria-hidden="true" />
              </button>
              <button type="button" className="btn-secondary h-11 px-6" onClick={onRegister}>
                {tl.registerCta}
              </button>
            </div>
          </div>

          <div className="landing-surface p-4" aria-hidden="true">
            <div className="flex items-center gap-2 border-b border-border/60 pb-3">
              <span className="size-2.5 rounded-full bg-red-400" />
              <span className="size-2.5 rounded-full bg-yellow-400" />
              <span className="size-2.5 rounded-full bg-green-400" />
              <Logo size={18} className="ml-2" />
              <span className="text-sm font-semibold">Quelto</span>
              <span className="text-xs text-muted-foreground">panel</span>
            </div>
            <div className="mt-4 grid grid-cols-2 gap-3">
              <PreviewTile label={tl.stats.orders} value="24" delta="+12%" />
              <PreviewTile label={tl.stats.businesses} value="8" delta="+3" />
            </div>
            <div className="landing-surface-inner mt-3 p-3">
              <p className="text-sm font-semibold">{tl.features.appointmentsTitle}</p>
              <ul className="mt-2 space-y-1.5 text-sm text-muted-foreground">
                {['09:30 · Ahmet Y.', '11:00 · Zeynep K.', '14:15 · Mehmet D.'].map((row) => (
                  <li key={row} className="flex items-center gap-2">
                    <CalendarDays className="size-3.5 text-primary" />
                    {row}
                  </li>
                ))}
              </ul>
            </div>
          </div>
        </section>

        <section className="grid grid-cols-2 gap-4 pb-12 md:grid-cols-4">
          {figures.map((f) => (
            <div key={f.label} className="card p-5 text-center">
              <p className="text-3xl font-bold text-primary">{f.value}</p>
              <p className="mt-1 text-sm text-muted-foreground">{f.label}</p>
            </div>
          ))}
        </section>

        <section className="pb-16">
          <h2 className="mb-8 text-center text-3xl font-bold">{tl.featuresTitle}</h2>
          <div className="grid gap-4 md:grid-cols-2 lg:grid-cols-4">
            {FEATURES.map(({ key, icon: Icon, wide }) => (
              <div key={key} className={cn('card p-6', wide && 'lg:col-span-2')}>
                <div className="flex size-10 items-center justify-center rounded-lg bg-primary/10 text-primary">
                  <Icon className="size-5" aria-hidden="true" />
                </div>
                <h3 className="mt-4 font-semibold">{tl.features[`${key}Title`]}</h3>
                <p className="mt-1 text-sm text-muted-foreground">{tl.features[`${key}Desc`]}</p>
              </div>
            ))}
          </div>
        </section>

        <section className="pb-16">
          <div className="card flex flex-col items-center gap-4 bg-primary/5 p-10 text-center">
            <h2 className="text-3xl font-bold">{tl.ctaTitle}</h2>
            <p className="text-muted-foreground">{tl.ctaSubtitle}</p>
            <div className="flex flex-wrap justify-center gap-3">
              <button type="button" className="btn-primary h-11 px-6" onClick={onRegister}>
                {tl.ctaRegister}
              </button>
              <button type="button" className="btn-secondary h-11 px-6" onClick={onLogin}>
                {tl.ctaLogin}
              </button>
            </div>
          </div>
        </section>
      </main>

      <footer className="border-t border-border/60 py-6 text-center text-sm text-muted-foreground">
        <span className="inline-flex items-center gap-1">
          <MapPin className="size-3.5" aria-hidden="true" />
          {tl.footerCountry}
        </span>
        {' · '}
        {tl.footerCopyright}
        {' · '}
        <span data-testid="landing-version">v{FRONTEND_VERSION}</span>
      </footer>
    </div>
  );
}

function PreviewTile({ label, value, delta }: { label: string; value: string; delta: string }) {
  return (
    <div className="landing-surface-inner p-3">
      <p className="text-xs text-muted-foreground">{label}</p>
      <p className="mt-1 text-2xl font-bold">
        {value} <span className="text-xs font-medium text-success">{delta}</span>
      </p>
    </div>
  );
}
