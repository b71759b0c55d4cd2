import { useEffect, useState } from 'react';
import { FAB_STORAGE_KEY } from './assistant';
import { AssistantButton } from './AssistantButton';
import { AssistantSheet } from './AssistantSheet';
import { parsePlace } from './geometry';
import { useRidirOnboarding } from './RidirOnboardingProvider';
import { TourOverlay } from './TourOverlay';
import { WhatIsThis } from './WhatIsThis';

/** The tour overlay and the assistant's button, sheet and "Burası ne?" mode. */
export function OnboardingLayer() {
  const tour = useRidirOnboarding();
  const a = tour.assistant;
  const [side, setSide] = useState<'left' | 'right'>('right');

  // The sheet opens on the side where the button rests.
  useEffect(() => {
    if (!a.sheetOpen) return;
    try {
      setSide(parsePlace(window.localStorage.getItem(FAB_STORAGE_KEY))?.side ?? 'right');
    } catch {
      setSide('right');
    }
  }, [a.sheetOpen]);

  return (
    <>
      <AssistantButton onOpen={() => a.setSheetOpen(true)} hidden={(a.sheetOpen && !tour.isTourOpen) || a.whatIsThis} />
      {a.sheetOpen ? <AssistantSheet side={side} /> : null}
      {a.whatIsThis ? <WhatIsThis /> : null}
      <TourOverlay />
    </>
  );
}
