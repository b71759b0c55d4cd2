import { Suspense, createContext, lazy, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useAppStore } from '@/store/appStore';
import type { AssistantMessage } from './assistant';
import { WELCOME, seenKey } from './marks';
import type { OfferedTour, TourStep } from './tours';

type Tours = typeof import('./tours');

export interface RidirOnboardingProps {
  userKey: string;
  businessId: string | null;
  branchId: string | null;
  businessName: string;
  routes: readonly string[];
  children: ReactNode;
}

export interface RidirOnboarding {
  businessId: string | null;
  branchId: string | null;
  businessName: string;
  isTourOpen: boolean;
  activeTourId: string;
  currentStepIndex: number;
  currentTourSteps: readonly TourStep[];
  availableTours: readonly OfferedTour[];
  startTour(): void;
  startGeneralTour(): void;
  startPageTour(tourId: string): void;
  startTaskTour(taskId: string): void;
  startSettingsTabsTour(): void;
  closeTour(): void;
  completeTour(): void;
  nextStep(): void;
  previousStep(): void;
  setCurrentStepIndex(index: number): void;
}

/** What the assistant's parts share besides the hook's members. */
export interface AssistantState {
  sheetOpen: boolean;
  setSheetOpen(open: boolean): void;
  whatIsThis: boolean;
  setWhatIsThis(on: boolean): void;
  messages: AssistantMessage[];
  setMessages(update: (list: AssistantMessage[]) => AssistantMessage[]): void;
  thinking: boolean;
  setThinking(on: boolean): void;
  /** Runs `fn` after `ms` unless the provider has gone. */
  later(fn: () => void, ms: number): void;
  openRoute(path: string, tab?: string | null): void;
}

const OnboardingContext = createContext<(RidirOnboarding & { assistant: AssistantState }) | null>(null);

/** First-visit delay of the general tour. */
export const FIRST_VISIT_MS = 650;

// The overlay, the assistant's button and sheet: only drawn inside the workspace, so they load as their own chunk.
const OnboardingLayer = lazy(() => import('./OnboardingLayer').then((m) => ({ default: m.OnboardingLayer })));

function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}
function writeStorage(key: string, value: string) {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // storage refused: the first-visit tour may show again
  }
}

/** The guided tours and the assistant, around the workspace. */
export function RidirOnboardingProvider({ userKey, businessId, branchId, businessName, routes, children }: RidirOnboardingProps) {
  const [isTourOpen, setTourOpen] = useState(false);
  const [activeTourId, setActiveTourId] = useState('general');
  const [currentStepIndex, setStepIndex] = useState(0);
  const [sheetOpen, setSheetOpen] = useState(false);
  const [whatIsThis, setWhatIsThis] = useState(false);
  const [messages, setMessagesState] = useState<AssistantMessage[]>([WELCOME]);
  const [thinking, setThinking] = useState(false);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const firstVisitDone = useRef(new Set<string>());

  const later = useCallback((fn: () => void, ms: number) => {
    const id = setTimeout(() => {
      timers.current.delete(id);
      fn();
    }, ms);
    timers.current.add(id);
  }, []);
  useEffect(() => {
    const all = timers.current;
    return () => all.forEach(clearTimeout);
  }, []);

  // The tours' contents load with the workspace's first business, not with the program.
  const [tours, setTours] = useState<Tours | null>(null);
  useEffect(() => {
    if (!businessId || tours) return;
    let live = true;
    import('./tours').then((m) => live && setTours(m)).catch(() => undefined);
    return () => {
      live = false;
    };
  }, [businessId, tours]);

  const availableTours = useMemo(() => tours?.offeredTours(routes) ?? [], [tours, routes]);
  const currentTourSteps = useMemo(() => tours?.stepsOf(activeTourId) ?? [], [tours, activeTourId]);
  const key = businessId ? seenKey(userKey, businessId) : null;

  const open = useCallback((tourId: string) => {
    setActiveTourId(tourId);
    setStepIndex(0);
    setTourOpen(true);
    // Opening a tour closes the sheet and ends the "Burası ne?" mode.
    setSheetOpen(false);
    setWhatIsThis(false);
  }, []);
  const markSeen = useCallback(() => {
    if (key) writeStorage(key, '1');
  }, [key]);

  const closeTour = useCallback(() => {
    markSeen();
    setTourOpen(false);
  }, [markSeen]);
  const completeTour = useCallback(() => {
    markSeen();
    setTourOpen(false);
    setActiveTourId('general');
    setStepIndex(0);
  }, [markSeen]);

  // First visit of this user and business: the general tour, once per key while the provider lives.
  useEffect(() => {
    if (!key || firstVisitDone.current.has(key)) return;
    firstVisitDone.current.add(key);
    if (readStorage(key) === '1') return;
    later(() => open('general'), FIRST_VISIT_MS);
  }, [key, later, open]);

  const openRoute = useCallback((path: string, tab?: string | null) => {
    const target = tours?.resolveRoute(path, tab);
    if (!target) return;
    const store = useAppStore.getState();
    store.setActivePage(target.page);
    if (target.catalogTab) store.setPendingUrunlerTab(target.catalogTab);
  }, [tours]);

  const value = useMemo(() => {
    const stepCount = currentTourSteps.length;
    return {
      businessId,
      branchId,
      businessName: businessName || 'İşletme',
      isTourOpen,
      activeTourId,
      currentStepIndex,
      currentTourSteps,
      availableTours,
      startTour: () => open('general'),
      startGeneralTour: () => open('general'),
      startPageTour: (tourId: string) => open(availableTours.some((t) => t.id === tourId) ? tourId : 'general'),
      startTaskTour: (taskId: string) => open(`task:${taskId}`),
      startSettingsTabsTour: () => open('task:settings-tabs'),
      closeTour,
      completeTour,
      nextStep: () => (currentStepIndex >= stepCount - 1 ? completeTour() : setStepIndex(currentStepIndex + 1)),
      previousStep: () => setStepIndex(Math.max(0, currentStepIndex - 1)),
      setCurrentStepIndex: (i: number) => setStepIndex(i),
      assistant: {
        sheetOpen,
        setSheetOpen,
        whatIsThis,
        setWhatIsThis,
        messages,
        setMessages: (update: (list: AssistantMessage[]) => AssistantMessage[]) => setMessagesState(update),
        thinking,
        setThinking,
        later,
        openRoute,
      },
    };
  }, [businessId, branchId, businessName, isTourOpen, activeTourId, currentStepIndex, currentTourSteps, availableTours, open, closeTour, completeTour, sheetOpen, whatIsThis, messages, thinking, later, openRoute]);

  return (
    <OnboardingContext.Provider value={value}>
      {children}
      {businessId && tours ? (
        <Suspense fallback={null}>
          <OnboardingLayer />
        </Suspense>
      ) : null}
    </OnboardingContext.Provider>
  );
}

export function useRidirOnboarding(): RidirOnboarding & { assistant: AssistantState } {
  const ctx = useContext(OnboardingContext);
  if (!ctx) throw new Error('useRidirOnboarding must be used inside RidirOnboardingProvider');
  return ctx;
}
