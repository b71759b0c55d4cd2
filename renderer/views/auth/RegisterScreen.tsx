import { useState, type FormEvent } from 'react';
import { CircleCheck, LoaderCircle } from 'lucide-react';
import { useTranslation } from '@/i18n';
import { apiErrorMessage } from '@/lib/api';
import { registerAccount } from './api';
import { AuthLayout, FormError } from './AuthLayout';
import { PasswordInput } from './PasswordInput';

export const REGISTER_ROLES = [
  { value: 'user', label: 'Kullanıcı' },
  { value: 'ridir', label: 'İşletme Sahibi (Vudur)' },
  { value: 'admin', label: 'Yönetici' },
] as const;

/** The first local refusal of a registration form, in the order the screen checks them; '' when none. */
export function registrationProblem(
  values: { name: string; email: string; password: string; confirmPassword: string },
  texts: { nameRequired: string; passwordLength: string; passwordMismatch: string },
): string {
  if (!values.name || !values.email || !values.password) return texts.nameRequired;
  if (values.password.length < 8) return texts.passwordLength;
  if (values.password !== values.confirmPassword) return texts.passwordMismatch;
  return '';
}

export function RegisterScreen({ onBack, onLogin }: { onBack: () => void; onLogin: () => void }) {
  const { t } = useTranslation();
  const tr = t.register;
  const [name, setName] = useState('');
  const [phone, setPhone] = useState('');
  const [email, setEmail] = useState('');
  const [role, setRole] = useState('user');
  const [password, setPassword] = useState('');
  const [confirmPassword, setConfirmPassword] = useState('');
  const [submitting, setSubmitting] = useState(false);
  const [done, setDone] = useState(false);
  const [error, setError] = useState('');

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setError('');
    const problem = registrationProblem({ name, email, password, confirmPassword }, tr);
    if (problem) {
      setError(problem);
      return;
    }
    setSubmitting(true);
    try {
      await registerAccount({ name, email, phone, password, role });
      setDone(true);
    } catch (err) {
      setError(apiErrorMessage(err, tr.registerFailed));
    } finally {
      setSubmitting(false);
    }
  };

  return (
    <AuthLayout screen="register" subtitle={tr.subtitle} backLabel={tr.back} onBack={onBack}>
      {done ? (
        <div className="card flex flex-col items-center gap-3 p-8 text-center" data-testid="register-success">
          <CircleCheck className="size-12 text-success" aria-hidden="true" />
          <h2 className="text-lg font-semibold">{tr.successTitle}</h2>
          <p className="text-sm text-muted-foreground">{tr.successMessage}</p>
          <button type="button" className="btn-primary mt-2 w-full" onClick={onLogin}>
            {tr.login}
          </button>
        </div>
      ) : (
        <>
          <form className="card flex flex-col gap-4 p-6" onSubmit={submit} noValidate>
            <Field id="register-name" label={`${tr.name} *`}>
              <input id="register-name" className="input" value={name} placeholder={tr.namePlaceholder} autoComplete="name" onChange={(e) => setName(e.target.value)} />
            </Field>
            <Field id="register-phone" label={tr.phone}>
              <input id="register-phone" type="tel" className="input" value={phone} placeholder="0532..." autoComplete="tel" onChange={(e) => setPhone(e.target.value)} />
            </Field>
            <Field id="register-email" label={`${tr.email} *`}>
              <input id="register-email" type="email" className="input" value={email} placeholder={t.login.emailPlaceholder} autoComplete="email" onChange={(e) => setEmail(e.target.value)} />
            </Field>
            <Field id="register-role" label="Rol">
              <select id="register-role" className="input" value={role} onChange={(e) => setRole(e.target.value)}>
                {REGISTER_ROLES.map((r) => (
                  <option key={r.value} value={r.value}>
                    {r.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field id="register-password" label={`${tr.password} *`}>
              <PasswordInput id="register-password" value={password} onChange={setPassword} placeholder="••••••••" autoComplete="new-password" />
            </Field>
            <Field id="register-confirm" label={`${tr.confirmPassword} *`}>
              <PasswordInput id="register-confirm" value={confirmPassword} onChange={setConfirmPassword} placeholder="••••••••" autoComplete="new-password" />
            </Field>
            <FormError message={error} />
            <button type="submit" className="btn-primary w-full" disabled={submitting}>
              {submitting ? <LoaderCircle className="size-4 animate-spin" aria-hidden="true" /> : null}
              {submitting ? tr.submitting : tr.submit}
            </button>
          </form>
          <p className="mt-4 text-center text-sm text-muted-foreground">
            {tr.hasAccount}{' '}
            <button type="button" className="font-medium text-primary-text hover:underline" onClick={onLogin}>
              {tr.login}
            </button>
          </p>
        </>
      )}
    </AuthLayout>
  );
}

function Field({ id, label, children }: { id: string; label: string; children: React.ReactNode }) {
  return (
    <div className="flex flex-col gap-1.5">
      <label htmlFor={id} className="text-sm font-medium">
        {label}
      </label>
      {children}
    </div>
  );
}
