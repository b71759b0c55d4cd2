import { useState, type FormEvent } from 'react';
import { CircleCheck, LoaderCircle, Mail } from 'lucide-react';
import { useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { requestPasswordReset } from './api';
import { AuthLayout, FormError } from './AuthLayout';

/** Something, an at sign, something, a dot, something; none of the parts holding blanks or at signs. */
export const EMAIL_PATTERN = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function ForgotPasswordScreen({ onBackToLogin }: { onBackToLogin: () => void }) {
  const { t } = useTranslation();
  const tf = t.forgotPassword;
  const [email, setEmail] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [sentTo, setSentTo] = useState<string | null>(null);
  const [error, setError] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    const address = email.trim();
    if (!address) {
      setError(tf.emailRequired);
      return;
    }
    if (!EMAIL_PATTERN.test(address)) {
      setError(tf.emailInvalid);
      return;
    }
    setSubmitting(true);
    try {
      await requestPasswordReset(address);
      setSentTo(address);
    } catch (err) {
      setError(apiErrorMessage(err, tf.failed));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <AuthLayout screen="forgot-password" subtitle={tf.title} backLabel={tf.backToLogin} onBack={onBackToLogin}>
      {sentTo !== null ? (
        <div className="card flex flex-col items-center gap-3 p-8 text-center" data-testid="reset-sent">
          <CircleCheck className="size-12 text-success" aria-hidden="true" />
          <h2 className="text-lg font-semibold">{tf.successTitle}</h2>
          <p className="text-sm text-muted-foreground">
            <strong className="text-foreground">{sentTo}</strong> {tf.successMessage}
          </p>
          <p className="text-xs text-muted-foreground">
            {tf.successNote} <strong>{tf.successExpiry}</strong>
            {/^[.,;:!?]/.test(tf.successExpirySuffix) ? '' : ' '}
            {tf.successExpirySuffix}
          </p>
          <button
            type="button"
            className="btn-secondary mt-2 w-full"
            onClick={() => {
              setSentTo(null);
              setEmail('');
            }}
          >
            {tf.submit}
          </button>
          <button type="button" className="btn-primary w-full" onClick={onBackToLogin}>
            {tf.backToLogin}
          </button>
        </div>
      ) : (
        <form className="card flex flex-col gap-4 p-6" onSubmit={submit} noValidate>
          <div className="flex flex-col gap-1.5">
            <label htmlFor="reset-email" className="text-sm font-medium">
              {tf.email}
            </label>
            <div className="relative">
              <Mail className="pointer-events-none absolute left-3 top-1/2 size-4 -translate-y-1/2 text-muted-foreground" aria-hidden="true" />
              <input
                id="reset-email"
                type="email"
                className="input pl-9"
                value={email}
                placeholder="ornek@isletme.com"
                autoComplete="email"
                disabled={submitting}
                onChange={(e) => setEmail(e.target.value)}
              />
            </div>
          </div>
          <FormError message={error} />
          <button type="submit" className="btn-primary w-full" disabled={submitting}>
            {submitting ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : null}
            {submitting ? tf.submitting : tf.submit}
          </button>
        </form>
      )}
    </AuthLayout>
  );
}
