import { useState } from 'react';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useAppStore } from '@/store/appStore';
import tr from '@/i18n/tr';
import { eventually, sendJson, startServer, type TestServer } from '@/test/httpServer';
import type { SignedOutScreen } from '@/components/frame/screens';
import { SignedOutScreens } from '@/registry/SignedOutScreens';
import { ForgotPasswordScreen, EMAIL_PATTERN } from './ForgotPasswordScreen';
import { LoginScreen } from './LoginScreen';
import { RegisterScreen, registrationProblem } from './RegisterScreen';

let server: TestServer;
let loginRole = 'vendor';
let resetStatus = 500;
beforeAll(async () => {
  server = await startServer((req, res) => {
    const path = req.url.split('?')[0];
    if (path === '/api/auth/login') {
      const body = JSON.parse(req.body);
      if (body.password !== 'demo1234') return sendJson(res, 401, { error: 'E-posta veya şifre hatalı' });
      return sendJson(res, 200, { user: { _id: 'u1', name: 'V', role: loginRole }, token: 't1', refreshToken: 'r1' });
    }
    if (path === '/api/auth/logout') return sendJson(res, 200, { ok: true });
    if (path === '/api/auth/register') return sendJson(res, 201, { ok: true });
    if (path === '/api/auth/forgot-password') return sendJson(res, resetStatus, resetStatus === 200 ? { ok: true } : {});
    return sendJson(res, 404, { error: 'yok' });
  });
});
afterAll(() => server.close());
beforeEach(() => {
  server.requests.length = 0;
  loginRole = 'vendor';
  resetStatus = 500;
  useAppStore.setState({ apiBaseUrl: server.url, user: null, token: null, refreshToken: null, isAuthenticated: false, language: 'tr' });
});

const noop = () => undefined;
const type = (id: string, value: string) => fireEvent.change(document.getElementById(id)!, { target: { value } });
const submit = (screenName: string) => fireEvent.submit(document.querySelector(`[data-screen="${screenName}"] form`)!);

describe('sign-in screen', () => {
  it('refuses empty fields locally but sends a password of blanks', async () => {
    render(<LoginScreen onBack={noop} onRegister={noop} onForgotPassword={noop} />);
    type('login-email', 'v@x.tr');
    submit('login');
    expect(screen.getByRole('alert').textContent).toBe('E-posta ve şifre gereklidir');
    expect(server.calls().length).toBe(0);
    type('login-password', '   ');
    submit('login');
    await screen.findByText('E-posta veya şifre hatalı');
    expect(JSON.parse(server.calls('/api/auth/login')[0].body)).toEqual({ email: 'v@x.tr', password: '   ' });
  });

  it('signs a vendor in; refuses an account outside the panel and drops its session', async () => {
    render(<LoginScreen onBack={noop} onRegister={noop} onForgotPassword={noop} />);
    type('login-email', 'c@x.tr');
    type('login-password', 'demo1234');
    loginRole = 'user';
    submit('login');
    await screen.findByText('Bu uygulama yalnızca esnaf ve yönetici hesapları içindir.');
    expect(useAppStore.getState().isAuthenticated).toBe(false);
    await eventually(() => expect(JSON.parse(server.calls('/api/auth/logout')[0].body)).toEqual({ refreshToken: 'r1' }));
    loginRole = 'branchAdmin';
    submit('login');
    await waitFor(() => expect(useAppStore.getState()).toMatchObject({ isAuthenticated: true, token: 't1', refreshToken: 'r1' }));
    await screen.findByRole('button', { name: 'Giriş Yap' });
  });
});

describe('browser sign-in panel', () => {
  it('waits, cancels on "İptal" keeping the panel, and shows the error when the time limit ends a wait', async () => {
    const open = vi.spyOn(window, 'open').mockImplementation(() => null);
    vi.useFakeTimers({ toFake: ['setTimeout', 'setInterval', 'Date'] });
    try {
      render(<LoginScreen onBack={noop} onRegister={noop} onForgotPassword={noop} />);
      fireEvent.click(screen.getByRole('button', { name: /Google ile Giriş Yap/ }));
      fireEvent.click(screen.getByRole('button', { name: 'Tarayıcıda aç' }));
      expect(open).toHaveBeenCalledTimes(1);
      expect(screen.getByRole('button', { name: /Giriş bekleniyor…/ })).toHaveProperty('disabled', true);
      expect(screen.getByRole('button', { name: 'İptal et ve kapat' })).toBeTruthy();
      fireEvent.click(screen.getByRole('button', { name: 'İptal' }));
      expect(screen.getByRole('button', { name: 'Tarayıcıda aç' })).toHaveProperty('disabled', false);
      expect(screen.queryByRole('alert')).toBeNull();

      fireEvent.click(screen.getByRole('button', { name: 'Tarayıcıda aç' }));
      await act(() => vi.advanceTimersByTimeAsync(301_000));
      expect(screen.getByRole('alert').textContent).toBe('Google girişi başarısız. Lütfen tekrar deneyin.');
      expect(screen.getByRole('button', { name: 'Tarayıcıda aç' })).toHaveProperty('disabled', false);
      fireEvent.click(screen.getByRole('button', { name: 'Kapat' }));
      expect(screen.getByRole('button', { name: /Google ile Giriş Yap/ })).toBeTruthy();
    } finally {
      vi.useRealTimers();
      vi.restoreAllMocks();
    }
  });
});

