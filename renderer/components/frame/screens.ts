export type SignedOutScreen = 'landing' | 'login' | 'register' | 'forgot-password';

export const SCREEN_TITLES: Record<SignedOutScreen, string> = {
  landing: 'Quelto',
  login: 'Quelto — Giriş',
  register: 'Quelto — Kayıt Ol',
  'forgot-password': 'Quelto — Şifremi Unuttum',
};
