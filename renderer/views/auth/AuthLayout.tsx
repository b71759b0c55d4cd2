import type { ReactNode } from 'react';
import { ArrowLeft } from 'lucide-react';
import { LanguageMenu } from '@/components/ui/LanguageMenu';
import { Logo } from '@/components/ui/Logo';

/** The frame shared by the sign-in, registration and reset screens. */
export function AuthLayout({
  subtitle,
  backLabel,
  onBack,
  children,
  screen,
}: {
  subtitle: string;
  backLabel: string;
  onBack: () => void;
  children: ReactNode;
  screen: string;
}) {
  return (
    <div className="relative flex min-h-screen flex-col items-center justify-center bg-background px-4 py-12 text-foreground" data-screen={screen}>
      <div className="absolute left-4 top-4">
        <button type="button" className="btn-ghost px-2" onClick={onBack}>
          <ArrowLeft className="size-4" aria-hidden="true" />
          {backLabel}
        </button>
      </div>
      <div className="absolute right-4 top-4">
        <LanguageMenu />
      </div>
      <div className="w-full max-w-md">
        <div className="mb-6 flex flex-col items-center gap-2 text-center">
          <Logo size={40} />
          <h1 className="text-2xl font-bold">Quelto</h1>
          <p className="text-sm text-muted-foreground">{subtitle}</p>
        </div>
        {children}
      </div>
    </div>
  );
}

export function FormError({ message }: { message: string }) {
  if (!message) return null;
  return (
    <p role="alert" className="rounded-lg border border-destructive/30 bg-destructive/10 px-3 py-2 text-sm text-destructive">
      {message}
    </p>
  );
}
