import { create } from 'zustand';
import { persist, type PersistStorage, type StorageValue } from 'zustand/middleware';
import { getDesktopIpc } from '@/lib/desktopIpc';
import { apiBaseUrlSetting } from '@/lib/env';
import type { Business, Language, Theme, User } from './types';
import { entityKey, objectKey } from './keys';

export const STORE_KEY = 'quelto-desktop-store';
export const STORE_VERSION = 3;

export interface AppState {
  user: User | null;
  token: string | null;
  refreshToken: string | null;
  isAuthenticated: boolean;
  theme: Theme;
  language: Language;
  sidebarCollapsed: boolean;
  activePage: string;
  apiBaseUrl: string;
  businessId: string | null;
  businessSlug: string | null;
  businessObjectId: string | null;
  selectedBranchId: string | null;
  businessFeatures: Record<string, boolean>;
  modules: Record<string, boolean>;
  businessType: string | null;
  pendingUrunlerTab: string | null;
  /** A day the appointments page should open on (a booking's notification was clicked); taken once. */
  pendingAppointmentDay: string | null;
  /** What the signed-in account may write at the selected business (null: not known, the server decides). */
  businessPermissions: string[] | null;
  managerRole: string | null;
  /** Bumped when a page changed the business list (its branches, say): the sidebar reads the list again. */
  businessesRevision: number;
}

export interface AppActions {
  setUser(user: User | null): void;
  setToken(token: string | null): void;
  setRefreshToken(token: string | null): void;
  login(user: User, token: string, refreshToken?: string | null): void;
  logout(): void;
  setBusinessId(id: string | null): void;
  setBusinessSlug(slug: string | null): void;
  setBusinessObjectId(id: string | null): void;
  setSelectedBranchId(id: string | null): void;
  setBusinessFeatures(features: Record<string, boolean>): void;
  setModules(modules: Record<string, boolean>): void;
  setBusinessType(type: string | null): void;
  /**
   * Selects a business in one change of the store (so nothing sees half a selection). `branch`: "first" picks
   * its first branch (or none), "keep" leaves the branch for the sidebar's own check.
   */
  selectBusiness(business: Business, branch?: 'first' | 'keep'): void;
  setTheme(theme: Theme): void;
  toggleTheme(): void;
  setLanguage(language: Language): void;
  toggleLanguage(): void;
  toggleSidebar(): void;
  setActivePage(page: string): void;
  setPendingUrunlerTab(tab: string | null): void;
  setApiBaseUrl(url: string): void;
  businessesChanged(): void;
}

export type AppStore = AppState & AppActions;

/** The fields kept across restarts, in the order they are written. */
export const KEPT_FIELDS = [
  'theme',
  'language',
  'sidebarCollapsed',
  'businessId',
  'businessSlug',
  'selectedBranchId',
  'businessFeatures',
  'modules',
  'businessType',
] as const satisfies readonly (keyof AppState)[];

type KeptState = Pick<AppState, (typeof KEPT_FIELDS)[number]>;

/** Page keys that open the catalog page on one of its tabs. */
const CATALOG_TAB_PAGES: Record<string, string> = {
  'hizmet-paketleri': 'packages',
  'paket-talepleri': 'package-requests',
};

const LANGUAGE_CYCLE: Record<string, Language> = { tr: 'en', en: 'az', az: 'tr' };

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return !!value && typeof value === 'object' && !Array.isArray(value);
}

/** Drops the members that older records kept but that must never come back from local storage. */
export function migrateStoredState(persisted: unknown): Record<string, unknown> {
  if (!isPlainObject(persisted)) return {};
  const { apiBaseUrl: _a, token: _t, user: _u, isAuthenticated: _i, ...rest } = persisted;
  return rest;
}

function applyThemeClass(theme: string) {
  if (typeof document === 'undefined') return;
  document.documentElement.classList.toggle('dark', theme === 'dark');
}

// Local storage that cannot be reached, or an entry that is not JSON, leaves the store working in memory.
const safeStorage: PersistStorage<KeptState> = {
  getItem(name) {
    try {
      const text = globalThis.localStorage?.getItem(name);
      if (text == null) return null;
      const value = JSON.parse(text) as unknown;
      return isPlainObject(value) ? (value as unknown as StorageValue<KeptState>) : null;
    } catch {
      return null;
    }
  },
  setItem(name, value) {
    try {
      globalThis.localStorage?.setItem(name, JSON.stringify(value));
    } catch {
      // quota or access refused: keep going in memory
    }
  },
  removeItem(name) {
    try {
      globalThis.localStorage?.removeItem(name);
    } catch {
      // nothing to do
    }
  },
};

function initialState(): AppState {
  return {
    user: null,
    token: null,
    refreshToken: null,
    isAuthenticated: false,
    theme: 'light',
    language: 'tr',
    sidebarCollapsed: false,
    activePage: 'dashboard',
    apiBaseUrl: apiBaseUrlSetting(),
    businessId: null,
    businessSlug: null,
    businessObjectId: null,
    selectedBranchId: null,
    businessFeatures: {},
    modules: {},
    businessType: null,
    pendingUrunlerTab: null,
    pendingAppointmentDay: null,
    businessesRevision: 0,
    businessPermissions: null,
    managerRole: null,
  };
}

