import type { AxiosError, AxiosHeaders, AxiosInstance, AxiosRequestConfig, AxiosResponse, InternalAxiosRequestConfig } from 'axios';
import { getDesktopIpc } from '@/lib/desktopIpc';
import { useAppStore } from '@/store/appStore';

export const INVALID_REFRESH_ANSWER = 'Geçersiz refresh token yanıtı';

type RetriableConfig = InternalAxiosRequestConfig & { _retry?: boolean };

interface Waiter {
  resume(token: string): void;
  fail(error: unknown): void;
}

let renewing = false;
let waiting: Waiter[] = [];

function releaseQueue(token: string | null, error: unknown) {
  const queue = waiting;
  waiting = [];
  for (const waiter of queue) {
    if (token) waiter.resume(token);
    else waiter.fail(error);
  }
}

// The shell keeps the session for reloads within this run; hand it the renewed tokens too, so that a reload
// after a renewal does not come back with a refresh token the server may already have replaced.
function rememberInShell() {
  const { user, token, refreshToken } = useAppStore.getState();
  if (!user || !token) return;
  try {
    getDesktopIpc()?.invoke('auth:set', { user, token, refreshToken }).catch(() => undefined);
  } catch {
    // the shell is optional
  }
}

/** The one client every page request goes through, with its bearer, language and token-renewal interceptors. */
function makeClient(axios: typeof import('axios').default, Headers: typeof AxiosHeaders): AxiosInstance {
  const api = axios.create({ timeout: 15000 });
  // The renewal call bypasses the interceptors: no bearer, no language, no time-out, no renewal of its own.
  const plain = axios.create();

  const setBearer = (config: InternalAxiosRequestConfig, token: string) => {
    const headers = Headers.from(config.headers);
    headers.set('Authorization', `Bearer ${token}`);
    config.headers = headers;
  };

  api.interceptors.request.use((config) => {
    const { apiBaseUrl, token, language } = useAppStore.getState();
    if (!config.baseURL) config.baseURL = apiBaseUrl;
    if (token) setBearer(config, token);
    const headers = Headers.from(config.headers);
    headers.set('Accept-Language', language || 'tr');
    config.headers = headers;
    return config;
  });

  const renew = async (refreshToken: string, apiBaseUrl: string): Promise<string> => {
    const response = await plain.post(`${apiBaseUrl}/api/auth/refresh`, { refreshToken });
    const body = response.data as Record<string, unknown> | null | undefined;
    const token = body && typeof body === 'object' ? body.token : undefined;
    if (typeof token !== 'string' || token === '') throw new Error(INVALID_REFRESH_ANSWER);
    const store = useAppStore.getState();
    store.setToken(token);
    if (typeof body!.refreshToken === 'string' && body!.refreshToken !== '') store.setRefreshToken(body!.refreshToken);
    if (body!.user && typeof body!.user === 'object') store.setUser(body!.user as never);
    rememberInShell();
    return token;
  };

  api.interceptors.response.use(undefined, async (error: AxiosError) => {
    const original = error.config as RetriableConfig | undefined;
    if (!original || error.response?.status !== 401 || original._retry) throw error;

    const { refreshToken, apiBaseUrl, logout } = useAppStore.getState();
    if (!refreshToken) {
      logout();
      throw error;
    }

    if (renewing) {
      return new Promise((resolve, reject) => {
        waiting.push({
          resume: (token) => {
            setBearer(original, token);
            resolve(api(original));
          },
          fail: reject,
        });
      });
    }

    renewing = true;
    original._retry = true;
    try {
      const token = await renew(refreshToken, apiBaseUrl);
      releaseQueue(token, null);
      setBearer(original, token);
      return api(original);
    } catch (renewalError) {
      releaseQueue(null, renewalError);
      useAppStore.getState().logout();
      throw renewalError;
    } finally {
      renewing = false;
    }
  });
  return api;
}

// The HTTP library is loaded with the first request rather than with the start page: the landing screen needs none.
let client: Promise<AxiosInstance> | null = null;
function loadClient(): Promise<AxiosInstance> {
  client ??= import('axios').then((m) => makeClient(m.default, m.AxiosHeaders)).catch((error: unknown) => {
    client = null;
    throw error;
  });
  return client;
}

// Like the library's own default: an answer's body is whatever the server sent.
type Body = any;

const writeListeners = new Set<() => void>();

/** Calls `listener` when a write (any method but GET) is sent and again when it settles, whatever its outcome. */
export function onWrite(listener: () => void): () => void {
  writeListeners.add(listener);
  return () => writeListeners.delete(listener);
}

function tellWrite() {
  for (const listener of writeListeners) listener();
}

// Told both ways: before, so that a read crossing the write is not kept; after, for a read begun meanwhile.
function write<T>(send: (c: AxiosInstance) => Promise<T>): Promise<T> {
  tellWrite();
  return loadClient()
    .then(send)
    .finally(tellWrite);
}

/** The request methods the pages use, each waiting for the client the first time. */
const api = {
  get: <T = Body>(url: string, config?: AxiosRequestConfig) => loadClient().then((c) => c.get<T>(url, config)),
  delete: <T = Body>(url: string, config?: AxiosRequestConfig) => write((c) => c.delete<T>(url, config)),
  post: <T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig) => write((c) => c.post<T>(url, data, config)),
  put: <T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig) => write((c) => c.put<T>(url, data, config)),
  patch: <T = Body>(url: string, data?: unknown, config?: AxiosRequestConfig) => write((c) => c.patch<T>(url, data, config)),
} satisfies Record<string, (...args: never[]) => Promise<AxiosResponse>>;

/** The text to show for a failed request: the server's `error`, optionally the raw message, else the fallback. */
export function apiErrorMessage(error: unknown, fallback: string, options?: { allowRawMessage?: boolean }): string {
  const err = error as { response?: { data?: unknown }; message?: unknown } | null | undefined;
  const data = err?.response?.data;
  if (data && typeof data === 'object') {
    const text = (data as { error?: unknown }).error;
    if (typeof text === 'string' && text.trim() !== '') return text;
  }
  if (options?.allowRawMessage && typeof err?.message === 'string' && err.message.trim() !== '') return err.message;
  return fallback;
}

/** The HTTP status of a failed request, or undefined when the server never answered. */
export function apiErrorStatus(error: unknown): number | undefined {
  const status = (error as { response?: { status?: unknown } } | null | undefined)?.response?.status;
  return typeof status === 'number' ? status : undefined;
}

export default api;
