import api from '@/lib/api';
import type { User } from '@/store/types';

export interface LoginAnswer {
  user: User;
  token: string;
  refreshToken?: string | null;
}

export async function loginWithPassword(email: string, password: string): Promise<LoginAnswer> {
  const { data } = await api.post('/api/auth/login', { email, password });
  return data as LoginAnswer;
}

export interface RegisterInput {
  name: string;
  email: string;
  phone: string;
  password: string;
  role: string;
}

export async function registerAccount(input: RegisterInput): Promise<void> {
  const body: Record<string, string> = { name: input.name, email: input.email, password: input.password, role: input.role };
  if (input.phone) body.phone = input.phone;
  await api.post('/api/auth/register', body);
}

export async function requestPasswordReset(email: string): Promise<void> {
  await api.post('/api/auth/forgot-password', { email });
}

/** Sent directly: no bearer, no renewal, never cached. Resolves with the parsed body, or undefined. */
export async function pollBridge(apiBaseUrl: string, bridgeId: string): Promise<unknown> {
  const base = apiBaseUrl.replace(/\/+$/, '');
  const response = await fetch(`${base}/api/auth/desktop-bridge/poll?bridgeId=${encodeURIComponent(bridgeId)}`, {
    cache: 'no-store',
  });
  if (!response.ok) return undefined;
  return response.json();
}

/** Tells the server to drop a session the panel will not use (an account outside the panel's roles). */
export function discardSession(apiBaseUrl: string, refreshToken: string | null | undefined): void {
  if (!refreshToken) return;
  try {
    fetch(`${apiBaseUrl.replace(/\/+$/, '')}/api/auth/logout`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken }),
    }).catch(() => undefined);
  } catch {
    // nothing to undo
  }
}