function tellShell(channel: string, arg?: unknown) {
  try {
    const ipc = getDesktopIpc();
    if (!ipc) return;
    ipc.invoke(channel, arg).catch(() => undefined);
  } catch {
    // signing in and out never depends on the shell
  }
}

function sendLogoutNotice(apiBaseUrl: string, refreshToken: string) {
  try {
    // Sent directly (no bearer, no renewal); neither awaited nor reported.
    fetch(`${apiBaseUrl}/api/auth/logout`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken }),
    }).catch(() => undefined);
  } catch {
    // no fetch, or a malformed base URL
  }
}

export const useAppStore = create<AppStore>()(
  persist(
    (set, get) => ({
      ...initialState(),

      setUser: (user) => set({ user, isAuthenticated: !!user }),
      setToken: (token) => set({ token }),
      setRefreshToken: (refreshToken) => set({ refreshToken }),

      login: (user, token, refreshToken) => {
        const refresh = refreshToken ?? null;
        set({ user, token, refreshToken: refresh, isAuthenticated: true });
        tellShell('auth:set', { user, token, refreshToken: refresh });
      },

      logout: () => {
        const { refreshToken, apiBaseUrl } = get();
        if (refreshToken) sendLogoutNotice(apiBaseUrl, refreshToken);
        set({
          user: null,
          token: null,
          refreshToken: null,
          isAuthenticated: false,
          businessId: null,
          businessSlug: null,
          businessObjectId: null,
          selectedBranchId: null,
          businessType: null,
          businessFeatures: {},
          modules: {},
          businessPermissions: null,
          managerRole: null,
        });
        tellShell('auth:clear');
      },

      setBusinessId: (businessId) => set({ businessId }),
      setBusinessSlug: (businessSlug) => set({ businessSlug }),
      setBusinessObjectId: (businessObjectId) => set({ businessObjectId }),
      setSelectedBranchId: (selectedBranchId) => set({ selectedBranchId }),
      setBusinessFeatures: (businessFeatures) => set({ businessFeatures }),
      setModules: (modules) => set({ modules }),
      setBusinessType: (businessType) => set({ businessType }),
      selectBusiness: (business, branch = 'first') => {
        const next: Partial<AppState> = {
          businessId: entityKey(business),
          businessSlug: business.slug ?? null,
          businessObjectId: objectKey(business),
          businessFeatures: business.features ?? {},
          businessType: business.businessType || 'classic',
          modules: business.modules ?? {},
          businessPermissions: Array.isArray(business.permissions) ? business.permissions : null,
          managerRole: business.managerRole ?? null,
        };
        if (branch === 'first') {
          const first = Array.isArray(business.branches) ? business.branches[0] : undefined;
          next.selectedBranchId = first ? entityKey(first) : null;
        }
        set(next);
      },

      setTheme: (theme) => set({ theme }),
      toggleTheme: () => get().setTheme(get().theme === 'light' ? 'dark' : 'light'),

      setLanguage: (language) => set({ language }),
      toggleLanguage: () => set({ language: LANGUAGE_CYCLE[get().language] ?? 'tr' }),

      toggleSidebar: () => set({ sidebarCollapsed: !get().sidebarCollapsed }),

      setActivePage: (page) => {
        const tab = Object.prototype.hasOwnProperty.call(CATALOG_TAB_PAGES, page) ? CATALOG_TAB_PAGES[page] : undefined;
        if (tab) set({ activePage: 'urunler', pendingUrunlerTab: tab });
        else set({ activePage: page });
      },
      setPendingUrunlerTab: (pendingUrunlerTab) => set({ pendingUrunlerTab }),
      setApiBaseUrl: (apiBaseUrl) => set({ apiBaseUrl }),
      businessesChanged: () => set({ businessesRevision: get().businessesRevision + 1 }),
    }),
    {
      name: STORE_KEY,
      version: STORE_VERSION,
      storage: safeStorage,
      partialize: (state) => {
        const kept = {} as Record<string, unknown>;
        for (const field of KEPT_FIELDS) kept[field] = state[field];
        return kept as KeptState;
      },
      migrate: (persisted) => migrateStoredState(persisted) as unknown as KeptState,
      // Shallow: stored members replace defaults of the same name; a stored state that is not an
      // object is ignored rather than spread into the store.
      merge: (persisted, current) => (isPlainObject(persisted) ? { ...current, ...persisted } : current),
    },
  ),
);

// The page's colours follow the store at once: the stored theme as soon as the record is read (before React
// draws anything), then every change however it is made, so no screen is drawn in the other theme first.
applyThemeClass(useAppStore.getState().theme);
useAppStore.subscribe((state, previous) => {
  if (state.theme !== previous.theme) applyThemeClass(state.theme);
});
