import { useEffect, useState, type FormEvent } from 'react';
import { ChevronDown, LoaderCircle } from 'lucide-react';
import { useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { isPanelRole, ROLE_REFUSED } from '@/lib/roles';
import { useAppStore } from '@/store/appStore';
import { discardSession, loginWithPassword } from './api';
import { AuthLayout, FormError } from './AuthLayout';
import { endWait, isWaiting, rebindWait, startBrowserSignIn, type WaitEnd } from './browserSignIn';
import { PasswordInput } from './PasswordInput';

export function LoginScreen({ onBack, onRegister, onForgotPassword }: { onBack: () => void; onRegister: () => void; onForgotPassword: () => void }) {
  const { t } = useTranslation();
  const tl = t.login;
  const login = useAppStore((s) => s.login);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [browserBusy, setBrowserBusy] = useState(() => isWaiting());
  const [panelOpen, setPanelOpen] = useState(() => isWaiting());
  const [waiting, setWaiting] = useState(() => isWaiting());
  const [error, setError] = useState('');

  const handlers = {
    onEnd: (reason: WaitEnd) => {
      setWaiting(false);
      setBrowserBusy(false);
      if (reason === 'timeout') setError(tl.googleLoginError);
    },
    onRefused: (message: string) => {
      setError(message);
      setWaiting(false);
      setBrowserBusy(false);
    },
  };

  // A wait outlives this screen; coming back to it, take over its completion.
  useEffect(() => {
    if (isWaiting()) rebindWait(handlers);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    if (!email || !password) {
      setError(tl.emailRequired);
      return;
    }
    setSubmitting(true);
    try {
      const answer = await loginWithPassword(email, password);
      if (!isPanelRole(answer?.user?.role)) {
        // An account the workspace would not admit: say so instead of silently staying here.
        discardSession(useAppStore.getState().apiBaseUrl, answer?.refreshToken);
        setError(ROLE_REFUSED);
      } else {
        login(answer.user, answer.token, answer.refreshToken ?? null);
      }
    } catch (err) {
      setError(apiErrorMessage(err, tl.submit));
    } finally {
      setSubmitting(false);
    }
  };

  const openInBrowser = () => {
    setError('');
    setBrowserBusy(true);
    setWaiting(true);
    startBrowserSignIn(handlers);
  };

  const closePanel = () => {
    endWait('cancel');
    setPanelOpen(false);
  };

  return (
    <AuthLayout screen="login" subtitle={tl.subtitle} backLabel={tl.back} onBack={onBack}>
      <div className="card p-6">
        <form className="flex flex-col gap-4" onSubmit={submit} noValidate>
          <div className="flex flex-col gap-1.5">
            <label htmlFor="login-email" className="text-sm font-medium">
              {tl.email}
            </label>
            <input
              id="login-email"
              type="email"
              className="input"
              value={email}
              placeholder={tl.emailPlaceholder}
              disabled={submitting}
              autoComplete="username"
              onChange={(e) => setEmail(e.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1.5">
            <div className="flex items-center justify-between">
              <label htmlFor="login-password" className="text-sm font-medium">
                {tl.password}
              </label>
              <button type="button" className="text-xs font-medium text-primary-text hover:underline" onClick={onForgotPassword}>
                {tl.forgotPassword}
              </button>
            </div>
            <PasswordInput
              id="login-password"
              value={password}
              onChange={setPassword}
              placeholder={tl.passwordPlaceholder}
              disabled={submitting}
              autoComplete="current-password"
            />
          </div>
          <FormError message={error} />
          <button type="submit" className="btn-primary w-full" disabled={submitting || browserBusy}>
            {submitting ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : null}
            {submitting ? tl.submitting : tl.submit}
          </button>
        </form>

        <div className="my-5 flex items-center gap-3 text-xs text-muted-foreground">
          <span className="h-px flex-1 bg-border" />
          {tl.or}
          <span className="h-px flex-1 bg-border" />
        </div>

        {!panelOpen ? (
          <button
            type="button"
            className="btn-primary w-full bg-blue-600 text-white hover:bg-blue-700"
            onClick={() => setPanelOpen(true)}
          >
            {tl.googleLogin}
            <ChevronDown className="size-4" aria-hidden="true" />
          </button>
        ) : (
          <div className="rounded-xl border border-border p-4" data-testid="browser-sign-in">
            <div className="flex items-center justify-between">
              <p className="text-sm font-semibold">Google ile giriş</p>
              <button type="button" className="text-xs text-muted-foreground hover:underline" onClick={closePanel}>
                {waiting ? 'İptal et ve kapat' : 'Kapat'}
              </button>
            </div>
            <p className="mt-2 text-xs text-muted-foreground">
              Varsayılan tarayıcınızda açılır (Chrome, Edge, Firefox…) ve Google hesabınızı seçersiniz.
            </p>
            <button
              type="button"
              className="btn-primary mt-3 w-full bg-blue-600 text-white hover:bg-blue-700"
              onClick={openInBrowser}
              disabled={submitting || browserBusy}
            >
              {waiting ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : null}
              {waiting ? 'Giriş bekleniyor…' : 'Tarayıcıda aç'}
            </button>
            {waiting ? (
              <div className="mt-2 flex items-center justify-between text-xs text-muted-foreground">
                <span>Tarayıcıda giriş yapın, burada otomatik bağlanacak.</span>
                <button type="button" className="font-medium text-primary-text hover:underline" onClick={() => endWait('cancel')}>
                  İptal
                </button>
              </div>
            ) : null}
          </div>
        )}
      </div>
      <p className="mt-4 text-center text-sm text-muted-foreground">
        {tl.noAccount}{' '}
        <button type="button" className="font-medium text-primary-text hover:underline" onClick={onRegister}>
          {tl.register}
        </button>
      </p>
    </AuthLayout>
  );
}