describe('registration', () => {
  it.each([
    ['empty name', { name: '', email: 'a@b.c', password: 'x', confirmPassword: 'y' }, tr.register.nameRequired],
    ['seven characters, confirmation differing', { name: 'A', email: 'a@b.c', password: '1234567', confirmPassword: 'zzz' }, tr.register.passwordLength],
    ['passwords differ', { name: 'A', email: 'a@b.c', password: '12345678', confirmPassword: '12345679' }, tr.register.passwordMismatch],
    ['all good', { name: 'A', email: 'a@b.c', password: '12345678', confirmPassword: '12345678' }, ''],
  ])('%s', (_name, values, problem) => {
    expect(registrationProblem(values, tr.register)).toBe(problem);
  });

  it('sends the chosen role, leaves out an empty phone, and shows the success card', async () => {
    let toLogin = 0;
    render(<RegisterScreen onBack={noop} onLogin={() => toLogin++} />);
    expect((document.getElementById('register-role') as HTMLSelectElement).value).toBe('user');
    type('register-name', 'Ahmet');
    type('register-email', 'a@x.tr');
    fireEvent.change(document.getElementById('register-role')!, { target: { value: 'ridir' } });
    type('register-password', '12345678');
    type('register-confirm', '12345678');
    submit('register');
    await screen.findByText('Kayıt Başarılı!');
    expect(JSON.parse(server.calls('/api/auth/register')[0].body)).toEqual({ name: 'Ahmet', email: 'a@x.tr', password: '12345678', role: 'ridir' });
    fireEvent.click(screen.getByRole('button', { name: 'Giriş Yap' }));
    expect(toLogin).toBe(1);
    expect(useAppStore.getState().isAuthenticated).toBe(false);
  });
});

describe('password reset request', () => {
  it.each([
    ['a@b.co', true],
    ['a.b@c.d.e', true],
    ['a@b', false],
    ['a b@c.d', false],
    ['a@@b.c', false],
    ['@b.c', false],
  ])('%s valid: %s', (address, valid) => {
    expect(EMAIL_PATTERN.test(address)).toBe(valid);
  });

  it('checks the address, trims it, and falls back to its own text when the server gives none', async () => {
    render(<ForgotPasswordScreen onBackToLogin={noop} />);
    submit('forgot-password');
    expect(screen.getByRole('alert').textContent).toBe('E-posta adresi gereklidir');
    type('reset-email', 'nope');
    submit('forgot-password');
    expect(screen.getByRole('alert').textContent).toBe('Geçerli bir e-posta adresi girin');
    type('reset-email', '  a@x.tr ');
    submit('forgot-password');
    await screen.findByText('İstek gönderilemedi. Lütfen tekrar deneyin.');
    expect(JSON.parse(server.calls('/api/auth/forgot-password')[0].body)).toEqual({ email: 'a@x.tr' });
  });
});

describe('reset request sent', () => {
  it.each([
    ['tr', 'Bağlantı 24 saat geçerlidir.'],
    ['en', 'The link is valid for 24 hours.'],
    ['az', 'Link 24 saat etibarlıdır.'],
  ] as const)('the card in %s reads "%s"', async (language, note) => {
    resetStatus = 200;
    useAppStore.setState({ language });
    render(<ForgotPasswordScreen onBackToLogin={noop} />);
    type('reset-email', 'a@x.tr');
    submit('forgot-password');
    const card = await screen.findByTestId('reset-sent');
    expect(card.querySelectorAll('p')[1].textContent).toBe(note);
  });
});

describe('screen changes', () => {
  function Harness({ start }: { start: SignedOutScreen }) {
    const [screenName, setScreen] = useState<SignedOutScreen>(start);
    return <SignedOutScreens screen={screenName} onScreen={setScreen} />;
  }

  it('moves between the four screens as the controls say', () => {
    render(<Harness start="landing" />);
    const at = () => document.querySelector('[data-screen]')!.getAttribute('data-screen');
    fireEvent.click(screen.getByRole('button', { name: 'Ücretsiz Başla' }));
    expect(at()).toBe('register');
    fireEvent.click(screen.getByRole('button', { name: /Geri/ }));
    expect(at()).toBe('landing');
    fireEvent.click(screen.getAllByRole('button', { name: 'Giriş Yap' })[0]);
    expect(at()).toBe('login');
    fireEvent.click(screen.getByRole('button', { name: 'Şifremi unuttum' }));
    expect(at()).toBe('forgot-password');
    fireEvent.click(screen.getByRole('button', { name: /Giriş Sayfasına Dön/ }));
    expect(at()).toBe('login');
    fireEvent.click(screen.getByRole('button', { name: 'Kayıt Ol' }));
    expect(at()).toBe('register');
  });
});
