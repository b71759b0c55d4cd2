import { ForgotPasswordScreen } from '@/views/auth/ForgotPasswordScreen';
import { LandingScreen } from '@/views/auth/LandingScreen';
import { LoginScreen } from '@/views/auth/LoginScreen';
import { RegisterScreen } from '@/views/auth/RegisterScreen';

export type SignedOutScreen = 'landing' | 'login' | 'register' | 'forgot-password';

export const SCREEN_TITLES: Record<SignedOutScreen, string> = {
  landing: 'Quelto',
  login: 'Quelto — Giriş',
  register: 'Quelto — Kayıt Ol',
  'forgot-password': 'Quelto — Şifremi Unuttum',
};

export function SignedOutScreens({ screen, onScreen }: { screen: SignedOutScreen; onScreen: (next: SignedOutScreen) => void }) {
  switch (screen) {
    case 'login':
      return <LoginScreen onBack={() => onScreen('landing')} onRegister={() => onScreen('register')} onForgotPassword={() => onScreen('forgot-password')} />;
    case 'register':
      return <RegisterScreen onBack={() => onScreen('landing')} onLogin={() => onScreen('login')} />;
    case 'forgot-password':
      return <ForgotPasswordScreen onBackToLogin={() => onScreen('login')} />;
    default:
      return <LandingScreen onLogin={() => onScreen('login')} onRegister={() => onScreen('register')} />;
  }
}
