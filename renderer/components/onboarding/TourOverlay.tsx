import { useEffect, useState } from 'react';
import { ChevronLeft, ChevronRight, X } from 'lucide-react';
import { FALLBACK_BOX, cardPosition, highlightBox, measureFirst, type Box } from './geometry';
import { useRidirOnboarding } from './RidirOnboardingProvider';

/** Wait after opening a step's route before measuring, so the page has drawn its anchors. */
export const MEASURE_DELAY_MS = 280;

export function TourOverlay() {
  const tour = useRidirOnboarding();
  const { isTourOpen, currentTourSteps, currentStepIndex, assistant } = tour;
  const step = isTourOpen ? currentTourSteps[currentStepIndex] : undefined;
  const [box, setBox] = useState<Box | null>(null);
  const [win, setWin] = useState({ width: 0, height: 0 });

  useEffect(() => {
    if (!step) return;
    setBox(null);
    if (step.routePath) assistant.openRoute(step.routePath, step.query?.tab);
    const measure = () => {
      setWin({ width: window.innerWidth, height: window.innerHeight });
      setBox(measureFirst(document, [step.targetId, ...(step.fallbackTargetIds ?? [])]) ?? FALLBACK_BOX);
    };
    const timer = setTimeout(measure, MEASURE_DELAY_MS);
    window.addEventListener('resize', measure);
    window.addEventListener('scroll', measure, true);
    return () => {
      clearTimeout(timer);
      window.removeEventListener('resize', measure);
      window.removeEventListener('scroll', measure, true);
    };
    // The route is opened once per step, not again when the assistant's state changes.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [step]);

  if (!step) return null;
  const last = currentStepIndex === currentTourSteps.length - 1;
  const frame = box ? highlightBox(box) : null;
  const card = box ? cardPosition(box, win) : null;

  return (
    <div className="fixed inset-0 z-[60]" data-testid="tour-overlay" data-step-id={step.id}>
      <div className="absolute inset-0" data-testid="tour-veil" onClick={tour.closeTour} style={frame ? undefined : { background: 'rgba(0,0,0,0.45)' }} />
      {frame ? (
        <div
          className="pointer-events-none absolute rounded-xl border-2 border-primary"
          data-testid="tour-highlight"
          style={{ ...frame, boxShadow: '0 0 0 4px rgba(15,23,42,0.6), 0 0 0 9999px rgba(0,0,0,0.45)' }}
        />
      ) : null}
      {card ? (
        <div
          role="dialog"
          aria-modal="true"
          aria-labelledby="tour-step-title"
          className="card absolute p-4 shadow-xl"
          data-testid="tour-card"
          style={{ top: card.top, left: card.left, width: 'min(92vw, 24rem)' }}
        >
          <div className="flex items-start justify-between gap-3">
            <div>
              <p className="text-xs font-medium text-muted-foreground" data-testid="tour-progress">
                Adım {currentStepIndex + 1} / {currentTourSteps.length}
              </p>
              <h2 id="tour-step-title" className="mt-1 text-base font-semibold">
                {step.title}
              </h2>
            </div>
            <button type="button" className="btn-ghost h-8 px-2" aria-label="Turu kapat" onClick={tour.closeTour}>
              <X className="size-4" aria-hidden="true" />
            </button>
          </div>
          <p className="mt-2 text-sm text-muted-foreground">{step.description}</p>
          <div className="mt-4 flex items-center justify-between gap-2">
            <button type="button" className="btn-secondary" disabled={currentStepIndex === 0} onClick={tour.previousStep}>
              <ChevronLeft className="size-4" aria-hidden="true" /> Geri
            </button>
            <div className="flex gap-2">
              <button type="button" className="btn-ghost" onClick={tour.closeTour}>
                Atla
              </button>
              <button type="button" className="btn-primary" onClick={tour.nextStep}>
                {last ? (
                  <>
                    <ChevronRight className="size-4" aria-hidden="true" /> Bitir
                  </>
                ) : (
                  <>
                    İleri <ChevronRight className="size-4" aria-hidden="true" />
                  </>
                )}
              </button>
            </div>
          </div>
        </div>
      ) : null}
    </div>
  );
}
