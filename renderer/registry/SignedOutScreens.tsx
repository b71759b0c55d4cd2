import type { SignedOutScreen } from '@/components/frame/screens';
import { ForgotPasswordScreen } from '@/views/auth/ForgotPasswordScreen';
import { LandingScreen } from '@/views/auth/LandingScreen';
import { LoginScreen } from '@/views/auth/LoginScreen';
import { RegisterScreen } from '@/views/auth/RegisterScreen';

/** The screens before sign-in, one at a time. */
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
